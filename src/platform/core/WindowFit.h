#pragma once
/// Sizing a window to the display it opens on.
#include <algorithm>
#include <cmath>

namespace kestrel {

struct WindowSize {
    int width = 0;
    int height = 0;
};

/// Room a window manager's title bar and frame take above and around the drawable area.
inline constexpr int kWindowFrameAllowance = 48;

/// `wanted` when it fits into `usable` (the display's free area) with room for the window's
/// frame; otherwise the largest size of the same shape that does. Never below 1 x 1.
inline WindowSize FitWindow(WindowSize wanted, WindowSize usable) {
    const int w = std::max(wanted.width, 1), h = std::max(wanted.height, 1);
    const int roomW = std::max(usable.width - kWindowFrameAllowance / 4, 1);
    const int roomH = std::max(usable.height - kWindowFrameAllowance, 1);
    if (w <= roomW && h <= roomH) return {w, h};
    const double s = std::min(static_cast<double>(roomW) / w, static_cast<double>(roomH) / h);
    return {std::max(static_cast<int>(std::floor(w * s)), 1),
            std::max(static_cast<int>(std::floor(h * s)), 1)};
}

}  // namespace kestrel
