/*
 * Computes UI rectangles from anchors, pivot and size, and keeps each Transform in step with them.
 * Sizes are resolved on demand: LocalRectOf and parentRect call each other up the hierarchy until
 * a root canvas supplies the screen area, and nothing is cached. Corners and hit tests then apply
 * the Transform to that local rect, so they depend on SyncWithTransform having run.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace kestrel {

namespace {
Vector2 lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
Vector2 mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The parent's rect and this rect's anchor reference point in the parent's space.
bool parentRect(const GameObject& obj, Rect& out) {
    const GameObject* p = obj.parent();
    return p && RectTransform::LocalRectOf(*p, out);
}

// The origin is the pivot. In a 1920×1080 parent, anchors (0,0)-(1,1) with sizeDelta (-20,-40)
// give 1900×1040, and a centred pivot puts the minimum at (-950,-520).
Rect ownRect(const RectTransform& rt, const Rect& parent) {
    Vector2 size = mul(parent.size(), rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
    return {-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

// The pivot picks the point between the two anchors, per axis. In a parent spanning x -100 to 100,
// anchors 0 and 0.5 lie at -100 and 0, so pivot 0.5 gives -50.
Vector2 anchorReference(const RectTransform& rt, const Rect& parent) {
    Vector2 lo = parent.min() + mul(rt.anchorMin, parent.size());
    Vector2 hi = parent.min() + mul(rt.anchorMax, parent.size());
    return lerp(lo, hi, rt.pivot);
}
}  // namespace

// Unequal margins shift the centre: left 10 and right 30 in a 200-wide parent give width 160 and
// offset -10, so x runs from -90 to 70 around the parent's centre.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Anchor(Vector2 at, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = at;
    anchoredPosition = position;
    sizeDelta = size;
}

bool RectTransform::LocalRectOf(const GameObject& obj, Rect& out) {
    if (auto* c = obj.GetComponent<Canvas>(); c && c->isRootCanvas()) {
        out = c->screenRectInReferenceUnits();
        return true;
    }
    // A nested canvas that is not a root falls through to here and is laid out like an ordinary
    // object.
    Rect parent;
    if (!parentRect(obj, parent)) return false;
    if (auto* rt = obj.GetComponent<RectTransform>()) {
        out = ownRect(*rt, parent);
        return true;
    }
    out = parent;
    return true;
}

// Looks only at the parent, so on a root canvas's own object it does not give the screen area as
// LocalRectOf does.
Rect RectTransform::rect() const {
    Rect parent;
    if (!parentRect(gameObject(), parent)) return ownRect(*this, Rect{});
    return ownRect(*this, parent);
}

bool RectTransform::WorldCornersOf(const GameObject& obj, Vector2 out[4]) {
    Rect r;
    if (!LocalRectOf(obj, r)) return false;
    const Transform& t = obj.transform();
    out[0] = t.TransformPoint({r.xMin(), r.yMin()});
    out[1] = t.TransformPoint({r.xMin(), r.yMax()});
    out[2] = t.TransformPoint({r.xMax(), r.yMax()});
    out[3] = t.TransformPoint({r.xMax(), r.yMin()});
    return true;
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
    // Outside any canvas the corners come from rect(), which still works there.
    if (!WorldCornersOf(gameObject(), out)) {
        Rect r = rect();
        const Transform& t = transform();
        out[0] = t.TransformPoint({r.xMin(), r.yMin()});
        out[1] = t.TransformPoint({r.xMin(), r.yMax()});
        out[2] = t.TransformPoint({r.xMax(), r.yMax()});
        out[3] = t.TransformPoint({r.xMax(), r.yMin()});
    }
}

Rect RectTransform::screenRect() const {
    Vector2 c[4];
    GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector3 s = transform().lossyScale();
    // A rect squashed to nothing on an axis covers no point.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    Rect r;
    if (!LocalRectOf(gameObject(), r)) r = rect();
    // Testing in local space keeps the answer exact for rotated rects, where screenRect would be
    // too large. Edges count as inside.
    Vector2 local = transform().InverseTransformPoint(screen);
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SyncWithTransform() {
    GameObject& obj = gameObject();
    Rect parent;
    if (auto* c = obj.GetComponent<Canvas>(); c && c->isRootCanvas()) return;
    if (!parentRect(obj, parent)) return;
    Transform& t = obj.transform();
    Vector3 lp = t.localPosition();
    Vector2 local{lp.x, lp.y};
    Vector2 ref = anchorReference(*this, parent);
    // A Transform change is taken in only if anchoredPosition is unchanged since the last pass;
    // otherwise, and on the first pass, the fields win.
    if (sync_.synced && anchoredPosition == sync_.anchored) {
        // A move is measured from the old reference so that a parent resized meanwhile still
        // shifts the rect: old reference 100 and local 170 give 70, and a new reference of 120
        // places it at 190.
        if (obj.parent() != sync_.parent)
            anchoredPosition = local - ref;  // re-parented: stay where the transform put it
        else if (!(local == sync_.local))
            anchoredPosition = local - sync_.ref;  // moved through the Transform
    }
    Vector2 want = ref + anchoredPosition;
    if (!(want == local)) t.SetLocalPosition({want.x, want.y, lp.z});
    // The next pass compares exactly, so the position just written is stored, not the one read
    // above.
    sync_.local = want;
    sync_.ref = ref;
    sync_.anchored = anchoredPosition;
    sync_.parent = obj.parent();
    sync_.synced = true;
}

}  // namespace kestrel
