/*
 * Applies an area force per physics step to objects picked out by the magnet name.
 */
#include "Scripts/magnetMetal.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

namespace {
bool notMagnet(const GameObject& o) {
    return o.name.find("magnet(Clone)") == std::string::npos;
}

// The row has no shape function, so unlike in the magnet's row no sign is flipped by name.
constexpr AreaRow kMetal{.queryRadius = 6,
                         .forceRadius = 100,
                         .law = AreaRow::Law::Floored,
                         .onlyNamed = {"magnet(Clone)", nullptr},
                         .skip = notMagnet};
}  // namespace

void magnetMetal::Start() {
    // Negative means toward this object.
    mainForce = -200;
}

void magnetMetal::FixedUpdate() {
    if (CompareTag("block")) Explosion();
}

void magnetMetal::Explosion() {
    AreaForce::Run(kMetal, gameObject(), mainForce, force);
}
