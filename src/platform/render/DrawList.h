#pragma once
/// Appends drawing to a RenderFrame, merging consecutive triangles that share a texture
/// into one batch. Renderers and UI graphics draw through it; `WorldToRaster` maps world
/// points through the main camera while the world is drawn.
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/RenderFrame.h"

namespace kestrel {

class DrawList {
  public:
    explicit DrawList(RenderFrame& frame) : frame_(frame) {}

    /// World → output pixels (raster order) for the current pass.
    struct View {
        Vector2 center;       ///< world point at the middle of the output
        float pixelsPerUnit;  ///< output pixels per world unit
        float width, height;  ///< output size in pixels
        Vector2 ToRaster(Vector2 w) const {
            return {width * 0.5f + (w.x - center.x) * pixelsPerUnit,
                    height * 0.5f - (w.y - center.y) * pixelsPerUnit};
        }
    };
    View view{{0, 0}, 1, 0, 0};
    Vector2 WorldToRaster(Vector2 w) const { return view.ToRaster(w); }

    /// A quad given by its corners in raster pixels (in order around the quad) and the
    /// texture coordinates of those corners.
    void Quad(const std::shared_ptr<const Texture>& texture, const Vector2 corners[4],
              const Vector2 uvs[4], Color32 color);
    /// A convex polygon (fan), corners in raster pixels.
    void ConvexPolygon(const std::shared_ptr<const Texture>& texture, const Vector2* corners,
                       const Vector2* uvs, int count, Color32 color);
    void Text(TextItem item);

    RenderFrame& frame() { return frame_; }
    float outputHeight() const { return static_cast<float>(frame_.height); }

  private:
    GeometryBatch& batchFor(const std::shared_ptr<const Texture>& texture);
    RenderFrame& frame_;
};

}  // namespace kestrel
