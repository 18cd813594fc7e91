/*
 * Applies a single inward area force once the object is tagged "block", then destroys the object.
 */
#include "Scripts/pull.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

namespace {
constexpr AreaRow kPull{.queryRadius = 5,
                        .forceRadius = 100,
                        .law = AreaRow::Law::Floored,
                        .massFactor = true,
                        .skipTouching = true};
}

void pull::Start() {
    // The minus sign makes the force draw bodies in; push uses the same size with a plus.
    mainForce = -25;
}

void pull::FixedUpdate() {
    if (!CompareTag("block")) return;
    Explosion();
    Destroy(gameObject());
}

void pull::Explosion() {
    AreaForce::Run(kPull, gameObject(), mainForce, force);
}
