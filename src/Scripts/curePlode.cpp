/*
 * Adds up game time only while the tag reads "cure", so this component leaves an untagged object
 * alone.
 */
#include "Scripts/curePlode.h"

#include "platform/core/Time.h"

using namespace kestrel;

void curePlode::Update() {
    if (!CompareTag("cure")) return;
    explodeTimer += Time::deltaTime;
    if (explodeTimer > 2) Destroy(gameObject());
}
