#include "Scripts/OrbitGravity.h"

#include "Scripts/AreaForce.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

void OrbitGravity::Start() {
    mainForce = -1;
}

void OrbitGravity::FixedUpdate() {
    if (!CompareTag("block")) return;
    // Set at every step, so an orbit block always moves whatever its template's body says.
    if (auto* rb = GetComponent<Rigidbody2D>()) rb->bodyType = RigidbodyType2D::Dynamic;
    Explosion();
}

void OrbitGravity::Explosion() {
    AreaRow row{.queryRadius = 4.5f * transform().localScale().x,
                .forceRadius = 100,
                .law = AreaRow::Law::Orbit};
    AreaForce::Run(row, gameObject(), mainForce, force);
}
