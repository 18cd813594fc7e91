/*
 * Answers whether a control can act, which tint its state calls for and which graphic receives it.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace kestrel {

bool Selectable::IsInteractable() const {
    return interactable && enabled && alive() && !gameObject().destroyed() &&
           gameObject().activeInHierarchy();
}

// Disabled wins over pressed, and only the `interactable` flag counts here, not `enabled` or the
// object's active state.
Color Selectable::currentTint() const {
    if (!interactable) return colors.disabledColor;
    if (pressed_) return colors.pressedColor;
    return colors.normalColor;
}

bool Selectable::Targets(const Graphic& g) const {
    if (Graphic* t = targetGraphic.get()) return t == &g;
    return gameObject().GetComponent<Image>() == &g;
}

}  // namespace kestrel
