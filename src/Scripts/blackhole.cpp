/*
 * Pulls on its surroundings each physics step and swallows the blocks that touch it. FixedUpdate
 * pins the body and runs the area force, with a reach taken from the current scale.
 * OnCollisionEnter2D destroys a touching block and enlarges the scale, so each meal also widens
 * the pull of later steps.
 */
#include "Scripts/blackhole.h"

#include "Scripts/AreaForce.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Renderer.h"

using namespace kestrel;

void blackhole::Start() {
    mainForce = -1000;
}

void blackhole::FixedUpdate() {
    if (!CompareTag("block")) return;
    // Set at every step, so a hole never moves whatever its template's body says.
    if (auto* rb = GetComponent<Rigidbody2D>()) rb->bodyType = RigidbodyType2D::Kinematic;
    Explosion();
}

void blackhole::Explosion() {
    // Scale 1 reaches 4.5 units and scale 2 reaches 9.
    AreaRow row{.queryRadius = 4.5f * transform().localScale().x,
                .forceRadius = 100,
                .law = AreaRow::Law::Floored};
    AreaForce::Run(row, gameObject(), mainForce, force);
}

void blackhole::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider) return;
    GameObject& o = collision.collider->gameObject();
    // An object already destroyed must not add to the growth a second time.
    if (o.destroyed()) return;
    auto* mine = GetComponent<Collider2D>();
    auto* theirs = o.GetComponent<Collider2D>();
    if (!mine || !theirs || !mine->IsTouching(*theirs) || !o.CompareTag("block")) return;
    // Stays zero for a block without a renderer, which is still swallowed.
    Vector3 size{};
    if (auto* r = o.GetComponent<Renderer>())
        size = r->bounds().size();
    else
        Log::Warningf(
            "blackhole swallowed '{}', which has no renderer, so it did not grow; "
            "give every block template a renderer",
            o.name);
    Destroy(o);
    // A block 1 unit wide adds 0.01 to the x scale, and so 0.045 to the reach.
    transform().SetLocalScale(transform().localScale() + size / 100.f);
}
