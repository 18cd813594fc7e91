#pragma once
/// A transform's world position, rotation and scale taken once, to map many local points
/// without walking the hierarchy for each.
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace kestrel {

struct WorldPose {
    Vector3 position;
    Vector2 scale{1, 1};
    float cosA = 1, sinA = 0;

    static WorldPose Of(const Transform& t) {
        WorldPose p;
        p.position = t.position();
        Vector3 s = t.lossyScale();
        p.scale = {s.x, s.y};
        float r = t.angle() * Mathf::Deg2Rad;
        p.cosA = std::cos(r);
        p.sinA = std::sin(r);
        return p;
    }
    Vector2 Apply(Vector2 local) const {
        float x = local.x * scale.x, y = local.y * scale.y;
        return {position.x + x * cosA - y * sinA, position.y + x * sinA + y * cosA};
    }
};

}  // namespace kestrel
