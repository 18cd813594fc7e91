/*
 * Keeps one Box2D body in step with a component's settings and with the state of its object. Awake
 * finds the physics world, and from then on refresh compares whether a body is wanted with whether
 * one exists, and calls createBody or destroyBody. Setters store a value and pass it on to the
 * live body, except that the velocities live in the body while it exists and in the fields
 * otherwise. Colliders register through attach and detach; their fixtures carry no mass, so
 * applyMass has to run after whatever changes the fixtures or makes Box2D recompute mass.
 * Transform edits reach the body through OnTransformChanged, and writeBack carries the simulated
 * pose the other way.
 */
#include "platform/physics/Rigidbody2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/B2Math.h"

namespace kestrel {

using detail::DegToRad;
using detail::FromB2;
using detail::RadToDeg;
using detail::ToB2;

Rigidbody2D::Rigidbody2D() = default;

// Copies the settings (a copy is a new body), not the live state of the original's body.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Behaviour<Rigidbody2D>(o),
      TransformObserver(),
      bodyType_(o.bodyType_),
      simulated_(o.simulated_),
      mass_(o.mass_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_),
      gravityScale_(o.gravityScale_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      continuous_(o.continuous_),
      freezeRotation_(o.freezeRotation_) {}

Rigidbody2D::~Rigidbody2D() {
    // world_ is null until Awake has run, and then there is nothing to undo. During scene teardown
    // the body and the colliders are left alone.
    if (!world_ || world_->scene().tearingDown()) return;
    // Normally OnDestroy has run; this covers a component dropped without it.
    if (body_) {
        // The fixtures die with the body, so colliders must drop their pointers to them before
        // DestroyBody.
        for (Collider2D* c : colliders_)
            if (c->body_ == body_) {
                c->forgetFixtures();
                c->body_ = nullptr;
            }
        world_->beforeProxiesGo();
        world_->world().DestroyBody(body_);
        body_ = nullptr;
        if (continuous_) world_->continuousBodies(-1);
    }
    // Covers attached colliders whether or not a body existed, so that none keeps a pointer to
    // this component.
    for (Collider2D* c : colliders_) c->attachedRb_ = nullptr;
    colliders_.clear();
    gameObject().transform().RemoveObserver(this);
}

void Rigidbody2D::Awake() {
    awake_ = true;
    world_ = &gameObject().scene().GetOrAddSystem<PhysicsWorld>();
    refresh();
}

void Rigidbody2D::OnDestroy() {
    if (!world_ || world_->scene().tearingDown()) return;
    // Runs before the colliders are moved, so that a body no longer wanted is already gone when
    // they look for a new one.
    refresh();
    // Colliders that stay (on surviving objects) move to the next body up, or become static.
    auto left = colliders_;
    for (Collider2D* c : left) c->refresh();
    // Whatever is still listed after the refreshes did not detach itself, so its back pointer is
    // cleared here.
    for (Collider2D* c : colliders_) c->attachedRb_ = nullptr;
    colliders_.clear();
}

// Can be called at any time and repeatedly: when the body's existence already matches what is
// wanted, nothing happens.
void Rigidbody2D::refresh() {
    if (!world_ || world_->scene().tearingDown()) return;
    const GameObject& go = gameObject();
    const bool want = awake_ && alive() && simulated_ && !go.destroyed() && !go.isTemplate() &&
                      go.activeInHierarchy();
    if (want && !body_)
        createBody();
    else if (!want && body_)
        destroyBody();
}

template <class F>
void Rigidbody2D::forEachOwnCollider(F&& fn) {
    // Walks the hierarchy with an explicit stack instead of recursion.
    std::vector<GameObject*> stack{&gameObject()};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed()) continue;
        // A descendant with its own Rigidbody2D is skipped before its children are pushed, so its
        // whole subtree is left to that body.
        if (o != &gameObject() && o->GetComponent<Rigidbody2D>()) continue;
        // Colliders that are not awake yet are passed over.
        for (Collider2D* c : o->GetComponents<Collider2D>())
            if (c->awake_) fn(*c);
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
}

void Rigidbody2D::createBody() {
    Transform& t = transform();
    b2BodyDef def;
    def.type = detail::ToB2BodyType(static_cast<int>(bodyType_));
    def.position = ToB2(t.position().xy());
    def.angle = DegToRad(t.angle());
    def.linearVelocity = ToB2(velocity_);
    def.angularVelocity = DegToRad(angularVelocity_);
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.bullet = continuous_;
    def.fixedRotation = freezeRotation_;
    // Lets code that holds only the b2Body find its way back to this component.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->world().CreateBody(&def);
    // A new body has no history, so the record of past looks starts afresh.
    settle_ = Settle{};
    if (continuous_) world_->continuousBodies(+1);
    t.AddObserver(this);
    // Needs body_ to be set already, and has to come before applyMass, which reads the fixtures of
    // the colliders attached to this body.
    forEachOwnCollider([](Collider2D& c) { c.refresh(); });
    applyMass();
    world_->markJointsDirty();
}

void Rigidbody2D::destroyBody() {
    // Kept for when the body is made again.
    velocity_ = FromB2(body_->GetLinearVelocity());
    angularVelocity_ = RadToDeg(body_->GetAngularVelocity());
    // A copy, because refreshing colliders below can change colliders_ through attach and detach.
    auto attached = colliders_;
    for (Collider2D* c : attached)
        if (c->body_ == body_) {
            c->forgetFixtures();
            c->body_ = nullptr;
        }
    // Removes the fixtures and joints with it; Box2D reports the contacts that end.
    world_->beforeProxiesGo();
    world_->world().DestroyBody(body_);
    body_ = nullptr;
    if (continuous_) world_->continuousBodies(-1);
    transform().RemoveObserver(this);
    // Refreshed only after body_ is null, so that they see this component without a body. The
    // lookup leaves out colliders that an earlier refresh in this loop has taken off the list.
    for (Collider2D* c : attached)
        if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) c->refresh();
    world_->markJointsDirty();
}

