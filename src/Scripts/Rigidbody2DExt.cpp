/*
 * Turns an explosion's centre, strength and radius into a single force on a body. The first form
 * looks up the body's position and passes it to the second, which does the arithmetic.
 */
#include "Scripts/Rigidbody2DExt.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

void Rigidbody2DExt::AddExplosionForce(Rigidbody2D& body, float explosionForce,
                                       Vector3 explosionPosition, float explosionRadius) {
    AddExplosionForceAt(body, body.transform().position(), explosionForce, explosionPosition,
                        explosionRadius);
}

void Rigidbody2DExt::AddExplosionForceAt(Rigidbody2D& body, Vector3 bodyPosition,
                                         float explosionForce, Vector3 explosionPosition,
                                         float explosionRadius) {
    const Vector3 v = bodyPosition - explosionPosition;
    const float m = std::sqrt(v.z * v.z + (v.x * v.x + v.y * v.y));
    // At the centre there is no direction: a zero or non-finite force must not reach the body.
    if (!(m > 0.00001f)) return;
    // With a radius of 10, a distance of 2.5 gives 0.75, 10 gives 0 and 15 gives -0.5, which
    // reverses the push.
    const float w = 1.f - m / explosionRadius;
    const Vector2 u{v.x / m, v.y / m};
    body.AddForce({(u.x * explosionForce) * w, (u.y * explosionForce) * w}, ForceMode2D::Force);
}
