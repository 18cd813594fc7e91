/*
 * Turns a sprite into one textured quad. The corners helper sizes the sprite around its pivot,
 * applies flips and the object's pose, and feeds both bounds and Draw, so the two agree on the
 * covered area. Draw then maps the corners to raster pixels, drops off-screen quads and pairs each
 * corner with a texture coordinate.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/render/WorldPose.h"

namespace kestrel {

bool SpriteRenderer::corners(Vector2 out[4]) const {
    if (!sprite) return false;
    Vector2 size = sprite->size();
    Vector2 lo{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    Vector2 hi{lo.x + size.x, lo.y + size.y};
    // A flip mirrors the picture about the pivot: the covered area mirrors here, the
    // texture coordinates in Draw.
    if (flipX) lo.x = -std::exchange(hi.x, -lo.x);
    // The exchange hands over the old hi while storing the negated lo, so lo stays the smaller. On
    // either axis, a range of -1 to 3 becomes -3 to 1.
    if (flipY) lo.y = -std::exchange(hi.y, -lo.y);
    WorldPose pose = WorldPose::Of(transform());
    out[0] = pose.Apply({lo.x, lo.y});
    out[1] = pose.Apply({hi.x, lo.y});
    out[2] = pose.Apply({hi.x, hi.y});
    out[3] = pose.Apply({lo.x, hi.y});
    return true;
}

Bounds SpriteRenderer::bounds() const {
    Vector2 c[4];
    Vector3 p = transform().position();
    if (!corners(c)) return Bounds(p, Vector3{});
    Vector2 lo = c[0], hi = c[0];
    for (auto& v : c) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return Bounds::MinMax({lo.x, lo.y, p.z}, {hi.x, hi.y, p.z});
}

void SpriteRenderer::Draw(DrawList& out) const {
    if (!sprite) return;
    const std::shared_ptr<Texture>& tex =
        material.mainTexture ? material.mainTexture : sprite->texture;
    if (!tex) return;
    Vector2 c[4];
    if (!corners(c)) return;
    Vector2 px[4];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        px[i] = out.WorldToRaster(c[i]);
        minX = std::min(minX, px[i].x), maxX = std::max(maxX, px[i].x);
        minY = std::min(minY, px[i].y), maxY = std::max(maxY, px[i].y);
    }
    // Off-screen sprites cost nothing further.
    if (maxX < 0 || maxY < 0 || minX > out.view.width || minY > out.view.height) return;
    // A material texture replaces the sprite's and is shown whole, because the sprite's rect
    // describes a place in its own texture.
    Rect uv = material.mainTexture ? Rect(0, 0, 1, 1) : sprite->uvRect();
    // Raster texture coordinates run downwards from the picture's top row.
    float u0 = uv.x, u1 = uv.x + uv.width;
    // For uv.y = 0.25 and height 0.5, vTop is 0.25 and vBottom is 0.75.
    float vTop = 1.f - (uv.y + uv.height), vBottom = 1.f - uv.y;
    Vector2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    // The order matches corners: bottom-left, bottom-right, top-right, top-left. Swapping
    // coordinates mirrors the picture while the corner order stays the same.
    if (flipX) std::swap(uvs[0], uvs[1]), std::swap(uvs[2], uvs[3]);
    if (flipY) std::swap(uvs[0], uvs[3]), std::swap(uvs[1], uvs[2]);
    out.Quad(tex, px, uvs, Color32::FromColor(color));
    ++out.frame().worldPrimitives;
}

}  // namespace kestrel
