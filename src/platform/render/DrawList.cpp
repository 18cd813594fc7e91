/*
 * Builds the frame's item list in drawing order, packing vertices and indices into geometry
 * batches. Only the last item can be extended, so merging never moves a shape past something drawn
 * before it.
 */
#include "platform/render/DrawList.h"

namespace kestrel {

// The returned reference points into the item list and may dangle once another item is appended.
GeometryBatch& DrawList::batchFor(const std::shared_ptr<const Texture>& texture) {
    auto& items = frame_.items;
    if (!items.empty())
        if (auto* b = std::get_if<GeometryBatch>(&items.back()))
            if (b->texture == texture) return *b;
    GeometryBatch nb;
    nb.texture = texture;
    items.emplace_back(std::move(nb));
    return std::get<GeometryBatch>(items.back());
}

void DrawList::Quad(const std::shared_ptr<const Texture>& texture, const Vector2 corners[4],
                    const Vector2 uvs[4], Color32 color) {
    GeometryBatch& b = batchFor(texture);
    // Indices count from the vertices already in the batch: with 4 there, a new quad adds 4, 5, 6,
    // 4, 6, 7.
    int base = static_cast<int>(b.vertices.size());
    for (int i = 0; i < 4; ++i)
        b.vertices.push_back(
            {corners[i].x, corners[i].y, color.r, color.g, color.b, color.a, uvs[i].x, uvs[i].y});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) b.indices.push_back(base + i);
}

void DrawList::ConvexPolygon(const std::shared_ptr<const Texture>& texture, const Vector2* corners,
                             const Vector2* uvs, int count, Color32 color) {
    if (count < 3) return;
    GeometryBatch& b = batchFor(texture);
    b.quads = false;
    int base = static_cast<int>(b.vertices.size());
    for (int i = 0; i < count; ++i) {
        Vector2 uv = uvs ? uvs[i] : Vector2{0, 0};
        b.vertices.push_back(
            {corners[i].x, corners[i].y, color.r, color.g, color.b, color.a, uv.x, uv.y});
    }
    // Each triangle shares corner 0, so 5 corners give 3 triangles: 0 1 2, 0 2 3 and 0 3 4.
    for (int i = 1; i + 1 < count; ++i) {
        b.indices.push_back(base);
        b.indices.push_back(base + i);
        b.indices.push_back(base + i + 1);
    }
}

void DrawList::Text(TextItem item) {
    frame_.items.emplace_back(std::move(item));
}

}  // namespace kestrel
