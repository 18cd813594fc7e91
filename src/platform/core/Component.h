#pragma once
/// Base class of every behaviour. The engine calls the hooks in the frame order of
/// Engine.h; a component is always owned by one GameObject.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kestrel {

class GameObject;
class Transform;
class Collision2D;
class Collider2D;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled(o.enabled) {}
    ~Component() override;

    /// Disabled components get no Update/FixedUpdate (other hooks still arrive).
    bool enabled = true;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T>
    T* GetComponent() const;

    // Hooks. Awake: at once when created or copied. Start: once, before the
    // component's first FixedUpdate or Update. OnDestroy: when destroyed.
    virtual void Awake() {}
    virtual void Start() {}
    /// A class that does not override Update (or FixedUpdate) is called once and then
    /// left out of that per-frame dispatch.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void OnDestroy() {}
    /// Contact begin / end with another collider; dispatched after the physics step. As
    /// with Update, a class that does not override one is called once and then passed over
    /// (an override must not call these).
    virtual void OnCollisionEnter2D(const Collision2D&) { unheard_ |= kUnheardEnter; }
    virtual void OnCollisionExit2D(const Collision2D&) { unheard_ |= kUnheardExit; }
    /// Every physics step for each collider overlapping a trigger of this object.
    virtual void OnTriggerStay2D(Collider2D&) { unheard_ |= kUnheardTriggerStay; }
    virtual void OnTriggerEnter2D(Collider2D&) { unheard_ |= kUnheardTriggerEnter; }
    /// The contact hooks above this component's class leaves as they are.
    enum : std::uint8_t {
        kUnheardEnter = 1,
        kUnheardExit = 2,
        kUnheardTriggerStay = 4,
        kUnheardTriggerEnter = 8,
    };
    bool Unheard(std::uint8_t hook) const { return (unheard_ & hook) != 0; }
    /// A pointer press began / ended on one of this object's colliders.
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}

    /// Starts a timed routine owned by this component; it runs at once up to its first
    /// wait and dies with the component.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle h);
    void StopAllCoroutines();

    /// Delayed call of one of this class's invokable methods (see `Invokables`), after
    /// `seconds` of game time. Unknown names are logged and ignored.
    void Invoke(const std::string& method, float seconds);
    void CancelInvoke(const std::string& method);
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;

    using Method = void (*)(Component&);
    using MethodTable = std::unordered_map<std::string, Method>;
    /// The per-class table of methods that Invoke may call by name.
    virtual const MethodTable& Invokables() const;

    /// Deep copy of this component's fields (used by Instantiate).
    virtual std::unique_ptr<Component> CloneComponent() const = 0;

    /// True once Start has run.
    bool started() const { return started_; }

    /// A small number for this component's own class, the same for every component of
    /// that class (numbers are handed out as classes are first asked about).
    std::uint32_t classNumber() const {
        if (classNumber_ == 0) classNumber_ = ClassNumberOf(typeid(*this)) + 1;
        return classNumber_ - 1;
    }
    static std::uint32_t ClassNumberOf(const std::type_info& type);

  private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    bool noUpdate_ = false;
    bool noFixedUpdate_ = false;
    std::uint8_t unheard_ = 0;
    mutable std::uint32_t classNumber_ = 0;  // 1 + classNumber() once asked
};

/// `dynamic_cast<T*>(&c)`, with the answer for c's class remembered: a failing
/// dynamic_cast walks the class tree and compares type names, and the engine asks the
/// same questions of the same few classes every frame (GetComponent over every object
/// of the interface, of every block).
template <class T>
T* ComponentAs(Component& c) {
    static_assert(std::is_polymorphic_v<T>);
    // Per class number: unknown, not a T, or (for a T) the offset of its T part.
    constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN, kNotA = PTRDIFF_MIN + 1;
    thread_local std::vector<std::ptrdiff_t> answers;
    const std::uint32_t n = c.classNumber();
    if (n < answers.size() && answers[n] != kUnknown) {
        if (answers[n] == kNotA) return nullptr;
        if constexpr (requires { static_cast<T*>(&c); })
            return static_cast<T*>(&c);
        else
            return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + answers[n]);
    }
    T* t = dynamic_cast<T*>(&c);
    if (n >= answers.size()) answers.resize(n + 1, kUnknown);
    answers[n] = t ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(t)) -
                         reinterpret_cast<char*>(&c)
                   : kNotA;
    return t;
}

/// Derive components from `Behaviour<Self>`: it provides the copy used by Instantiate
/// through Self's copy constructor (so every field is copied).
template <class Self>
class Behaviour : public Component {
  public:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

/// Builds an entry of a MethodTable: KESTREL_METHOD(ClassName, Method).
#define KESTREL_METHOD(Class, Name)                                            \
    {                                                                          \
#Name, [](::kestrel::Component & c) { static_cast<Class&>(c).Name(); } \
    }

}  // namespace kestrel
