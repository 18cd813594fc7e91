#include "platform/image/SpriteFragmenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/PolygonRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace kestrel {

namespace {

using geom::Polygon;

// Sides of the polygon that stands in for a circle collider.
constexpr int kCircleSides = 24;
// Base sites sit halfway from the centre toward each corner of the outline's box.
constexpr float kBaseSpread = 0.5f;
// Random sites keep this fraction of the mean site spacing from each other, so no cell
// comes out as a sliver the physics cannot use.
constexpr float kMinSpacing = 0.35f;
constexpr int kTriesPerSite = 30;
// Smallest mean piece, in square world units (2 cm across): repeated shattering stops
// making pieces the physics would have to weld away.
constexpr float kMinPieceArea = 0.0004f;

Polygon Rectangle(Vector2 lo, Vector2 hi) {
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

// What the object shows and how to find a local point in its texture.
struct Picture {
    Polygon area;  // convex, local units
    std::shared_ptr<Texture> texture;
    Color color;
    int sortingOrder = 0;
    // Texture coordinates are affine in local points: uv = origin + x * ux + y * uy.
    Vector2 origin, ux, uy;
    Vector2 uv(Vector2 p) const { return origin + ux * p.x + uy * p.y; }
};

bool FromSprite(const SpriteRenderer& sr, Picture& out) {
    if (!sr.sprite || !sr.sprite->texture || sr.sprite->pixelWidth() < 1 ||
        sr.sprite->pixelHeight() < 1)
        return false;
    const Sprite& s = *sr.sprite;
    Vector2 size = s.size();
    Vector2 lo{-s.pivot.x * size.x, -s.pivot.y * size.y};
    Vector2 hi = lo + size;
    // A flip mirrors the picture about the pivot, as the renderer draws it.
    if (sr.flipX) lo.x = -std::exchange(hi.x, -lo.x);
    if (sr.flipY) lo.y = -std::exchange(hi.y, -lo.y);
    out.area = Rectangle(lo, hi);
    // The material's texture, when set, is drawn over the whole picture instead.
    const bool whole = sr.material.mainTexture != nullptr;
    out.texture = whole ? sr.material.mainTexture : s.texture;
    out.color = sr.color;
    out.sortingOrder = sr.sortingOrder;
    const float w = float(s.pixelWidth()), h = float(s.pixelHeight());
    const float tw = whole ? w : float(out.texture->width());
    const float th = whole ? h : float(out.texture->height());
    const float x0 = whole ? 0 : s.rect.x, y0 = whole ? 0 : s.rect.y;
    const float fx = sr.flipX ? -1.f : 1.f, fy = sr.flipY ? -1.f : 1.f;
    out.origin = {(x0 + s.pivot.x * w) / tw, (y0 + s.pivot.y * h) / th};
    out.ux = {fx * s.pixelsPerUnit / tw, 0};
    out.uy = {0, fy * s.pixelsPerUnit / th};
    return true;
}

// A piece made by an earlier fragmentation: its polygon and the texture mapping its
// points carry.
bool FromPolygon(const PolygonRenderer& pr, Picture& out) {
    if (!pr.texture || pr.points.size() < 3 || pr.uvs.size() < pr.points.size()) return false;
    Polygon area = geom::RemoveDegenerate(pr.points);
    if (area.size() < 3 || !geom::IsConvex(area)) return false;
    geom::MakeCounterClockwise(area);
    // Solve the affine map from the best-spread triangle of points.
    const auto& p = pr.points;
    const auto& t = pr.uvs;
    std::size_t bi = 0, bj = 1, bk = 2;
    float best = 0;
    for (std::size_t j = 1; j + 1 < p.size(); ++j) {
        float a = std::fabs((p[j].x - p[0].x) * (p[j + 1].y - p[0].y) -
                            (p[j].y - p[0].y) * (p[j + 1].x - p[0].x));
        if (a > best) best = a, bi = 0, bj = j, bk = j + 1;
    }
    if (!(best > 1e-12f)) return false;
    Vector2 e1 = p[bj] - p[bi], e2 = p[bk] - p[bi];
    Vector2 d1 = t[bj] - t[bi], d2 = t[bk] - t[bi];
    float det = e1.x * e2.y - e1.y * e2.x;
    // uv(p) = uv(pi) + M (p - pi), with M taking e1 to d1 and e2 to d2.
    out.ux = (d1 * e2.y - d2 * e1.y) / det;
    out.uy = (d2 * e1.x - d1 * e2.x) / det;
    out.origin = t[bi] - out.ux * p[bi].x - out.uy * p[bi].y;
    out.area = std::move(area);
    out.texture = pr.texture;
    out.color = pr.color;
    out.sortingOrder = pr.sortingOrder;
    return true;
}

// Even-odd nesting: a path inside an odd number of others is a hole.
bool IsHole(const std::vector<std::vector<Vector2>>& paths, std::size_t i) {
    int depth = 0;
    for (std::size_t j = 0; j < paths.size(); ++j)
        if (j != i && !paths[i].empty() && geom::ContainsPoint(paths[j], paths[i][0])) ++depth;
    return depth % 2 == 1;
}

// Convex pieces of the collider's solid area in local units, or empty without a collider
// shape this understands.
std::vector<Polygon> ColliderShape(const GameObject& obj) {
    std::vector<Polygon> out;
    if (auto* poly = obj.GetComponent<PolygonCollider2D>()) {
        Vector2 off = poly->offset;
        std::vector<std::vector<Vector2>> paths;
        for (int i = 0; i < poly->pathCount(); ++i) paths.push_back(poly->GetPath(i));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            // Holes of an outline are filled: the pieces are solid.
            if (poly->useChain() && IsHole(paths, i)) continue;
            Polygon p = paths[i];
            for (Vector2& v : p) v += off;
            for (Polygon& piece : geom::DecomposeConvex(p)) out.push_back(std::move(piece));
        }
    } else if (auto* box = obj.GetComponent<BoxCollider2D>()) {
        Vector2 half = box->size() * 0.5f, off = box->offset;
        out.push_back(Rectangle(off - half, off + half));
    } else if (auto* circle = obj.GetComponent<CircleCollider2D>()) {
        Polygon p;
        Vector2 off = circle->offset;
        float r = circle->radius;
        for (int i = 0; i < kCircleSides; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(kCircleSides);
            p.push_back({off.x + r * std::cos(a), off.y + r * std::sin(a)});
        }
        out.push_back(std::move(p));
    }
    return out;
}

// What gets cut: the collider's shape inside the picture, else the picture itself.
std::vector<Polygon> Outline(const GameObject& obj, const Picture& picture) {
    std::vector<Polygon> out;
    for (const Polygon& piece : ColliderShape(obj)) {
        // Parts outside the picture would show neighbouring texture pixels.
        Polygon inside = geom::ClipPolygonToConvex(piece, picture.area);
        if (inside.size() >= 3) out.push_back(std::move(inside));
    }
    if (out.empty()) out.push_back(picture.area);
    return out;
}

bool InsideAny(const std::vector<Polygon>& pieces, Vector2 p) {
    for (const Polygon& piece : pieces)
        if (geom::ContainsPoint(piece, p)) return true;
    return false;
}

// Base sites (the centre and up to four around it) and up to `extraPoints` random ones,
// no more than `maxSites` in all.
std::vector<Vector2> Sites(const std::vector<Polygon>& outline, int extraPoints, int maxSites) {
    Vector2 lo = outline[0][0], hi = lo;
    float area = 0;
    Vector2 weighted;
    for (const Polygon& piece : outline) {
        for (Vector2 p : piece) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        float a = geom::Area(piece);
        area += a;
        weighted += geom::Centroid(piece) * a;
    }
    Vector2 centre = area > 0 ? weighted / area : (lo + hi) * 0.5f;
    if (!InsideAny(outline, centre)) {
        // A bent shape's centre can fall outside it; use its largest piece's centre.
        auto largest = std::max_element(outline.begin(), outline.end(), [](auto& a, auto& b) {
            return geom::Area(a) < geom::Area(b);
        });
        centre = geom::Centroid(*largest);
    }
    std::vector<Vector2> sites{centre};
    for (Vector2 corner : {lo, Vector2{hi.x, lo.y}, hi, Vector2{lo.x, hi.y}}) {
        if (int(sites.size()) >= maxSites) break;
        Vector2 p = centre + (corner - centre) * kBaseSpread;
        if (InsideAny(outline, p)) sites.push_back(p);
    }
    const int extra = std::clamp(extraPoints, 0, std::max(maxSites - int(sites.size()), 0));
    const float spacing = kMinSpacing * std::sqrt(area / float(int(sites.size()) + extra));
    for (int k = 0; k < extra; ++k) {
        for (int attempt = 0; attempt < kTriesPerSite; ++attempt) {
            Vector2 p{Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y)};
            if (!InsideAny(outline, p)) continue;
            bool crowded = std::any_of(sites.begin(), sites.end(), [&](Vector2 s) {
                return Vector2::Distance(s, p) < spacing;
            });
            if (crowded) continue;
            sites.push_back(p);
            break;
        }
    }
    return sites;
}

}  // namespace

