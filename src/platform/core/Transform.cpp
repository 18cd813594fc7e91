/*
 * Keeps only local values per object and works out world values on demand by walking up the
 * parents, so nothing is cached and each world read costs one step per ancestor. World setters run
 * the same mapping backwards to get local values, then store them through the local setters. Those
 * setters notify observers with a bit mask of what changed, and the notification passes down to
 * the children. Write-back from physics stores its values directly and bypasses that notification.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace kestrel {

namespace {
// A positive angle turns counterclockwise: (1, 0) by 90 degrees gives (0, 1).
Vector2 rotate(Vector2 v, float deg) {
    float r = deg * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// A parent scaled to 0 on an axis has no inverse there; the local value becomes 0 instead of
// infinity or NaN, which would spread to the whole subtree.
float safeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

// Observers are told even when the new value equals the old one.
void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    notify(TransformObserver::Pose);
}

void Transform::SetLocalEulerAngles(Vector3 e) {
    localEuler_ = e;
    notify(TransformObserver::Pose);
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    // Pose is sent too, because scaling this object also moves its children.
    notify(TransformObserver::Pose | TransformObserver::Scale);
}

Vector3 Transform::position() const {
    const GameObject* p = owner_->parent();
    if (!p) return localPosition_;
    const Transform& pt = p->transform();
    Vector3 pp = pt.position();
    Vector3 ps = pt.lossyScale();
    // Scale comes before rotation, and SetPosition must undo them in reverse order. With a parent
    // at (10, 0), scale 2 and angle 90, local (3, 0) becomes (6, 0), then (0, 6), and ends at
    // world (10, 6).
    Vector2 off = rotate({localPosition_.x * ps.x, localPosition_.y * ps.y}, pt.angle());
    return {pp.x + off.x, pp.y + off.y, pp.z + localPosition_.z * ps.z};
}

Vector3 Transform::eulerAngles() const {
    const GameObject* p = owner_->parent();
    if (!p) return localEuler_;
    Vector3 pe = p->transform().eulerAngles();
    return {pe.x + localEuler_.x, pe.y + localEuler_.y, pe.z + localEuler_.z};
}

Vector3 Transform::lossyScale() const {
    const GameObject* p = owner_->parent();
    if (!p) return localScale_;
    // Multiplied per axis without regard to rotation, so a rotated child of an unevenly scaled
    // parent is not sheared.
    return Vector3::Scale(p->transform().lossyScale(), localScale_);
}

void Transform::SetPosition(Vector3 w) {
    const GameObject* p = owner_->parent();
    if (!p) {
        SetLocalPosition(w);
        return;
    }
    const Transform& pt = p->transform();
    Vector3 pp = pt.position();
    Vector3 ps = pt.lossyScale();
    // Undoes the example in position(): (10, 6) less (10, 0) is (0, 6), turned by -90 is (6, 0),
    // divided by 2 is (3, 0).
    Vector2 local = rotate({w.x - pp.x, w.y - pp.y}, -pt.angle());
    SetLocalPosition({safeDiv(local.x, ps.x), safeDiv(local.y, ps.y), safeDiv(w.z - pp.z, ps.z)});
}

void Transform::SetEulerAngles(Vector3 e) {
    const GameObject* p = owner_->parent();
    if (!p) {
        SetLocalEulerAngles(e);
        return;
    }
    Vector3 pe = p->transform().eulerAngles();
    // Angles are not wrapped: asking for 10 under a parent at 350 stores -340, which still reads
    // back as 10.
    SetLocalEulerAngles({e.x - pe.x, e.y - pe.y, e.z - pe.z});
}

Vector2 Transform::TransformPoint(Vector2 local) const {
    Vector3 s = lossyScale();
    Vector2 off = rotate({local.x * s.x, local.y * s.y}, angle());
    Vector3 p = position();
    return {p.x + off.x, p.y + off.y};
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const {
    Vector3 p = position();
    Vector3 s = lossyScale();
    Vector2 v = rotate({world.x - p.x, world.y - p.y}, -angle());
    return {safeDiv(v.x, s.x), safeDiv(v.y, s.y)};
}

// Leaves z position, scale and the x and y angles as they were. Children move along at their next
// world read, but their observers are not told either.
void Transform::SetWorldPoseFromPhysics(Vector2 pos, float angleDeg) {
    const GameObject* p = owner_->parent();
    if (!p) {
        localPosition_.x = pos.x;
        localPosition_.y = pos.y;
        localEuler_.z = angleDeg;
        return;
    }
    const Transform& pt = p->transform();
    Vector3 pp = pt.position();
    Vector3 ps = pt.lossyScale();
    Vector2 local = rotate({pos.x - pp.x, pos.y - pp.y}, -pt.angle());
    localPosition_.x = safeDiv(local.x, ps.x);
    localPosition_.y = safeDiv(local.y, ps.y);
    localEuler_.z = angleDeg - pt.angle();
}

// Adding the same observer twice has no effect. The pointer is not owned, so an observer must be
// removed before it is destroyed.
void Transform::AddObserver(TransformObserver* o) {
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void Transform::RemoveObserver(TransformObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Transform::notify(int changes) {
    // Observers may remove themselves while being told; iterate over a copy (on the stack
    // for the usual few: this runs for every moving body every step).
    const size_t n = observers_.size();
    // An observer added during the round is first told at the next change; one removed during it
    // is still called this time.
    constexpr size_t kFew = 8;
    if (n > 0 && n <= kFew) {
        TransformObserver* copy[kFew];
        std::copy(observers_.begin(), observers_.end(), copy);
        for (size_t i = 0; i < n; ++i) copy[i]->OnTransformChanged(*this, changes);
    } else if (n > kFew) {
        auto copy = observers_;
        for (auto* o : copy) o->OnTransformChanged(*this, changes);
    }
    // World values of the children derive from this object, so the whole subtree gets the same
    // change bits, after this object's own observers.
    for (auto* ch : owner_->children()) ch->transform().notify(changes);
}

}  // namespace kestrel
