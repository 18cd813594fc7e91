/*
 * Start launches a coroutine that waits, then destroys the carrying object.
 */
#include "Scripts/DieIn3.h"

using namespace kestrel;

void DieIn3::Start() {
    StartCoroutine(dieLater());
}

Routine DieIn3::dieLater() {
    co_await WaitForSeconds{3};
    Destroy(gameObject());
}
