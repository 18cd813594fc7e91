/*
 * Flips a switch on click, updating the checkmark before the listeners run so that they see the
 * new state.
 */
#include "platform/ui/Toggle.h"

namespace kestrel {

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    UpdateVisuals();
    onValueChanged.Invoke(isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::UpdateVisuals() {
    if (Graphic* g = graphic.get()) g->enabled = isOn;
}

}  // namespace kestrel
