#pragma once
/// The radial force rule shared by every explosive, field and push tool.
#include "platform/core/Math.h"

namespace kestrel {
class Rigidbody2D;
}

class Rigidbody2DExt {
  public:
    /// Adds one continuous force (acting over the next physics step) to `body`, pointing
    /// away from `explosionPosition` for a positive `explosionForce` and toward it for a
    /// negative one. The distance m is taken over x, y and z; the force is weakened by
    /// 1 - m / explosionRadius, unclamped, so beyond the radius it turns round. Only the
    /// planar part of the direction is used, so a z offset shortens the force. Within
    /// 0.00001 of the centre nothing is applied, whatever `explosionForce` is (infinite
    /// and NaN included). `explosionRadius` must be greater than 0.
    static void AddExplosionForce(kestrel::Rigidbody2D& body, float explosionForce,
                                  kestrel::Vector3 explosionPosition, float explosionRadius);
    /// The same, with the body's world position already known.
    static void AddExplosionForceAt(kestrel::Rigidbody2D& body, kestrel::Vector3 bodyPosition,
                                    float explosionForce, kestrel::Vector3 explosionPosition,
                                    float explosionRadius);
};
