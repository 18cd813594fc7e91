#pragma once
/// A push button. A click is a press and a release over the same button, both while it
/// is interactable; `onPress` and `onRelease` report the press being held (for buttons
/// that act while held down).
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace kestrel {

class Button : public Selectable {
  public:
    UIEvent<> onClick;
    UIEvent<> onPress;
    UIEvent<> onRelease;

    /// A click from code, as a player's would be: runs onClick only while the button is
    /// interactable and active (call onClick.Invoke() to run the listeners regardless).
    void Click();

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Button>(*this);
    }
};

}  // namespace kestrel
