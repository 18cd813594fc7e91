#pragma once
/// An on/off switch: each click flips `isOn`; the checkmark graphic shows while on.
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace kestrel {

class Toggle : public Selectable {
  public:
    bool isOn = false;
    /// Enabled while on.
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    /// Sets the state; runs onValueChanged when it changed.
    void SetIsOn(bool on);

    void OnPointerClick(const PointerEventData&) override;
    void UpdateVisuals() override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Toggle>(*this);
    }
};

}  // namespace kestrel
