#pragma once
/// The templates that the networking layer may create on peers, per scene. Each has a
/// stable id, the same on every peer: by default a hash of the template's name, so
/// peers that build the same scene agree without exchanging a list. The scene's content
/// registers its templates (and the player template) when it builds the scene.
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace kestrel {

class NetworkTemplates : public SceneSystem {
  public:
    explicit NetworkTemplates(Scene& scene) : scene_(scene) {}

    /// The registry of a scene (created on first use).
    static NetworkTemplates& Of(Scene& scene) { return scene.GetOrAddSystem<NetworkTemplates>(); }

    /// Registers a template carrying a NetworkObject under the hash of its name; returns
    /// the id (0 and an error line when the object has no NetworkObject or the id is
    /// taken by another template).
    std::uint32_t Add(GameObject& tmpl);
    /// Registers under an explicit id (not 0).
    std::uint32_t Add(std::uint32_t id, GameObject& tmpl);
    /// The template of each client's player object; it is registered too.
    void SetPlayerTemplate(GameObject& tmpl);

    /// nullptr when unknown (or destroyed).
    GameObject* Find(std::uint32_t id) const;
    GameObject* playerTemplate() const { return player_.get(); }
    std::size_t size() const { return byId_.size(); }

    /// The default id of a template name: 32-bit FNV-1a of its bytes (never 0).
    static std::uint32_t IdOf(const std::string& name);

  private:
    Scene& scene_;
    std::map<std::uint32_t, Ref<GameObject>> byId_;
    Ref<GameObject> player_;
};

}  // namespace kestrel
