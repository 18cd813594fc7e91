#pragma once
/// Procedural sprites: filled shapes with a border and a simple mark (a letter, digit or
/// symbol in pixels), so each block kind is recognisable by colour, shape and mark
/// without any art. Identical requests return the same sprite, and the pictures are
/// packed into shared atlas textures (see SpriteAtlas), so they are read-only.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace kestrel {

struct SpriteStyle {
    Color fill = Color::white();
    Color border{0.1f, 0.1f, 0.1f, 1.f};
    /// Border width in pixels (0: none).
    int borderWidth = 2;
    /// Up to a few characters drawn in the middle (see PixelFont for the set).
    std::string mark;
    /// Alpha 0 picks black or white, whichever stands out on the fill.
    Color markColor{0, 0, 0, 0};
    float pixelsPerUnit = 100.f;
    Vector2 pivot{0.5f, 0.5f};
};

class Sprites {
  public:
    /// A width × height pixel rectangle.
    static std::shared_ptr<Sprite> Rectangle(int width, int height, const SpriteStyle& style = {});
    /// A rectangle with rounded corners of `radius` pixels (UI panels, buttons).
    static std::shared_ptr<Sprite> RoundedRectangle(int width, int height, int radius,
                                                    const SpriteStyle& style = {});
    /// A disc `diameter` pixels across.
    static std::shared_ptr<Sprite> Circle(int diameter, const SpriteStyle& style = {});
    /// A ring `diameter` pixels across whose band is `thickness` pixels wide.
    static std::shared_ptr<Sprite> Ring(int diameter, int thickness, const SpriteStyle& style = {});
    /// A triangle pointing up, filling the width × height box.
    static std::shared_ptr<Sprite> Triangle(int width, int height, const SpriteStyle& style = {});
    /// A small plain white square: tint it with a renderer's or image's colour for flat fills.
    static std::shared_ptr<Sprite> White();

    /// Largest side accepted (pixels); larger requests are clamped.
    static constexpr int kMaxSide = 1024;
};

}  // namespace kestrel
