#pragma once
// Settings shared by every physics world of the process: gravity and the layer table.
#include <cstdint>

#include "platform/core/Math.h"

namespace kestrel::detail {

struct PhysicsSettings {
    static inline Vector2 gravity{0.f, -9.81f};
    /// Bit b of ignore[a] set: layers a and b do not collide.
    static inline std::uint32_t ignore[32] = {};

    static bool Collide(int a, int b) {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return !((ignore[a] >> b) & 1u);
    }
};

}  // namespace kestrel::detail
