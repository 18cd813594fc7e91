#pragma once
/// Draws a sprite at its object's transform, tinted by `color`.
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace kestrel {

class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;
    /// Multiplies the sprite's pixels.
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;
    void Draw(DrawList& out) const override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<SpriteRenderer>(*this);
    }

  private:
    /// The four world corners (bottom-left, bottom-right, top-right, top-left); false when
    /// there is nothing to draw.
    bool corners(Vector2 out[4]) const;
};

}  // namespace kestrel
