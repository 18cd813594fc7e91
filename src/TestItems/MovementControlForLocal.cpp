/*
 * Connects button handlers to the local player's controller. FixedUpdate searches the tagged
 * players until it finds the one the network calls local, and keeps its controller in pc. The
 * handlers write flags on that controller and do nothing while pc is unset.
 */
#include "TestItems/MovementControlForLocal.h"

#include "TestItems/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/NetworkObject.h"

using namespace kestrel;

void MovementControlForLocal::FixedUpdate() {
    // The search waits until this object is spawned and stops for good once test is set.
    if (test || !IsSpawned()) return;
    for (GameObject* o : gameObject().scene().FindGameObjectsWithTag("Player")) {
        auto* no = o->GetComponent<NetworkObject>();
        if (no && no->IsLocalPlayer()) {
            pc = o->GetComponent<PlayerController>();
            test = true;
        }
    }
}

// The flag stays true until the matching release handler clears it.
void MovementControlForLocal::wPressed() {
    if (pc) pc->pressingW = true;
}
void MovementControlForLocal::wPressedNot() {
    if (pc) pc->pressingW = false;
}
void MovementControlForLocal::dPressed() {
    if (pc) pc->pressingD = true;
}
void MovementControlForLocal::dPressedNot() {
    if (pc) pc->pressingD = false;
}
void MovementControlForLocal::aPressed() {
    if (pc) pc->pressingA = true;
}
void MovementControlForLocal::aPressedNot() {
    if (pc) pc->pressingA = false;
}
