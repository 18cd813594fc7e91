/*
 * Instantiates effect templates at a blast's position and reports unset references through one
 * shared log step, which CopyTo also uses when its template is unset.
 */
#include "Scripts/Effects.h"

#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace kestrel;

GameObject* Effects::CopyTo(const Ref<GameObject>& effect, const GameObject& at,
                            const char* component, const char* field) {
    if (!effect) {
        Missing(at, component, field);
        return nullptr;
    }
    GameObject& copy = Instantiate(*effect);
    // Only the position is taken from `at`, not its rotation or scale.
    copy.transform().SetPosition(at.transform().position());
    return &copy;
}

void Effects::Missing(const GameObject& owner, const char* component, const char* field) {
    // Once per kind of fault: a detonation repeats every frame and would flood the log.
    static std::set<std::string> told;
    // The owner's name is not part of the key, so a second object with the same gap, such as
    // "Firework.flysound", logs nothing.
    std::string key = std::string(component) + "." + field;
    if (!told.insert(key).second) return;
    Log::Errorf("{} on '{}' has no {}; set it on the block template", component, owner.name, field);
}
