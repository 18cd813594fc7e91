/*
 * Applies an area force in each physics step while the tag allows it.
 */
#include "Scripts/pushFan.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

void pushFan::FixedUpdate() {
    if (CompareTag("block") || CompareTag("block-ish")) Explosion();
}

void pushFan::Explosion() {
    // Built on each call because the radius is a field that differs between fans.
    AreaRow row{.queryRadius = radius,
                .forceRadius = 100,
                .law = AreaRow::Law::Floored,
                .massFactor = true};
    AreaForce::Run(row, gameObject(), mainForce, force);
}
