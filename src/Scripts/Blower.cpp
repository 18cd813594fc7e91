/*
 * Turns each overlap step into a push: it filters out other nozzles, the parent block and the
 * inactive state, then applies an impulse directed from the block's centre to the body's.
 */
#include "Scripts/Blower.h"

#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

void Blower::OnTriggerStay2D(Collider2D& other) {
    GameObject& o = other.gameObject();
    // Nozzles of blowers share one name: two blowers side by side leave each other alone.
    if (o.name == name()) return;
    GameObject* block = gameObject().parent();
    if (&o == block) return;
    if (!isActive) return;
    const Vector3 from = block ? block->transform().position() : transform().position();
    const Vector3 to = o.transform().position();
    const Vector2 d{to.x - from.x, to.y - from.y};
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // d / len² is the unit direction times 1 / len: d = (3, 4) has len 5 and gives (0.12, 0.16),
    // size 0.2. Coinciding centres give no impulse instead of a division by zero.
    const Vector2 impulse = len > 1e-5f ? d * (1.f / (len * len)) : Vector2{};
    if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->AddForce(impulse, ForceMode2D::Impulse);
}
