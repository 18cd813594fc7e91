/*
 * Destroys a touched block and adds its size to this object's scale.
 */
#include "Scripts/feed.h"

#include "Scripts/ContactRules.h"
#include "platform/physics/Collision2D.h"

using namespace kestrel;

void feed::OnCollisionEnter2D(const Collision2D& collision) {
    GameObject* o = collision.gameObject;
    if (!ContactRules::Touching(gameObject(), o)) return;
    if (!o->CompareTag("block")) return;
    Vector3 half;
    if (!ContactRules::HalfExtents(*o, half)) return;
    Destroy(*o);
    // Half extents are doubled to full size: 0.5 by 0.5 adds 1 to both x and y.
    transform().SetLocalScale(transform().localScale() + half * 2.f);
}
