/*
 * Maps the polygon's local points through the object's current pose on each call, either into a
 * world box or into raster pixels, so edits to the points or transform need no refresh step.
 */
#include "platform/render/PolygonRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/WorldPose.h"

namespace kestrel {

Bounds PolygonRenderer::bounds() const {
    Vector3 p = transform().position();
    if (points.empty()) return Bounds(p, Vector3{});
    WorldPose pose = WorldPose::Of(transform());
    Vector2 lo = pose.Apply(points[0]), hi = lo;
    for (auto& q : points) {
        Vector2 w = pose.Apply(q);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return Bounds::MinMax({lo.x, lo.y, p.z}, {hi.x, hi.y, p.z});
}

void PolygonRenderer::Draw(DrawList& out) const {
    // Fewer than three points enclose no area, although bounds still measures one or two.
    if (points.size() < 3) return;
    WorldPose pose = WorldPose::Of(transform());
    std::vector<Vector2> px(points.size()), uv(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        px[i] = out.WorldToRaster(pose.Apply(points[i]));
        Vector2 t = i < uvs.size() ? uvs[i] : Vector2{};
        // Flips v to raster order; a missing entry (0, 0) therefore becomes (0, 1), the bottom of
        // the picture.
        uv[i] = {t.x, 1.f - t.y};
    }
    std::shared_ptr<const Texture> tex = texture;
    out.ConvexPolygon(tex, px.data(), tex ? uv.data() : nullptr, static_cast<int>(px.size()),
                      Color32::FromColor(color));
    ++out.frame().worldPrimitives;
}

}  // namespace kestrel
