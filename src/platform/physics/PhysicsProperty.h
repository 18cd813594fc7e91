#pragma once
/// A field-like member that forwards reads and writes to its owner's getter and setter, so
/// `rb.velocity = v` takes effect on the simulated body at once while the component still
/// reads like plain data. Read the value with `rb.velocity()` (or convert it: `Vector2 v =
/// rb.velocity;`); member access goes through `->`: `rb.velocity->magnitude()`.
namespace kestrel {

template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class PhysicsProperty {
  public:
    explicit PhysicsProperty(Owner* owner) : owner_(owner) {}
    // The owner rebinds its properties when it is copied; a property alone has no copy.
    PhysicsProperty(const PhysicsProperty&) = delete;
    PhysicsProperty& operator=(const PhysicsProperty& o) { return *this = o.get(); }

    T get() const { return (owner_->*Get)(); }
    T operator()() const { return get(); }
    operator T() const { return get(); }

    PhysicsProperty& operator=(T value) {
        (owner_->*Set)(value);
        return *this;
    }
    template <class U>
    PhysicsProperty& operator+=(const U& v) {
        return *this = static_cast<T>(get() + v);
    }
    template <class U>
    PhysicsProperty& operator-=(const U& v) {
        return *this = static_cast<T>(get() - v);
    }
    template <class U>
    PhysicsProperty& operator*=(const U& v) {
        return *this = static_cast<T>(get() * v);
    }
    template <class U>
    PhysicsProperty& operator/=(const U& v) {
        return *this = static_cast<T>(get() / v);
    }

    /// Holds a copy of the value so `->` can reach its members.
    struct Arrow {
        T value;
        const T* operator->() const { return &value; }
    };
    Arrow operator->() const { return Arrow{get()}; }

  private:
    Owner* owner_;
};

}  // namespace kestrel
