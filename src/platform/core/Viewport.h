#pragma once
/// The main camera's screen-to-world mapping, published by the render facility so that
/// facilities below it (physics pointer presses) can find the world point under the
/// pointer without depending on it.
#include <functional>

#include "platform/core/Math.h"

namespace kestrel {

struct Viewport {
    /// Screen pixels (origin bottom-left) at depth z to a world point. Unset when no main
    /// camera exists; callers then use the screen point as it is.
    static inline std::function<Vector3(Vector3)> screenToWorld;
    static inline std::function<Vector3(Vector3)> worldToScreen;
    static Vector3 ScreenToWorld(Vector3 screen) {
        return screenToWorld ? screenToWorld(screen) : screen;
    }
    static Vector3 WorldToScreen(Vector3 world) {
        return worldToScreen ? worldToScreen(world) : world;
    }
};

}  // namespace kestrel
