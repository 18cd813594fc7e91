#pragma once
/// A control's event (a button's click, a slider's new value): listeners run in the order
/// they were added. A listener bound to a component method is skipped once that component
/// is destroyed, and in a copy made by Instantiate it calls the copy's component when the
/// target lies inside the copied hierarchy (as references set in the scene do).
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kestrel {

template <class... Args>
class UIEvent {
  public:
    using Fn = std::function<void(Args...)>;

    void AddListener(Fn fn) {
        if (fn) listeners_.push_back({std::move(fn), {}, nullptr});
    }
    /// Calls `(target.*method)(args...)`.
    template <class T>
    void AddListener(T& target, void (T::*method)(Args...)) {
        static_assert(std::is_base_of_v<Component, T>);
        listeners_.push_back({nullptr, Ref<Component>(&target), [method](Component& c, Args... a) {
                                  (static_cast<T&>(c).*method)(std::forward<Args>(a)...);
                              }});
    }
    /// Calls `(target.*method)()`, ignoring the event's arguments.
    template <class T>
    requires(sizeof...(Args) > 0) void AddListener(T& target, void (T::*method)()) {
        static_assert(std::is_base_of_v<Component, T>);
        listeners_.push_back({nullptr, Ref<Component>(&target),
                              [method](Component& c, Args...) { (static_cast<T&>(c).*method)(); }});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Runs every listener. Listeners added or removed meanwhile take effect next time.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& l : copy) {
            if (l.method) {
                if (Component* c = l.target.get()) l.method(*c, args...);
            } else {
                l.fn(args...);
            }
        }
    }

  private:
    struct Listener {
        Fn fn;
        Ref<Component> target;
        std::function<void(Component&, Args...)> method;
    };
    std::vector<Listener> listeners_;
};

}  // namespace kestrel
