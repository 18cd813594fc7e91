#pragma once
/// An axis-aligned box in world units: what a renderer draws, enclosed.
#include <algorithm>

#include "platform/core/Math.h"

namespace kestrel {

struct Bounds {
    Vector3 center;
    /// Half the size on each axis (0 on z for a flat picture).
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    /// Inclusive on every face.
    constexpr bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    static Bounds MinMax(Vector3 lo, Vector3 hi) {
        Bounds b;
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
        return b;
    }
    /// Grows the box to hold `p`.
    void Encapsulate(Vector3 p) {
        Vector3 lo = min(), hi = max();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        *this = MinMax(lo, hi);
    }
};

}  // namespace kestrel
