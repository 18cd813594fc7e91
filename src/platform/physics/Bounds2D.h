#pragma once
/// An axis-aligned box in world units, as colliders report their extent.
#include <algorithm>

#include "platform/core/Math.h"

namespace kestrel {

struct Bounds2D {
    Vector2 center;
    /// Half the size on each axis.
    Vector2 extents;

    Vector2 size() const { return extents * 2.f; }
    Vector2 min() const { return center - extents; }
    Vector2 max() const { return center + extents; }
    bool Contains(Vector2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
    /// Grows the box to take in `p`.
    void Encapsulate(Vector2 p) {
        Vector2 lo{std::min(min().x, p.x), std::min(min().y, p.y)};
        Vector2 hi{std::max(max().x, p.x), std::max(max().y, p.y)};
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    static Bounds2D FromMinMax(Vector2 lo, Vector2 hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
};

}  // namespace kestrel
