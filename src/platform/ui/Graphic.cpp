/*
 * Answers where a graphic lies and which control tint applies to it, for hit testing and drawing.
 * Both geometric checks take the rect from RectTransform and return false when it has none to
 * give.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kestrel {

bool Graphic::HitTest(Vector2 screen) const {
    Vector3 s = transform().lossyScale();
    // A scale near zero on either axis has no usable inverse for the point below.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;
    Rect r;
    if (!RectTransform::LocalRectOf(gameObject(), r)) return false;
    Vector2 local = transform().InverseTransformPoint(screen);
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Color Graphic::ControlTint() const {
    // Starts at the graphic's own object, so the nearest control that targets it wins.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        for (auto& comp : o->components())
            if (comp->alive())
                if (auto* s = ComponentAs<Selectable>(*comp); s && s->Targets(*this))
                    return s->currentTint();
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return Color::white();
}

bool Graphic::rasterCorners(const DrawList& out, Vector2 corners[4]) const {
    Vector2 c[4];
    if (!RectTransform::WorldCornersOf(gameObject(), c)) return false;
    float h = const_cast<DrawList&>(out).outputHeight();
    // Flips y: with an output height of 1080, 100 becomes 980.
    for (int i = 0; i < 4; ++i) corners[i] = {c[i].x, h - c[i].y};
    return true;
}

}  // namespace kestrel
