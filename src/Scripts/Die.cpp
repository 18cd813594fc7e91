/*
 * Asks the engine to destroy the carrying object from Start.
 */
#include "Scripts/Die.h"

using namespace kestrel;

void Die::Start() {
    Destroy(gameObject());
}
