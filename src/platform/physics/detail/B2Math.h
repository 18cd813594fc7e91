#pragma once
// Conversions between the engine's value types and Box2D's. Internal to platform/physics.
#include <box2d/box2d.h>

#include "platform/core/Math.h"

namespace kestrel::detail {

inline b2Vec2 ToB2(Vector2 v) {
    return {v.x, v.y};
}
inline Vector2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
inline float DegToRad(float d) {
    return d * Mathf::Deg2Rad;
}
inline float RadToDeg(float r) {
    return r * Mathf::Rad2Deg;
}

inline b2BodyType ToB2BodyType(int type) {
    // RigidbodyType2D order: Dynamic, Kinematic, Static.
    switch (type) {
        case 1:
            return b2_kinematicBody;
        case 2:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace kestrel::detail
