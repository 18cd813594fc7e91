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

namespace detail {
/// `c` as a T, or null. Whether a component type is a T is remembered per thread: a
/// dynamic_cast walks the class hierarchy every time, and component lookups ask it about
/// the same few types over and over.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        // An open-addressed table of the types seen; a scene has a few dozen at most, and
        // past the table's size the rest are cast each time.
        constexpr std::size_t kSlots = 64;
        struct Known {
            const std::type_info* type[kSlots] = {};
            bool is[kSlots] = {};
        };
        thread_local Known known;
        const std::type_info* type = &typeid(*c);
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 3) % kSlots;
        for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
            if (known.type[i] == type) return known.is[i] ? static_cast<T*>(c) : nullptr;
            if (!known.type[i]) {
                known.type[i] = type;
                known.is[i] = dynamic_cast<T*>(c) != nullptr;
                return known.is[i] ? static_cast<T*>(c) : nullptr;
            }
        }
        return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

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
                if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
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
