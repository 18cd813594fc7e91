#pragma once
/// A picture (or, without a sprite, a flat colour) filling its object's rect.
#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace kestrel {

class Image : public Graphic {
  public:
    /// Simple stretches the whole sprite over the rect; Sliced keeps the sprite's border
    /// (in reference pixels) unstretched and stretches only the middle, for panels and
    /// buttons of any size.
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    /// Keeps the sprite's aspect ratio inside the rect (centred).
    bool preserveAspect = false;

    void DrawUI(DrawList& out, Color tint) const override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Image>(*this);
    }

  private:
    bool drawSliced(DrawList& out, Color32 color) const;
};

}  // namespace kestrel
