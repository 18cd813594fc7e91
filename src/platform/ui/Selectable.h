#pragma once
/// Base of the controls that take the pointer (Button, Slider, Toggle, InputField). The
/// event system hands a press to the nearest control at or above the top-most graphic
/// under the pointer. A control that is not interactable swallows the press and does
/// nothing; its target graphic is tinted with `colors.disabledColor`.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/ColorBlock.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace kestrel {

class Selectable : public Component {
  public:
    bool interactable = true;
    /// The graphic tinted by state; unset means the first Image on this object.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    /// Interactable, enabled, active and not destroyed.
    bool IsInteractable() const;
    /// True between a press on this control and its release.
    bool isPressed() const { return pressed_; }
    /// The tint for the current state.
    Color currentTint() const;
    /// Whether this control tints `g`.
    bool Targets(const Graphic& g) const;

    // Called by the event system (only while interactable, except OnPointerUp).
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    /// Release over the same control that was pressed.
    virtual void OnPointerClick(const PointerEventData&) {}
    /// Each frame while the press that began on this control is held.
    virtual void OnDrag(const PointerEventData&) {}
    /// Brings child graphics in line with the control's state (layout pass).
    virtual void UpdateVisuals() {}

  protected:
    friend class EventSystem;
    bool pressed_ = false;
};

}  // namespace kestrel
