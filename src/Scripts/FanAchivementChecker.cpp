/*
 * Looks up the shared Achivements in Start, then awards one achievement on a matching contact.
 */
#include "Scripts/FanAchivementChecker.h"

#include "Scripts/Achivements.h"
#include "platform/physics/Collision2D.h"

using namespace kestrel;

void FanAchivementChecker::Start() {
    GameObject* game = FindWithTag("game");
    ach = game ? game->GetComponent<Achivements>() : nullptr;
}

void FanAchivementChecker::OnCollisionEnter2D(const Collision2D& c) {
    if (!ach || !c.gameObject) return;
    if (c.gameObject->name.find("box") == std::string::npos) return;
    // The flag lives in the shared object, so once one fan has earned it the others do not award
    // it again.
    if (ach->ach03Got != 0) return;
    ach->ach03Got = 1;
    ach->FanInABox();
}
