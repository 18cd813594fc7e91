/*
 * Draws an image as textured or plain quads in raster space, where y runs down. DrawUI first tries
 * the nine-part path for sliced sprites; when that does not apply or reports false, it draws one
 * quad, shrunk to the sprite's aspect ratio if asked. Positions and texture coordinates must keep
 * the same corner order, or the picture would turn or mirror.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Color32.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

// Needs a sprite with a texture, which DrawUI checks before the call. False means nothing was
// drawn.
bool Image::drawSliced(DrawList& out, Color32 color) const {
    const Sprite& sp = *sprite;
    Rect r;
    if (!RectTransform::LocalRectOf(gameObject(), r)) return false;
    Sprite::Border b = sp.border;
    // Borders that do not fit the rect shrink in proportion.
    float fitX =
        b.left + b.right > r.width && b.left + b.right > 0 ? r.width / (b.left + b.right) : 1;
    // With top and bottom borders of 18 each and a rect 24 high, the factor is 24 / 36: each
    // border is drawn 12 high and nothing is left for the middle.
    float fitY =
        b.bottom + b.top > r.height && b.bottom + b.top > 0 ? r.height / (b.bottom + b.top) : 1;
    const float xs[4] = {r.xMin(), r.xMin() + b.left * fitX, r.xMax() - b.right * fitX, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.bottom * fitY, r.yMax() - b.top * fitY, r.yMax()};
    const float tw = static_cast<float>(sp.texture->width());
    const float th = static_cast<float>(sp.texture->height());
    // Uses the full borders, not the shrunk ones, so a tight rect squeezes the corners instead of
    // cropping them.
    const float us[4] = {sp.rect.x / tw, (sp.rect.x + b.left) / tw, (sp.rect.xMax() - b.right) / tw,
                         sp.rect.xMax() / tw};
    // Raster texture coordinates run down from the picture's top row.
    const float vs[4] = {1 - sp.rect.y / th, 1 - (sp.rect.y + b.bottom) / th,
                         1 - (sp.rect.yMax() - b.top) / th, 1 - sp.rect.yMax() / th};
    const Transform& t = transform();
    const float h = out.outputHeight();
    Vector2 grid[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            Vector2 p = t.TransformPoint({xs[i], ys[j]});
            grid[j][i] = {p.x, h - p.y};
        }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips cells without extent, such as those of a zero border.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            Vector2 q[4] = {grid[j][i], grid[j + 1][i], grid[j + 1][i + 1], grid[j][i + 1]};
            Vector2 uv[4] = {
                {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
            out.Quad(sp.texture, q, uv, color);
        }
    return true;
}

void Image::DrawUI(DrawList& out, Color tint) const {
    if (type == Type::Sliced && sprite && sprite->texture &&
        drawSliced(out, Color32::FromColor(color * tint)))
        return;
    Vector2 c[4];
    if (!rasterCorners(out, c)) return;
    // Corners arrive as bottom-left, top-left, top-right, bottom-right.
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
        // Works along the rect's own edges, so a rotated image keeps its angle.
        Vector2 right = c[3] - c[0], up = c[1] - c[0];
        float w = right.magnitude(), h = up.magnitude();
        float aspect = sprite->rect.width / sprite->rect.height;
        if (w > 0 && h > 0) {
            float sx = 1, sy = 1;
            // A square sprite in a rect 200 by 100 has 2 > 1, so sx is 100 / 200 = 0.5 and the
            // picture is 100 wide at full height.
            if (w / h > aspect)
                sx = (h * aspect) / w;
            else
                sy = (w / aspect) / h;
            Vector2 centre = (c[0] + c[2]) * 0.5f;
            Vector2 hr = right * (0.5f * sx), hu = up * (0.5f * sy);
            c[0] = centre - hr - hu;
            c[1] = centre - hr + hu;
            c[2] = centre + hr + hu;
            c[3] = centre + hr - hu;
        }
    }
    Color32 col = Color32::FromColor(color * tint);
    if (sprite && sprite->texture) {
        Rect uv = sprite->uvRect();
        float u0 = uv.x, u1 = uv.x + uv.width;
        float vTop = 1.f - (uv.y + uv.height), vBottom = 1.f - uv.y;
        Vector2 uvs[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
        out.Quad(sprite->texture, c, uvs, col);
    } else {
        const Vector2 uvs[4] = {};
        out.Quad(nullptr, c, uvs, col);
    }
}

}  // namespace kestrel
