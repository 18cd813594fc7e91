/*
 * Keeps a scene's spawnable templates in a map from id to object reference. Registration stamps
 * the id into the template's NetworkObject, whose copy constructor hands it on to instances. Find
 * turns such an id back into the template.
 */
#include "platform/net/NetworkTemplates.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/net/NetworkObject.h"

namespace kestrel {

std::uint32_t NetworkTemplates::IdOf(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // 0 marks an object without a template, so a hash of 0 becomes 1.
    return h == 0 ? 1 : h;
}

std::uint32_t NetworkTemplates::Add(GameObject& tmpl) {
    return Add(IdOf(tmpl.name), tmpl);
}

std::uint32_t NetworkTemplates::Add(std::uint32_t id, GameObject& tmpl) {
    auto* no = tmpl.GetComponent<NetworkObject>();
    if (!no) {
        Log::Errorf("Network template \"{}\" has no NetworkObject; it cannot be spawned",
                    tmpl.name);
        return 0;
    }
    if (id == 0) {
        Log::Errorf("Network template \"{}\": id 0 is reserved", tmpl.name);
        return 0;
    }
    auto it = byId_.find(id);
    // Adding the same template again passes, and so does reusing an id whose earlier reference has
    // become null.
    if (it != byId_.end() && it->second && it->second.get() != &tmpl) {
        Log::Errorf("Network template \"{}\": id {} is already taken by \"{}\"", tmpl.name, id,
                    it->second->name);
        return 0;
    }
    byId_[id] = Ref<GameObject>(tmpl);
    no->templateId_ = id;
    return id;
}

void NetworkTemplates::SetPlayerTemplate(GameObject& tmpl) {
    if (Add(tmpl) != 0) player_ = Ref<GameObject>(tmpl);
}

GameObject* NetworkTemplates::Find(std::uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
}

}  // namespace kestrel
