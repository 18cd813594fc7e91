#pragma once
/// Base of what a canvas draws (images, text). A graphic covers its object's rect; with
/// `raycastTarget` it is found by EventSystem::RaycastAll and so catches presses.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kestrel {

class DrawList;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;

    /// Appends this graphic in screen space, its colour multiplied by `tint` (a control's
    /// state tint; white when none applies).
    virtual void DrawUI(DrawList& out, Color tint) const = 0;
    /// Whether a screen point lies on this graphic's rect.
    bool HitTest(Vector2 screen) const;
    /// The tint the controls above it give this graphic (white when none applies).
    Color ControlTint() const;

  protected:
    /// The rect's screen corners in raster pixels (y down), in the order bottom-left,
    /// top-left, top-right, bottom-right; false when the object is not under a canvas.
    bool rasterCorners(const DrawList& out, Vector2 corners[4]) const;
};

/// Channel-wise product.
inline Color operator*(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace kestrel
