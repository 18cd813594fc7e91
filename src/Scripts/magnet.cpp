/*
 * Applies one area force per physics step, with the direction chosen by the name of the object
 * hit. The row limits the hits to two names, and its shape function gives the two kinds opposite
 * signs.
 */
#include "Scripts/magnet.h"

#include "Scripts/AreaForce.h"

using namespace kestrel;

namespace {
bool isMetal(const GameObject& o) {
    return o.name.find("metal(Clone)") != std::string::npos;
}
bool isMagnet(const GameObject& o) {
    return o.name.find("magnet(Clone)") != std::string::npos;
}
bool neither(const GameObject& o) {
    return !isMetal(o) && !isMagnet(o);
}
// Metal is tested first: a name holding both parts is pulled.
float pullMetalPushMagnets(float f, const GameObject& o) {
    // An f of -10 stays -10 for metal and becomes 10 for another magnet, so one constant serves
    // both directions.
    return isMetal(o) ? f : -f;
}

constexpr AreaRow kMagnet{.queryRadius = 6,
                          .forceRadius = 100,
                          .law = AreaRow::Law::Floored,
                          .onlyNamed = {"metal(Clone)", "magnet(Clone)"},
                          .skip = neither,
                          .shape = pullMetalPushMagnets};
}  // namespace

void magnet::Start() {
    mainForce = -200;
}

void magnet::FixedUpdate() {
    if (CompareTag("block")) Explosion();
}

void magnet::Explosion() {
    AreaForce::Run(kMagnet, gameObject(), mainForce, force);
}
