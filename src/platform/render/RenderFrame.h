#pragma once
/// A backend-neutral draw list for one frame: batches of textured, coloured triangles
/// and text items, in the order they are to be drawn (first item at the back).
///
/// Coordinates are output pixels in raster order: origin at the top-left corner, y down,
/// so a backend copies them as they are. Texture coordinates are fractions of the
/// texture with v = 0 at the top row of the picture as it appears on screen (the
/// texture's last row in memory, since textures store the bottom row first).
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/Color32.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAnchor.h"
#include "platform/render/Texture.h"

namespace kestrel {

/// Laid out like SDL_Vertex (position, colour, texture coordinate) so a backend can pass
/// a batch straight through.
struct RenderVertex {
    float x, y;
    std::uint8_t r, g, b, a;
    float u, v;
};

/// Triangles sharing one texture (none: flat colour), drawn with alpha blending.
struct GeometryBatch {
    std::shared_ptr<const Texture> texture;
    std::vector<RenderVertex> vertices;
    std::vector<int> indices;
    /// True while the batch holds only quads: every 4 vertices (corners in order around
    /// the quad, one colour) and 6 indices are one quad, which lets a backend draw upright
    /// ones as rectangle copies.
    bool quads = true;
};

/// A string to draw inside `rect` (raster pixels). Lines break at '\n' and, with `wrap`,
/// at spaces where a line would leave the rect.
struct TextItem {
    std::string text;
    /// Font size in output pixels.
    float pixelSize = 14;
    Color32 color{50, 50, 50, 255};
    Rect rect;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
};

struct RenderFrame {
    int width = 0, height = 0;
    Color32 clearColor{0, 0, 0, 255};
    std::vector<std::variant<GeometryBatch, TextItem>> items;
    /// World quads and polygons submitted this frame (before batching), for statistics.
    int worldPrimitives = 0;

    void Clear() {
        items.clear();
        worldPrimitives = 0;
    }
    int batchCount() const;
    int textCount() const;
};

inline int RenderFrame::batchCount() const {
    int n = 0;
    for (auto& i : items) n += std::holds_alternative<GeometryBatch>(i);
    return n;
}
inline int RenderFrame::textCount() const {
    int n = 0;
    for (auto& i : items) n += std::holds_alternative<TextItem>(i);
    return n;
}

}  // namespace kestrel
