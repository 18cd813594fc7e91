#pragma once
/// A colour with 8-bit channels, the pixel format of textures (RGBA8).
#include <cstdint>

#include "platform/core/Math.h"

namespace kestrel {

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;

    /// Channels outside 0..1 are clamped; rounded to the nearest byte.
    static constexpr Color32 FromColor(Color c) {
        return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    }
    constexpr Color ToColor() const { return Color::FromBytes(r, g, b, a); }

  private:
    static constexpr std::uint8_t toByte(float v) {
        if (!(v > 0.f)) return 0;  // also catches NaN
        if (v >= 1.f) return 255;
        return static_cast<std::uint8_t>(v * 255.f + 0.5f);
    }
};

}  // namespace kestrel
