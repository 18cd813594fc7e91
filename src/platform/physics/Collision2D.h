#pragma once
/// What OnCollisionEnter2D / OnCollisionExit2D receive: both colliders of a contact, the
/// bodies they are attached to, and the contact points. Valid only during the call.
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/ContactPoint2D.h"

namespace kestrel {

class Collider2D;
class Rigidbody2D;
class GameObject;

class Collision2D {
  public:
    /// The other side's collider.
    Collider2D* collider = nullptr;
    /// The receiver's own collider.
    Collider2D* otherCollider = nullptr;
    /// The body the other collider is attached to; nullptr when it is attached to none.
    Rigidbody2D* rigidbody = nullptr;
    /// The body the receiver's collider is attached to, or nullptr.
    Rigidbody2D* otherRigidbody = nullptr;
    /// The other object: the one carrying `rigidbody`, or `collider`'s object when there is
    /// no body.
    GameObject* gameObject = nullptr;
    /// Contact points in world coordinates (none for an exit).
    std::vector<ContactPoint2D> contacts;
    int contactCount = 0;
    /// Velocity of the other body relative to the receiver's when the contact began.
    Vector2 relativeVelocity;

    const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace kestrel
