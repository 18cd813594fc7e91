/*
 * Swaps this object for a copy of the touched block, placed at the cloner's pose.
 */
#include "Scripts/cloner.h"

#include "Scripts/ContactRules.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

void cloner::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!ContactRules::Touching(gameObject(), o)) return;
    if (!o->CompareTag("block")) return;
    const Transform& me = transform();
    GameObject& copy = Instantiate(*o, me.position(), me.angle());
    auto* from = GetComponent<Rigidbody2D>();
    auto* to = copy.GetComponent<Rigidbody2D>();
    // Motion is carried over only when both objects have a body; otherwise the copy keeps what
    // Instantiate gave it.
    if (from && to) {
        to->velocity = from->velocity();
        to->angularVelocity = from->angularVelocity();
    }
    Destroy(gameObject());
}
