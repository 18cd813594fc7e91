/*
 * Both contact callbacks go through setActive, which filters by the other object's name and writes
 * the flag that Blower reads in its trigger callback.
 */
#include "Scripts/BlowerEnergy.h"

#include "Scripts/Blower.h"
#include "platform/physics/Collision2D.h"

using namespace kestrel;

void BlowerEnergy::setActive(const Collision2D& collision, bool on) {
    if (!collision.gameObject) return;
    // Case-sensitive, and the word may stand anywhere in the name, so "Energised(Clone)" matches
    // too.
    if (collision.gameObject->name.find("Energised") == std::string::npos) return;
    // Own object first, then the children (the nozzle), even while inactive.
    if (auto* b = gameObject().GetComponentInChildren<Blower>(true)) b->isActive = on;
}

void BlowerEnergy::OnCollisionEnter2D(const Collision2D& collision) {
    setActive(collision, true);
}

void BlowerEnergy::OnCollisionExit2D(const Collision2D& collision) {
    setActive(collision, false);
}
