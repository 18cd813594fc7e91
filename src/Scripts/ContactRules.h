#pragma once
/// The tests the contact blocks share: whether two objects' own colliders touch, and the
/// half-size of what an object draws.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

class ContactRules {
  public:
    /// World size to local scale of a virus or cure block, whose pictures measure
    /// 1 / 3.2 world units across at scale 1.
    static constexpr float kPictureScale = 3.2f;

    /// True when the collider on `self`'s own object and the collider on `other` itself
    /// touch now; false when either object has no collider of its own.
    static bool Touching(const kestrel::GameObject& self, const kestrel::GameObject* other);
    /// Half the size of `obj`'s renderer bounds (world units, axis-aligned); false, leaving
    /// `out` alone, when `obj` draws nothing.
    static bool HalfExtents(const kestrel::GameObject& obj, kestrel::Vector3& out);
    /// Where a replaced object stood: its position and rotation.
    struct Pose {
        kestrel::Vector3 position;
        kestrel::Vector3 euler;
    };
    static Pose PoseOf(const kestrel::GameObject& obj);
    /// Puts `copy` at (x, y, 0) of `pose` with its rotation, scaled to cover a box of
    /// half-size `half`.
    static void CoverWith(kestrel::GameObject& copy, const Pose& pose, kestrel::Vector3 half);
};
