#pragma once
/// Fills a convex polygon in the world with a colour or with a region of a texture (the
/// pieces of a shattered sprite use it). Points are local to the object's transform, in
/// world units; they are drawn as a fan from the first point, so a concave outline must
/// be split into convex pieces first.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace kestrel {

class PolygonRenderer : public Renderer {
  public:
    std::vector<Vector2> points;
    /// One texture coordinate per point, as fractions of `texture` (0..1, y up, like
    /// Sprite::uvRect). Ignored without a texture; missing entries read as (0, 0).
    std::vector<Vector2> uvs;
    /// Optional; without it the polygon is a flat `color` fill.
    std::shared_ptr<Texture> texture;
    Color color = Color::white();

    Bounds bounds() const override;
    void Draw(DrawList& out) const override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<PolygonRenderer>(*this);
    }
};

}  // namespace kestrel
