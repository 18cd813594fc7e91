/*
 * Applies a single outward area force once the object is tagged "block", then destroys the object.
 */
#include "Scripts/push.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

namespace {
constexpr AreaRow kPush{
    .queryRadius = 5, .forceRadius = 100, .law = AreaRow::Law::Floored, .massFactor = true};
}

void push::Start() {
    mainForce = 25;
}

void push::FixedUpdate() {
    // Until it has the tag, the tool neither pushes nor removes itself.
    if (!CompareTag("block")) return;
    Explosion();
    Destroy(gameObject());
}

void push::Explosion() {
    AreaForce::Run(kPush, gameObject(), mainForce, force);
}
