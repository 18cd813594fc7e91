/*
 * Counts game time, so a pause also holds back the removal of the object.
 */
#include "Scripts/particul.h"

#include "platform/core/Time.h"

using namespace kestrel;

void particul::Update() {
    T += Time::deltaTime;
    if (T > 1) Destroy(gameObject());
}
