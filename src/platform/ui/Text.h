#pragma once
/// A text label filling its object's rect. The front end draws it with a TrueType font;
/// `fontSize` is in canvas reference pixels, so it scales with the canvas.
#include <string>

#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace kestrel {

class Text : public Graphic {
  public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1.f}; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces to stay inside the rect's width.
    bool wrap = true;

    void DrawUI(DrawList& out, Color tint) const override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Text>(*this);
    }
};

}  // namespace kestrel
