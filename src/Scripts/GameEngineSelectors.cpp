// The fifty catalogue selectors of GameEngine: each selects its block number and shows
// its description (the texts live in BlockCatalogue).
#include "Scripts/BlockCatalogue.h"
#include "Scripts/GameEngine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

// Both routes to a selection end here: the generated changeNN methods and Select by name. The
// block number comes from the catalogue entry, not from the digits in the method name.
void GameEngine::select(const char* selectorName) {
    const BlockSelector* s = BlockCatalogue::Find(selectorName);
    // An unknown name leaves the previous item and description in place and logs nothing, which is
    // why Select does its own lookup first.
    if (!s) return;
    item = s->number;
    // The label is optional; without one the selection above still takes effect.
    if (desc) desc->text = s->description;
}

bool GameEngine::Select(const std::string& selector) {
    // Checked here because select returns nothing, so the caller could not tell a miss from a
    // success.
    if (!BlockCatalogue::Find(selector)) {
        kestrel::Log::Errorf("No block selector named {}", selector);
        return false;
    }
    select(selector.c_str());
    return true;
}

// #name turns the method's own name into the lookup key, so KESTREL_SELECTOR(change01Sand) defines
// change01Sand() with the body select("change01Sand").
#define KESTREL_SELECTOR(name) \
    void GameEngine::name() {  \
        select(#name);         \
    }

// Each name needs a declaration in the class and an entry spelled the same in the catalogue; a
// missing declaration fails to compile, but a missing entry only makes the call do nothing.
KESTREL_SELECTOR(change00Grass)
KESTREL_SELECTOR(change01Sand)
KESTREL_SELECTOR(change02Metal)
KESTREL_SELECTOR(change03Unobtanium)
KESTREL_SELECTOR(change04IONCube)
KESTREL_SELECTOR(change05Stick)
KESTREL_SELECTOR(change06Sphere)
KESTREL_SELECTOR(change07Bump)
KESTREL_SELECTOR(change08Box)
KESTREL_SELECTOR(change09RandomSize)
KESTREL_SELECTOR(change10Blast)
KESTREL_SELECTOR(change11tnt)
KESTREL_SELECTOR(change12push)
KESTREL_SELECTOR(change13virus)
KESTREL_SELECTOR(change14Antivirus)
KESTREL_SELECTOR(change15fan)
KESTREL_SELECTOR(change16GN)
KESTREL_SELECTOR(change17AGB)
KESTREL_SELECTOR(change18eraser)
KESTREL_SELECTOR(change19Feeder)
KESTREL_SELECTOR(change20NoGravityBlock)
KESTREL_SELECTOR(change21NoMoveBlock)
KESTREL_SELECTOR(change22Pull)
KESTREL_SELECTOR(change23Nuke)
KESTREL_SELECTOR(change24BBB)
KESTREL_SELECTOR(change25MegaFan)
KESTREL_SELECTOR(change26Hold)
KESTREL_SELECTOR(change27MegaBox)
KESTREL_SELECTOR(change28Plank)
KESTREL_SELECTOR(change29Magnet)
KESTREL_SELECTOR(change30BouncingBall)
KESTREL_SELECTOR(change31MegaRing)
KESTREL_SELECTOR(change32Cloner)
KESTREL_SELECTOR(change33CloneForce)
KESTREL_SELECTOR(change34GlueBlock)
KESTREL_SELECTOR(change0Copy)
KESTREL_SELECTOR(change0Paste)
KESTREL_SELECTOR(change35CustomBlock)
KESTREL_SELECTOR(change36Blackhole)
KESTREL_SELECTOR(change38CamBlock)
KESTREL_SELECTOR(change39NonSpinBlock)
KESTREL_SELECTOR(change40FireworkRocket)
KESTREL_SELECTOR(change41Tornado)
KESTREL_SELECTOR(change42CustomBlockOrbit)
KESTREL_SELECTOR(change43BouncePad)
KESTREL_SELECTOR(change44Vacum)
KESTREL_SELECTOR(change45Wheel)
KESTREL_SELECTOR(change46EnergyBlock)
KESTREL_SELECTOR(change47Blower)
KESTREL_SELECTOR(change48Shatter)
