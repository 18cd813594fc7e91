#pragma once
/// The limits of what a world can hold, in one place: every value read from a world save
/// (or another file from outside) must lie within them, or the record is damaged. Each
/// range is what the game itself can produce, with room, and what the physics can still
/// simulate without overflowing to infinity or NaN.
#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <string>

#include "Scripts/Save.h"
#include "Scripts/SaveSettings.h"

namespace world_limits {

/// Positions (x, y, z), world units. The maps reach from the large map's floor to the
/// orbit map at x -18000 (camera bounds to -21000); a block that falls through the void
/// for many minutes keeps going, so the bound leaves a lot of room. Far beyond it a 32-bit
/// float can no longer tell neighbouring blocks apart.
constexpr float kMaxCoordinate = 1'000'000.f;

/// Euler angles, degrees. The engine reports 0..360; hand-written turns may be negative or
/// count several turns.
constexpr float kMaxAngle = 3600.f;

/// Local scale, x and y. Templates stand at 1, the random-size block draws up to 3 and the
/// custom block's sliders reach 10 (a slider at 0 gives scale 0, so 0 is allowed).
constexpr float kMinScale = 0.f;
constexpr float kMaxScale = 100.f;

/// Body mass. The heaviest template weighs 1000 and the custom block's slider reaches 100;
/// blocks that are not custom save 0.
constexpr float kMinMass = 0.f;
constexpr float kMaxMass = 100'000.f;

/// Sprite colour channels.
constexpr float kMinColour = 0.f;
constexpr float kMaxColour = 1.f;

/// Time scale: paused (0) up to the fastest time factor of the options (4).
constexpr float kMinTimeScale = 0.f;
constexpr float kMaxTimeScale = 4.f;

/// Gravity (y). The options switch between 0 and about -9.8; a tenfold pull either way is
/// still a world the physics steps sensibly.
constexpr float kMaxGravity = 100.f;

/// Block files one header may count. A header below 0 counts none. Far more blocks than
/// this bring the physics to a standstill long before they could be saved.
constexpr int kMaxSavedBlocks = 100'000;

/// Largest header or block file that is parsed at all. The game writes a few hundred
/// bytes; anything larger is damaged without being read further.
constexpr std::size_t kMaxRecordFileBytes = 64 * 1024;

/// Lines about missing or damaged block files that one load writes in full; the rest are
/// counted in one summary line.
constexpr int kMaxLoadLogLines = 10;

/// The sand picture: the falling-sand scene writes 640 x 360 pixels; the small map takes
/// pictures up to twice that on each side, in a file no larger than such a picture stored
/// without compression (with room for the PNG's framing).
constexpr int kSandPictureWidth = 640;
constexpr int kSandPictureHeight = 360;
constexpr int kMaxPictureWidth = 2 * kSandPictureWidth;
constexpr int kMaxPictureHeight = 2 * kSandPictureHeight;
constexpr std::size_t kMaxPictureFileBytes = 4 * 1024 * 1024;

inline bool within(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

/// Empty when every value of the block record is within the limits, else what is not.
inline std::string Check(const Save& s) {
    const struct {
        const char* key;
        float value, lo, hi;
    } fields[] = {
        {"x", s.x, -kMaxCoordinate, kMaxCoordinate},  {"y", s.y, -kMaxCoordinate, kMaxCoordinate},
        {"z", s.z, -kMaxCoordinate, kMaxCoordinate},  {"rotX", s.rotX, -kMaxAngle, kMaxAngle},
        {"rotY", s.rotY, -kMaxAngle, kMaxAngle},      {"rotZ", s.rotZ, -kMaxAngle, kMaxAngle},
        {"scaleX", s.scaleX, kMinScale, kMaxScale},   {"scaleY", s.scaleY, kMinScale, kMaxScale},
        {"colorR", s.colorR, kMinColour, kMaxColour}, {"colorG", s.colorG, kMinColour, kMaxColour},
        {"colorB", s.colorB, kMinColour, kMaxColour}, {"mass", s.mass, kMinMass, kMaxMass},
    };
    for (const auto& f : fields)
        if (!within(f.value, f.lo, f.hi))
            return fmt::format("\"{}\" lies outside {} to {}", f.key, f.lo, f.hi);
    return {};
}

/// Empty when the header's values are within the limits, else what is not. A count below
/// 0 is a world of no blocks, not a fault.
inline std::string Check(const SaveSettings& h) {
    if (!within(h.time, kMinTimeScale, kMaxTimeScale))
        return fmt::format("\"time\" lies outside {} to {}", kMinTimeScale, kMaxTimeScale);
    if (!within(h.gravity, -kMaxGravity, kMaxGravity))
        return fmt::format("\"gravity\" lies outside {} to {}", -kMaxGravity, kMaxGravity);
    if (h.h > kMaxSavedBlocks)
        return fmt::format("\"h\" counts {} block files, more than the {} a world holds", h.h,
                           kMaxSavedBlocks);
    return {};
}

}  // namespace world_limits
