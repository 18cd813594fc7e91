/*
 * Handles an object's component lifetime, active state and place in the parent tree. Active
 * changes and added components are reported to the Scene, except for templates and destroyed
 * objects.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace kestrel {

GameObject::GameObject(Scene& s) : scene_(&s) {}

GameObject::~GameObject() {
    // Later components may refer to earlier ones; release in reverse order.
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (!template_ && !destroyed()) scene_->NotifyActiveChanged(*this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // World values must be read before parent_ changes, while they still reflect the old parent.
    Vector3 wp = transform_.position();
    Vector3 we = transform_.eulerAngles();
    Vector3 ws = transform_.lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->transform_.lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return b == 0 ? 0 : a / b; };
        // A world scale of 6 under a parent scale of 2 becomes local 3; a zero parent scale gives
        // 0 instead of dividing by it.
        transform_.localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        transform_.SetEulerAngles(we);
        transform_.SetPosition(wp);
    }
    transform_.notify(TransformObserver::Pose | TransformObserver::Scale);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move empties `c`.
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (!template_ && !destroyed()) scene_->OnComponentAdded(ref);
}

}  // namespace kestrel
