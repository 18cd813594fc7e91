/*
 * Joins touched blocks to this one and remembers the joints in a fixed number of slots. Contacts
 * fill the slots, and FixedUpdate destroys what they hold while the block is held.
 */
#include "Scripts/stickTogether.h"

#include "Scripts/ContactRules.h"
#include "Scripts/Type.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

// An object without a Type component counts as not held.
bool stickTogether::held() const {
    auto* t = GetComponent<Type>();
    return t && t->isHold;
}

void stickTogether::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!ContactRules::Touching(gameObject(), o)) return;
    // No joint is made while held, since FixedUpdate would destroy it again.
    if (!o->CompareTag("block") || held()) return;
    auto& joint = o->AddComponent<FixedJoint2D>();
    if (collision.contactCount > 0) joint.connectedAnchor = collision.GetContact(0).point;
    joint.connectedBody = GetComponent<Rigidbody2D>();
    joint.enableCollision = false;
    // Takes the first free slot: with 0 and 1 in use and 2 empty, the joint goes into 2.
    for (auto& slot : connected) {
        if (!slot) {
            slot = Ref<FixedJoint2D>(joint);
            return;
        }
    }
    // The joint still holds; only letting go of this glue block will not drop it.
    Log::Warningf(
        "stickTogether: all {} joint slots of {} are in use; give the glue template "
        "more slots",
        connected.size(), name());
}

void stickTogether::FixedUpdate() {
    if (!held()) return;
    for (auto& slot : connected)
        if (slot) Destroy(slot.get());
}
