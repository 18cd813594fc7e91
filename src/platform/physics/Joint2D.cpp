/*
 * Keeps a joint's settings apart from the Box2D joint built from them. Setters only store a value
 * and mark the joint dirty; build(), left to the physics world to call, drops the old joint and
 * makes a new one through the subclass's createJoint. Awake has to come first, because it finds
 * the world that the rest relies on.
 */
#include "platform/physics/Joint2D.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/B2Math.h"

namespace kestrel {

using detail::FromB2;
using detail::ToB2;

// Copies settings only: world_, joint_ and awake_ start at their defaults, so a clone never shares
// the source's Box2D joint and is built after its own Awake.
Joint2D::Joint2D(const Joint2D& o)
    : Component(o),
      connected_(o.connected_),
      connectedSet_(o.connectedSet_),
      anchor_(o.anchor_),
      connectedAnchor_(o.connectedAnchor_),
      enableCollision_(o.enableCollision_),
      autoConfigure_(o.autoConfigure_) {}

// Repeats OnDestroy's cleanup for a component deleted without it. After OnDestroy, joint_ is
// already null but unregisterJoint runs a second time, so it has to accept a joint it no longer
// lists.
Joint2D::~Joint2D() {
    if (!world_ || world_->scene().tearingDown()) return;
    destroyJoint();
    world_->unregisterJoint(*this);
}

void Joint2D::Awake() {
    awake_ = true;
    world_ = &gameObject().scene().GetOrAddSystem<PhysicsWorld>();
    world_->registerJoint(*this);
    markDirty();
}

void Joint2D::OnDestroy() {
    if (!world_ || world_->scene().tearingDown()) return;
    destroyJoint();
    world_->unregisterJoint(*this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const {
    return gameObject().GetComponent<Rigidbody2D>();
}

void Joint2D::markDirty() {
    dirty_ = true;
    if (world_) world_->markJointsDirty();
}

bool Joint2D::wanted() const {
    const GameObject& go = gameObject();
    return awake_ && alive() && !go.destroyed() && !go.isTemplate() && go.activeInHierarchy();
}

void Joint2D::build() {
    // A null joint_ gets past this check even when clean, so a joint that could not be made
    // earlier is tried again on a later call.
    if (joint_ && !dirty_) return;
    destroyJoint();
    dirty_ = false;
    if (!wanted()) return;
    Rigidbody2D* own = attachedRigidbody();
    if (!own) {
        // Both warnings share this flag, so a joint logs at most one of them in its lifetime.
        if (!warned_)
            Log::Warningf("{} on \"{}\" does nothing: its object has no Rigidbody2D; add one",
                          typeName(), gameObject().name);
        warned_ = true;
        return;
    }
    if (!own->body_) return;
    Rigidbody2D* cb = connected_.get();
    b2Body* other = nullptr;
    if (connectedSet_) {
        // The connected body was destroyed: the joint holds nothing any more.
        if (!cb || !cb->body_) return;
        other = cb->body_;
    } else {
        other = world_->anchorBody();
    }
    if (other == own->body_) {
        if (!warned_)
            Log::Warningf("{} on \"{}\" connects its body to itself; set another connectedBody",
                          typeName(), gameObject().name);
        warned_ = true;
        return;
    }
    b2Body* a = own->body_;
    Vector2 worldAnchor = transform().TransformPoint(anchor_);
    Setup s;
    s.localA = FromB2(a->GetLocalPoint(ToB2(worldAnchor)));
    s.collide = enableCollision_;
    if (autoConfigure_) {
        // With unrotated bodies at (3, 0) and (10, 0) and a world anchor at (4, 0), localA is (1,
        // 0) and localB is (-6, 0).
        s.localB = FromB2(other->GetLocalPoint(ToB2(worldAnchor)));
        // Written straight to the field, since the setter would mark the joint dirty and have it
        // built again.
        connectedAnchor_ = cb ? cb->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
    } else {
        Vector2 wb = cb ? cb->transform().TransformPoint(connectedAnchor_) : connectedAnchor_;
        s.localB = FromB2(other->GetLocalPoint(ToB2(wb)));
    }
    joint_ = createJoint(world_->world(), a, other, s);
    if (joint_) joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
}

void Joint2D::destroyJoint() {
    if (!joint_) return;
    world_->world().DestroyJoint(joint_);
    joint_ = nullptr;
}

// Box2D is already freeing the joint here, so the pointer is only dropped; destroyJoint() would
// destroy it twice.
void Joint2D::jointLost() {
    joint_ = nullptr;
    if (world_) world_->markJointsDirty();
}

void Joint2D::setConnectedBody(Rigidbody2D* rb) {
    connected_.reset(rb);
    // Kept beside the reference because a destroyed body also reads back as null; build() links to
    // the world only when this is false.
    connectedSet_ = rb != nullptr;
    markDirty();
}

void Joint2D::setAnchor(Vector2 a) {
    anchor_ = a;
    markDirty();
}

void Joint2D::setConnectedAnchor(Vector2 a) {
    connectedAnchor_ = a;
    markDirty();
}

void Joint2D::setEnableCollision(bool on) {
    enableCollision_ = on;
    markDirty();
}

void Joint2D::setAutoConfigure(bool on) {
    autoConfigure_ = on;
    markDirty();
}

}  // namespace kestrel