std::vector<Polygon> SpriteFragmenter::Cut(const std::vector<Polygon>& outline,
                                           const std::vector<Vector2>& sites) {
    std::vector<Polygon> out;
    if (outline.empty() || sites.empty()) return out;
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    float total = 0;
    for (const Polygon& piece : outline) {
        total += geom::Area(piece);
        for (Vector2 p : piece) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    if (!(total > 0)) return out;
    // A margin keeps the cells' outer edges off the outline's, so clipping decides the border.
    Vector2 margin = (hi - lo) * 0.01f + Vector2{1e-4f, 1e-4f};
    Polygon bounds = Rectangle(lo - margin, hi + margin);
    const float minArea = total * 1e-6f;
    for (const Polygon& cell : geom::VoronoiCells(bounds, sites)) {
        if (cell.empty()) continue;
        for (const Polygon& piece : outline) {
            Polygon part = geom::ClipPolygonToConvex(piece, cell);
            if (part.size() >= 3 && geom::Area(part) > minArea) out.push_back(std::move(part));
        }
    }
    return out;
}

void SpriteFragmenter::Fragment() {
    fragments_.clear();
    GameObject& obj = gameObject();
    if (!fragmentInRuntime) {
        Log::Warningf(
            "SpriteFragmenter on \"{}\": fragmentation at run time is off; set fragmentInRuntime "
            "first",
            obj.name);
        return;
    }
    if (obj.isTemplate() || obj.destroyed()) {
        Log::Warningf("SpriteFragmenter on \"{}\": only a live object can be fragmented", obj.name);
        return;
    }
    Picture picture;
    auto* sr = obj.GetComponent<SpriteRenderer>();
    auto* pr = obj.GetComponent<PolygonRenderer>();
    if (!(sr && FromSprite(*sr, picture)) && !(pr && FromPolygon(*pr, picture))) {
        Log::Warningf(
            "SpriteFragmenter on \"{}\": no SpriteRenderer with a textured sprite; the object is "
            "left as it is",
            obj.name);
        return;
    }

    Transform& t = obj.transform();
    const Vector3 scale = t.lossyScale();
    const float worldPerLocal = std::fabs(scale.x * scale.y);
    std::vector<Polygon> outline = Outline(obj, picture);
    float outlineArea = 0;
    for (const Polygon& p : outline) outlineArea += geom::Area(p);
    const int maxSites = int(outlineArea * worldPerLocal / kMinPieceArea);
    if (maxSites < 2) {
        Log::Infof("SpriteFragmenter on \"{}\": too small to break further; left as it is",
                   obj.name);
        return;
    }
    std::vector<Polygon> pieces = Cut(outline, Sites(outline, extraPoints, maxSites));
    if (pieces.empty()) {
        Log::Warningf("SpriteFragmenter on \"{}\": the outline has no area; nothing to split",
                      obj.name);
        return;
    }

    const float angle = t.angle();
    const float z = t.position().z;
    auto* rb = obj.GetComponent<Rigidbody2D>();
    const float totalMass = rb ? rb->mass() : 1.f;
    const Vector2 velocity = rb ? rb->velocity() : Vector2{};
    const float spin = rb ? rb->angularVelocity() : 0.f;
    const Vector2 spinCentre = rb ? rb->position() : t.position().xy();
    float totalArea = 0;
    for (const Polygon& p : pieces) totalArea += geom::Area(p);

    Scene& scene = obj.scene();
    fragments_.reserve(pieces.size());
    for (const Polygon& piece : pieces) {
        const Vector2 c = geom::Centroid(piece);
        Polygon local = piece;
        for (Vector2& v : local) v -= c;

        GameObject& f = scene.CreateGameObject(obj.name + " fragment");
        f.tag = obj.tag;
        f.layer = obj.layer;
        const Vector2 at = t.TransformPoint(c);
        f.transform().SetLocalScale(scale);
        f.transform().SetPosition({at.x, at.y, z});
        f.transform().SetEulerAngles({0, 0, angle});

        auto& view = f.AddComponent<PolygonRenderer>();
        view.points = local;
        view.uvs.reserve(piece.size());
        for (Vector2 v : piece) view.uvs.push_back(picture.uv(v));
        view.texture = picture.texture;
        view.color = picture.color;
        view.sortingOrder = picture.sortingOrder;

        auto& body = f.AddComponent<Rigidbody2D>();
        body.bodyType = RigidbodyType2D::Dynamic;
        if (rb) {
            body.gravityScale = rb->gravityScale();
            body.drag = rb->drag();
            body.angularDrag = rb->angularDrag();
        }
        auto& col = f.AddComponent<PolygonCollider2D>();
        col.SetPath(0, std::move(local));
        body.mass = totalMass * geom::Area(piece) / totalArea;
        // Each piece carries on with the motion its part of the rigid original had.
        const Vector2 r = at - spinCentre;
        const float spinRad = spin * Mathf::Deg2Rad;
        body.velocity = velocity + Vector2{-spinRad * r.y, spinRad * r.x};
        body.angularVelocity = spin;
        fragments_.push_back(Ref<GameObject>(f));
    }
    scene.Destroy(obj);
}

}  // namespace kestrel
