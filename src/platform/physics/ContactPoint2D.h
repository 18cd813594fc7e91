#pragma once
/// One point of a contact between two colliders, in world units.
#include "platform/core/Math.h"

namespace kestrel {

struct ContactPoint2D {
    /// Where the colliders touch, in world coordinates.
    Vector2 point;
    /// Unit normal of the contact, pointing from the other collider towards the receiver's
    /// (so a block resting on the ground sees (0, 1)).
    Vector2 normal;
    /// Distance between the surfaces at that point; negative while they overlap.
    float separation = 0;
};

}  // namespace kestrel