void Rigidbody2D::attach(Collider2D& c) {
    // Attaching twice is harmless; a second entry would count the collider's area twice in
    // applyMass.
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end())
        colliders_.push_back(&c);
}

void Rigidbody2D::detach(Collider2D& c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    applyMass();
}

// Measures the solid fixtures at density 1, so that mass equals area, and scales the sum to mass_.
// With areas 1 and 3 and a mass of 8, the total area is 4 and the summed inertia is doubled. The
// centre is the area-weighted mean. Sensors add nothing, and bodies that are not dynamic are left
// alone.
void Rigidbody2D::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    float area = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (Collider2D* c : colliders_) {
        if (c->body_ != body_) continue;
        for (b2Fixture* f : c->fixtures_) {
            if (f->IsSensor()) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.f);
            area += md.mass;
            centre += md.mass * md.center;
            // Box2D gives this inertia about the body's origin, and SetMassData expects it about
            // the origin too, so the sums need no shift to the centre.
            inertia += md.I;
        }
    }
    b2MassData md;
    md.mass = mass_;
    if (area > 0) {
        md.center = (1.f / area) * centre;
        md.I = inertia * (mass_ / area);
    } else {
        // No solid area, as with sensors or chains alone: the body keeps its mass, but with zero
        // inertia torques do not turn it.
        md.center.SetZero();
        md.I = 0;
    }
    body_->SetMassData(&md);
}

// Needs a live body; the caller has to make sure of that.
void Rigidbody2D::writeBack() {
    transform().SetWorldPoseFromPhysics(FromB2(body_->GetPosition()), RadToDeg(body_->GetAngle()));
}

void Rigidbody2D::OnTransformChanged(Transform& t, int changes) {
    // Changes that leave the pose alone do not touch the body.
    if (!body_ || !(changes & TransformObserver::Pose)) return;
    Vector3 p = t.position();
    body_->SetTransform(ToB2(p.xy()), DegToRad(t.angle()));
    world_->proxiesMoved(static_cast<int>(colliders_.size()));
    for (const Collider2D* c : colliders_)
        if (c->namedGridded_) {
            world_->namedShapesChanged();
            break;
        }
    // SetTransform does not wake a body, and one left asleep would hang at its new place without
    // falling.
    body_->SetAwake(true);
}

void Rigidbody2D::setBodyType(RigidbodyType2D t) {
    if (t == bodyType_) return;
    bodyType_ = t;
    if (!body_) return;
    body_->SetType(detail::ToB2BodyType(static_cast<int>(t)));
    // SetType makes Box2D recompute the mass from the massless fixtures, so the set mass is
    // applied again.
    applyMass();
}

void Rigidbody2D::setSimulated(bool on) {
    simulated_ = on;
    refresh();
}

void Rigidbody2D::setMass(float m) {
    // Written as a negated comparison so that NaN, which fails every comparison, is clamped as
    // well.
    if (!(m >= 0.0001f)) {
        if (!massWarned_)
            Log::Warningf(
                "Rigidbody2D on \"{}\": mass {} is too small; using 0.0001 (set a mass above 0)",
                gameObject().name, m);
        massWarned_ = true;
        m = 0.0001f;
    } else {
        massWarned_ = false;
    }
    mass_ = m;
    applyMass();
}

// While a body exists velocity_ may be out of date, so the body is asked.
Vector2 Rigidbody2D::getVelocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    if (body_)
        body_->SetLinearVelocity(ToB2(v));
    else
        velocity_ = v;
}

float Rigidbody2D::getAngularVelocity() const {
    return body_ ? RadToDeg(body_->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degPerSec) {
    if (body_)
        body_->SetAngularVelocity(DegToRad(degPerSec));
    else
        angularVelocity_ = degPerSec;
}

void Rigidbody2D::setGravityScale(float s) {
    gravityScale_ = s;
    if (body_) {
        body_->SetGravityScale(s);
        // A sleeping body would not notice the new gravity.
        body_->SetAwake(true);
    }
}

void Rigidbody2D::setDrag(float d) {
    drag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::setAngularDrag(float d) {
    angularDrag_ = d;
    if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::setContinuous(bool on) {
    // Stops a repeated write from counting this body twice in the world's tally, which createBody
    // and destroyBody also keep.
    if (on == continuous_) return;
    continuous_ = on;
    if (!body_) return;
    body_->SetBullet(on);
    world_->continuousBodies(on ? +1 : -1);
}

void Rigidbody2D::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);
    // Box2D recomputes the mass from the (massless) fixtures here; put ours back.
    applyMass();
}

Vector2 Rigidbody2D::position() const {
    // The two answers can differ: the centre of mass lies away from the object's position when the
    // shapes are off-centre.
    return body_ ? FromB2(body_->GetWorldCenter()) : transform().position().xy();
}

float Rigidbody2D::rotation() const {
    return body_ ? RadToDeg(body_->GetAngle()) : transform().angle();
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Without a body the force is dropped, not saved for later. AddTorque does the same.
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const {
    // False without a body, so IsSleeping is then true.
    return body_ && body_->IsAwake();
}

}  // namespace kestrel
