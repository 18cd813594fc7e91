#pragma once
/// A rectangle of a texture shown in the world: `rect` is in texture pixels (origin at the
/// texture's bottom-left), `pivot` is the sprite's origin as a fraction of the rect
/// (0.5, 0.5 is the centre) and `pixelsPerUnit` pixels make one world unit.
///
/// Several sprites may share one texture (the procedural sprites of `Sprites` are packed
/// into shared atlas textures), so code that reads a sprite's pixels must stay inside
/// `rect`: use `GetPixel32`, which is relative to the rect.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace kestrel {

class Sprite {
  public:
    /// The rect is clamped to the texture; a pixelsPerUnit of 0 or less becomes 100. A null
    /// texture gives a sprite that draws nothing (logged).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);
    /// The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);

    /// Edges in pixels that a sliced UI image keeps unstretched (corners of a panel).
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    };

    std::shared_ptr<Texture> texture;
    Rect rect;
    Border border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
    std::string name;

    /// Size in world units at scale 1.
    Vector2 size() const { return rect.size() / pixelsPerUnit; }
    /// What the sprite covers around its pivot, in world units at scale 1 (z extent 0).
    Bounds bounds() const;
    /// The rect as fractions of the texture (0..1, y up).
    Rect uvRect() const;
    /// Pixel relative to the rect's bottom-left; clamped to the rect.
    Color32 GetPixel32(int x, int y) const;
    int pixelWidth() const { return static_cast<int>(rect.width); }
    int pixelHeight() const { return static_cast<int>(rect.height); }
};

}  // namespace kestrel
