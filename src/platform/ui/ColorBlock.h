#pragma once
/// The tints a control gives its target graphic in each state.
#include "platform/core/Math.h"

namespace kestrel {

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace kestrel
