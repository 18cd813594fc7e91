#pragma once
/// A list of the live components of one kind, for facilities that must visit them every
/// frame (renderers, cameras, canvases) without scanning every object of the scene.
/// Components join in Awake and leave in OnDestroy (or their destructor); the slot a
/// component holds is not copied with it, so an Instantiate'd copy joins on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel {

/// A component's place in a registry. Copying gives an empty slot.
struct RegistrySlot {
    int index = -1;
    std::uint64_t order = 0;  ///< when it joined; later joiners have larger numbers
    RegistrySlot() = default;
    RegistrySlot(const RegistrySlot&) {}
    RegistrySlot& operator=(const RegistrySlot&) { return *this; }
    bool joined() const { return index >= 0; }
};

template <class T>
class ComponentRegistry {
  public:
    static void Join(T* item, RegistrySlot& slot) {
        if (slot.joined()) return;
        auto& v = items();
        slot.index = static_cast<int>(v.size());
        slot.order = ++counter();
        v.push_back({item, &slot});
    }
    static void Leave(RegistrySlot& slot) {
        if (!slot.joined()) return;
        auto& v = items();
        std::size_t i = static_cast<std::size_t>(slot.index);
        if (i + 1 != v.size()) {
            v[i] = v.back();
            v[i].slot->index = static_cast<int>(i);
        }
        v.pop_back();
        slot.index = -1;
    }
    /// Every joined component (any scene), in no particular order.
    template <class F>
    static void ForEach(F&& f) {
        for (auto& e : items()) f(e.item);
    }
    static std::size_t size() { return items().size(); }

  private:
    struct Entry {
        T* item;
        RegistrySlot* slot;
    };
    static std::vector<Entry>& items() {
        static std::vector<Entry> v;
        return v;
    }
    static std::uint64_t& counter() {
        static std::uint64_t c = 0;
        return c;
    }
};

}  // namespace kestrel
