#pragma once
/// Base of everything that can be destroyed (game objects and components), and the
/// handle `Ref<T>` that reads as empty once its target is destroyed.
#include <memory>
#include <string>
#include <type_traits>

namespace kestrel {

/// Shared liveness flag. The object clears it when it is destroyed; handles keep the
/// flag (not the object) alive, so a stale handle never touches freed memory.
struct LifeToken {
    bool alive = true;
};

class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    // A copy is a new object with its own life.
    Object(const Object&) : token_(std::make_shared<LifeToken>()), dead_(false) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { token_->alive = false; }

    /// False from the moment Destroy is called on this object (or an ancestor).
    bool alive() const { return !dead_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

  protected:
    void markDead() {
        dead_ = true;
        token_->alive = false;
    }

  private:
    std::shared_ptr<LifeToken> token_;
    bool dead_ = false;  // the token's flag, kept here too: dispatch reads it every frame
    friend class Scene;
};

namespace detail {
/// Called by a Ref being copied while an Instantiate is under way, so the copy can be
/// pointed into the new hierarchy once every component of the copy exists.
void RegisterRefForRemap(void* ref, Object* target, void (*fix)(void* ref, Object* newTarget));
bool RemapActive();
}  // namespace detail

/// Handle to a GameObject or component. Empty when never set or when its target was
/// destroyed. Copied as part of an Instantiate, a Ref that points into the copied
/// hierarchy is redirected to the corresponding object of the copy.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    Ref(const Ref& o) : ptr_(o.ptr_), base_(o.base_), cast_(o.cast_), token_(o.token_) {
        noteCopy();
    }
    Ref& operator=(const Ref& o) {
        ptr_ = o.ptr_;
        base_ = o.base_;
        cast_ = o.cast_;
        token_ = o.token_;
        noteCopy();
        return *this;
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        reset(o.get());
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        if (p) {
            base_ = const_cast<Object*>(static_cast<const Object*>(p));
            token_ = base_->lifeToken();
            cast_ = [](Object* o) -> T* { return dynamic_cast<T*>(o); };
        } else {
            base_ = nullptr;
            token_ = nullptr;
        }
    }
    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    // Copying works on incomplete T (a field of a type declared later): everything that
    // needs T complete was captured when the handle was set.
    void noteCopy() {
        if (ptr_ && detail::RemapActive())
            detail::RegisterRefForRemap(
                this, base_, [](void* r, Object* n) { static_cast<Ref*>(r)->repoint(n); });
    }
    void repoint(Object* n) {
        ptr_ = cast_(n);
        base_ = n;
        token_ = n->lifeToken();
    }
    T* ptr_ = nullptr;
    Object* base_ = nullptr;
    T* (*cast_)(Object*) = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace kestrel
