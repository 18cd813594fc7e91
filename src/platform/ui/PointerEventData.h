#pragma once
/// A pointer's state as the event system hands it to controls.
#include "platform/core/Math.h"

namespace kestrel {

struct PointerEventData {
    /// Screen pixels, origin bottom-left.
    Vector2 position;
    /// Where the current press began.
    Vector2 pressPosition;
    int button = 0;
};

}  // namespace kestrel
