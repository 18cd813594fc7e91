/*
 * Replaces a touched virus with a block made from a template, laid over the place the virus held.
 */
#include "Scripts/cure.h"

#include "Scripts/ContactRules.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

void cure::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!ContactRules::Touching(gameObject(), o)) return;
    if (!o->CompareTag("virus")) return;
    Vector3 half;
    if (!ContactRules::HalfExtents(*o, half)) return;
    if (!cureBlock) {
        Log::Warning("cure: no cure-block template set; give the anti-virus template one");
        return;
    }
    // Pose and half extents are taken before the virus is destroyed, because CoverWith needs them
    // to fit the block.
    const ContactRules::Pose pose = ContactRules::PoseOf(*o);
    Destroy(*o);
    GameObject& block = Instantiate(*cureBlock);
    if (auto* rb = block.GetComponent<Rigidbody2D>()) rb->simulated = true;
    // This tag starts the countdown in curePlode, which ignores the block until then.
    block.tag = "cure";
    ContactRules::CoverWith(block, pose, half);
}
