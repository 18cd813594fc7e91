/*
 * Replaces the world with one prepared structure picked at random: the reset comes first, then a
 * template is copied and its parts are handed to the copy's parent.
 */
#include "Scripts/GenerateBase.h"

#include "Scripts/GameEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

using namespace kestrel;

void GenerateBase::GenerateABase() {
    GameObject* game = FindWithTag("game");
    if (auto* ge = game ? game->GetComponent<GameEngine>() : nullptr)
        ge->reset();
    else
        Log::Error("GenerateBase needs a GameEngine on the object tagged \"game\"");

    if (bases.empty()) {
        Log::Error("GenerateBase has no structures; add holder templates to bases");
        return;
    }
    const int k = Random::Range(0, static_cast<int>(bases.size()));
    const GameObject* chosen = bases[static_cast<std::size_t>(k)].get();
    if (!chosen) {
        Log::Errorf("GenerateBase structure {} is gone; nothing was built", k);
        return;
    }
    GameObject& copy = Instantiate(*chosen);
    // SetParent takes the first child out of the copy, so index 0 is the next part until none is
    // left.
    GameObject* root = copy.parent();
    while (copy.childCount() > 0) copy.GetChild(0)->SetParent(root, true);
    Destroy(copy);
}
