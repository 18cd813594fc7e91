#pragma once
/// A named, tagged object in a scene (or a template outside it) with a transform, an
/// ordered list of children and its components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace kestrel {

class Scene;

class GameObject : public Object {
  public:
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    /// Physics layer, 0 to 31.
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    /// A template is kept outside the running world: never updated, never found by a
    /// scene query, never simulated. Copies made from it with Instantiate are live.
    bool isTemplate() const { return template_; }
    /// True from Destroy on; the object is then out of every query.
    bool destroyed() const { return !alive(); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    bool CompareTag(const std::string& t) const { return tag == t; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    /// Re-parents this object (nullptr: the scene root). With worldPositionStays the world
    /// position, angle and scale are kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);

    /// Adds a component; its Awake runs at once (unless this object is a template).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = ComponentAs<T>(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = ComponentAs<T>(*c)) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth-first; active objects only unless
    /// includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy() || template_)
            if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (!ch->destroyed())
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Creation order within the scene; used to keep query results stable.
    std::uint64_t serial() const { return serial_; }

  private:
    friend class Scene;
    friend class Transform;
    explicit GameObject(Scene& s);
    void attach(std::unique_ptr<Component> c);

    Scene* scene_;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool template_ = false;
    std::uint64_t serial_ = 0;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace kestrel
