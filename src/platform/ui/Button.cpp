/*
 * Forwards pointer presses and releases to their events unconditionally, but runs onClick only
 * while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace kestrel {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) {
    onPress.Invoke();
}

void Button::OnPointerUp(const PointerEventData&) {
    onRelease.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace kestrel
