#include "platform/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Viewport.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/B2Math.h"
#include "platform/physics/detail/PhysicsSettings.h"
#include "platform/physics/detail/WorldCallbacks.h"

namespace kestrel {

using detail::DegToRad;
using detail::FromB2;
using detail::ToB2;
using detail::WorldCallbacks;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool live(const GameObject& go) {
    return go.alive() && go.activeInHierarchy();
}
bool live(const Collider2D& c) {
    return c.alive() && live(c.gameObject());
}

bool inMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

/// Calls `fn` on each live component of `go` whose class hears `hook` (0: every one),
/// re-checking the object after every call because a call may destroy or deactivate it,
/// or add components to it.
template <class F>
void forEachComponent(GameObject& go, F&& fn, std::uint8_t hook = 0) {
    if (!live(go)) return;
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->alive() || c->Unheard(hook)) continue;
        fn(*c);
        if (!live(go)) return;
    }
}

/// Calls `fn` on the collider's object and, when the collider sits on a child, on the
/// object that carries its body.
template <class F>
void forEachReceiver(Collider2D& self, std::uint8_t hook, F&& fn) {
    GameObject& go = self.gameObject();
    forEachComponent(go, fn, hook);
    Rigidbody2D* rb = self.attachedRigidbody();
    if (rb && &rb->gameObject() != &go && live(rb->gameObject()))
        forEachComponent(rb->gameObject(), fn, hook);
}

/// Distance test of a circle against one child of a shape, on the shapes' cores (a polygon's
/// skin is not part of what the player sees).
bool circleTouches(const b2Shape& shape, int child, const b2Transform& xf, const b2Vec2& centre,
                   float radius) {
    if (shape.GetType() == b2Shape::e_circle) {
        auto& c = static_cast<const b2CircleShape&>(shape);
        float r = radius + c.m_radius;
        return b2DistanceSquared(b2Mul(xf, c.m_p), centre) <= r * r;
    }
    b2DistanceInput in;
    in.proxyA.Set(&centre, 1, 0.f);
    in.proxyB.Set(&shape, child);
    in.transformA.SetIdentity();
    in.transformB = xf;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance <= radius;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      world_(std::make_unique<b2World>(ToB2(detail::PhysicsSettings::gravity))),
      callbacks_(std::make_unique<WorldCallbacks>(*this)) {
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    // Discrete by default: on deep piles the continuous pass costs more than the rest of
    // the step together. Bodies opt in one by one (Rigidbody2D::continuous), which turns it
    // on while they exist.
    world_->SetContinuousPhysics(false);
    world_->SetAllowSleeping(true);
    events_.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // The world goes first: it must not outlive the listeners it points at.
    world_.reset();
}

b2Body* PhysicsWorld::anchorBody() {
    if (!anchorBody_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        anchorBody_ = world_->CreateBody(&def);
    }
    return anchorBody_;
}

void PhysicsWorld::applyGravity(Vector2 g) {
    world_->SetGravity(ToB2(g));
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

void PhysicsWorld::continuousBodies(int delta) {
    continuousBodies_ += delta;
    // Box2D has no pass for bullets alone: while one exists the world runs its continuous
    // pass (dynamic bodies against static ones, bullets against everything).
    world_->SetContinuousPhysics(continuousBodies_ > 0);
}

void PhysicsWorld::refilterLayers(int a, int b) {
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        bool touched = false;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = WorldCallbacks::ColliderOf(f);
            int layer = c ? c->gameObject().layer : -1;
            if (a < 0 || layer == a || layer == b) {
                f->Refilter();
                touched = true;
            }
        }
        if (touched) body->SetAwake(true);
    }
}

namespace {
// Below this many moved shapes the buffer scans cost less than finding the pairs.
constexpr int kLongMoveBuffer = 256;
}  // namespace

void PhysicsWorld::beforeProxiesGo() {
    if (movedProxies_ < kLongMoveBuffer) return;
    movedProxies_ = 0;
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

namespace {
// Below this many going bodies, taking them out one by one costs little anyway.
constexpr std::size_t kWholeClear = 64;
}  // namespace

bool PhysicsWorld::replaceWorldWithout(const std::vector<GameObject*>& objs) {
    if (objs.size() < kWholeClear) return false;
    constexpr std::size_t kStays = SIZE_MAX;
    // Where each going object first stands in objs: destroying them in turn removes their
    // bodies in that order (an object's own before its children's).
    std::vector<std::pair<const GameObject*, std::size_t>> listed;
    listed.reserve(objs.size());
    for (std::size_t i = 0; i < objs.size(); ++i)
        if (objs[i] && !objs[i]->destroyed()) listed.emplace_back(objs[i], i);
    std::sort(listed.begin(), listed.end());
    const auto placeOf = [&](const GameObject* o) {
        std::size_t place = kStays;
        for (; o; o = o->parent()) {
            auto it =
                std::lower_bound(listed.begin(), listed.end(), std::make_pair(o, std::size_t{0}));
            if (it != listed.end() && it->first == o) place = std::min(place, it->second);
        }
        return place;
    };

    // Every body goes or stays with the object that carries it, and its shapes with it.
    struct Going {
        b2Body* body;
        std::size_t place;
        Rigidbody2D* rb;
        Collider2D* own;
    };
    std::vector<Going> going;
    std::vector<b2Body*> staying;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b == anchorBody_) continue;
        auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
        Collider2D* own = nullptr;
        if (rb) {
            if (rb->body_ != b) return false;
        } else {
            // A collider's own body; one without shapes does not say whose it is.
            own = b->GetFixtureList() ? WorldCallbacks::ColliderOf(b->GetFixtureList()) : nullptr;
            if (!own || own->ownBody_ != b) return false;
        }
        const GameObject& owner = rb ? rb->gameObject() : own->gameObject();
        const std::size_t place = placeOf(&owner);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const Collider2D* c = WorldCallbacks::ColliderOf(f);
            if (!c || c->body_ != b) return false;
            if (&c->gameObject() != &owner &&
                (placeOf(&c->gameObject()) == kStays) != (place == kStays))
                return false;
        }
        if (place != kStays) {
            going.push_back({b, place, rb, own});
            continue;
        }
        // What stays must be static and unjointed: then nothing of it but its shapes needs
        // carrying over (static bodies touch only what goes).
        if (b->GetType() != b2_staticBody || b->GetJointList()) return false;
        staying.push_back(b);
    }
    if (going.size() < kWholeClear || staying.size() > going.size()) return false;
    std::sort(going.begin(), going.end(),
              [](const Going& x, const Going& y) { return x.body < y.body; });
    const auto goingOf = [&](const b2Body* b) -> const Going* {
        auto it = std::lower_bound(going.begin(), going.end(), b,
                                   [](const Going& g, const b2Body* k) { return g.body < k; });
        return it != going.end() && it->body == b ? &*it : nullptr;
    };

    // The contacts that end, reported as destroying the bodies in turn would report them.
    // Only the ends that reach what stays are ever delivered, so only their order matters:
    // by the going body's turn (object, then its place in the object's tree, then the
    // component), then by shape and by the body's contact list.
    struct Ending {
        std::size_t place, tree, component, shape, edge;
        b2Contact* contact;
    };
    std::vector<Ending> endings;
    for (b2Body* s : staying)
        for (b2ContactEdge* e = s->GetContactList(); e; e = e->next) {
            if (!e->contact->IsTouching()) continue;
            const Going* g = goingOf(e->other);
            if (!g) continue;
            Ending end{g->place, 0, 0, 0, 0, e->contact};
            const GameObject& owner = g->rb ? g->rb->gameObject() : g->own->gameObject();
            const Component* holder = g->rb ? static_cast<const Component*>(g->rb) : g->own;
            if (&owner != objs[g->place]) {
                std::vector<const GameObject*> walk{objs[g->place]};
                while (!walk.empty() && walk.back() != &owner) {
                    const GameObject* o = walk.back();
                    walk.pop_back();
                    ++end.tree;
                    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                        walk.push_back(*it);
                }
            }
            for (const auto& comp : owner.components()) {
                if (comp.get() == holder) break;
                ++end.component;
            }
            const b2Fixture* mine = e->contact->GetFixtureA()->GetBody() == e->other
                                        ? e->contact->GetFixtureA()
                                        : e->contact->GetFixtureB();
            if (g->own)
                for (const b2Fixture* f : g->own->fixtures_) {
                    if (f == mine) break;
                    ++end.shape;
                }
            for (const b2ContactEdge* o = e->other->GetContactList(); o && o->contact != e->contact;
                 o = o->next)
                if (!g->own || o->contact->GetFixtureA() == mine ||
                    o->contact->GetFixtureB() == mine)
                    ++end.edge;
            endings.push_back(end);
        }
    std::sort(endings.begin(), endings.end(), [](const Ending& x, const Ending& y) {
        return std::tie(x.place, x.tree, x.component, x.shape, x.edge) <
               std::tie(y.place, y.tree, y.component, y.shape, y.edge);
    });
    for (const Ending& end : endings) callbacks_->EndContact(end.contact);
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext())
        if (c->IsTouching() && goingOf(c->GetFixtureA()->GetBody()) &&
            goingOf(c->GetFixtureB()->GetBody()))
            callbacks_->EndContact(c);

    // What goes forgets the old world, so that destroying it touches Box2D no more.
    for (const Going& g : going) {
        if (g.own) {
            g.own->forgetFixtures();
            g.own->body_ = nullptr;
            g.own->ownBody_ = nullptr;
            continue;
        }
        for (Collider2D* c : g.rb->colliders_)
            if (c->body_ == g.body) {
                c->forgetFixtures();
                c->body_ = nullptr;
            }
        g.rb->body_ = nullptr;
        g.rb->transform().RemoveObserver(g.rb);
        if (g.rb->continuous_) --continuousBodies_;
    }
    for (Joint2D* j : joints_)
        if (j->joint_) j->jointLost();

    // The new world, with the old one's settings and what stays, in the same order.
    auto fresh = std::make_unique<b2World>(world_->GetGravity());
    fresh->SetContactListener(callbacks_.get());
    fresh->SetContactFilter(callbacks_.get());
    fresh->SetDestructionListener(callbacks_.get());
    fresh->SetAllowSleeping(world_->GetAllowSleeping());
    fresh->SetWarmStarting(world_->GetWarmStarting());
    fresh->SetSubStepping(world_->GetSubStepping());
    fresh->SetAutoClearForces(world_->GetAutoClearForces());
    fresh->SetContinuousPhysics(continuousBodies_ > 0);
    std::vector<b2Fixture*> shapes;
    std::vector<std::pair<const b2Fixture*, b2Fixture*>> shapeMap;
    std::vector<Collider2D*> moved;
    for (auto it = staying.rbegin(); it != staying.rend(); ++it) {
        b2Body& old = **it;
        b2BodyDef def;
        def.type = old.GetType();
        def.position = old.GetPosition();
        def.angle = old.GetAngle();
        def.enabled = old.IsEnabled();
        def.userData = old.GetUserData();
        b2Body* made = fresh->CreateBody(&def);
        shapes.clear();
        for (b2Fixture* f = old.GetFixtureList(); f; f = f->GetNext()) shapes.push_back(f);
        for (auto f = shapes.rbegin(); f != shapes.rend(); ++f) {
            b2Fixture& of = **f;
            b2FixtureDef fd;
            fd.shape = of.GetShape();
            fd.userData = of.GetUserData();
            fd.friction = of.GetFriction();
            fd.restitution = of.GetRestitution();
            fd.restitutionThreshold = of.GetRestitutionThreshold();
            fd.density = of.GetDensity();
            fd.isSensor = of.IsSensor();
            fd.filter = of.GetFilterData();
            shapeMap.emplace_back(&of, made->CreateFixture(&fd));
            Collider2D* c = WorldCallbacks::ColliderOf(&of);
            if (std::find(moved.begin(), moved.end(), c) == moved.end()) moved.push_back(c);
        }
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(old.GetUserData().pointer)) {
            rb->body_ = made;
            for (Collider2D* c : rb->colliders_)
                if (c->body_ == &old) c->body_ = made;
        } else {
            Collider2D* c = WorldCallbacks::ColliderOf(old.GetFixtureList());
            c->ownBody_ = made;
            c->body_ = made;
        }
    }
    std::sort(shapeMap.begin(), shapeMap.end());
    for (Collider2D* c : moved)
        for (b2Fixture*& f : c->fixtures_)
            f = std::lower_bound(shapeMap.begin(), shapeMap.end(),
                                 std::make_pair(static_cast<const b2Fixture*>(f),
                                                static_cast<b2Fixture*>(nullptr)))
                    ->second;

    world_ = std::move(fresh);  // the old world goes with everything still on it
    anchorBody_ = nullptr;
    movedProxies_ = 0;
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
    namedShapesChanged();
    markJointsDirty();
    ++replacements_;
    return true;
}

void PhysicsWorld::OnObjectsGoing(const std::vector<GameObject*>& objs) {
    if (replaceWorldWithout(objs)) return;
    // Emptying a long move buffer finds the pairs of every shape in it, and when the going
    // objects' shapes fill it (a world loaded while paused, cleared again), those pairs are
    // made only to be removed with them. So the going bodies are first moved apart, each
    // on its own below everything else, where their pairs cost nothing to find; the buffer
    // is then emptied once, making only the pairs of what stays, and the bodies go with
    // nothing to scan. No step or query runs in between.
    if (movedProxies_ < kLongMoveBuffer) return;
    std::vector<b2Body*> going;
    std::vector<GameObject*> stack(objs.begin(), objs.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o || o->destroyed()) continue;
        for (const auto& comp : o->components()) {
            if (!comp->alive()) continue;
            if (auto* rb = ComponentAs<Rigidbody2D>(*comp); rb && rb->body_)
                going.push_back(rb->body_);
            else if (auto* c = ComponentAs<Collider2D>(*comp); c && c->ownBody_)
                going.push_back(c->ownBody_);
        }
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    std::sort(going.begin(), going.end());
    going.erase(std::unique(going.begin(), going.end()), going.end());
    if (going.empty()) return;
    const auto boundsOf = [](const b2Body& b, b2AABB& box) {
        bool any = false;
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext())
            for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                const b2AABB& a = f->GetAABB(i);
                if (!any) box = a;
                box.Combine(a);
                any = true;
            }
        return any && box.IsValid();
    };
    float bottom = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        b2AABB box;
        box.lowerBound.SetZero();
        box.upperBound.SetZero();
        if (boundsOf(*b, box)) bottom = std::min(bottom, box.lowerBound.y);
    }
    // Far below the lowest shape, side by side with gaps wider than the broad phase's margin.
    const float top = bottom - 1000.f;
    constexpr float kGap = 1.f;
    float x = 0;
    for (b2Body* b : going) {
        b2AABB box;
        box.lowerBound.SetZero();
        box.upperBound.SetZero();
        if (!boundsOf(*b, box)) continue;
        const b2Vec2 shift(x - box.lowerBound.x, top - box.upperBound.y);
        b->SetTransform(b->GetPosition() + shift, b->GetAngle());
        x += box.upperBound.x - box.lowerBound.x + kGap;
    }
    movedProxies_ = 0;
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
}

void PhysicsWorld::registerJoint(Joint2D& j) {
    if (std::find(joints_.begin(), joints_.end(), &j) == joints_.end()) joints_.push_back(&j);
}

void PhysicsWorld::unregisterJoint(Joint2D& j) {
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
}

void PhysicsWorld::buildJoints() {
    jointsDirty_ = false;
    for (Joint2D* j : joints_) j->build();
}

void PhysicsWorld::colliderFreed(Collider2D& c) {
    if (!events_.empty()) freed_.emplace_back(&c, c.id_);
    outlines_.erase(std::remove(outlines_.begin(), outlines_.end(), &c), outlines_.end());
}

// ---- The step ----------------------------------------------------------------------

void PhysicsWorld::OnFixedStep(float dt) {
    if (jointsDirty_) buildJoints();
    auto t0 = std::chrono::steady_clock::now();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    movedProxies_ = 0;  // a step leaves the move buffer empty
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++steps_;
    // Transforms first, so callbacks see where things are after this step.
    if (writeBack(dt)) sleepSettledIslands();
    dispatchEvents();
    dispatchTriggerStays();
}

bool PhysicsWorld::writeBack(float dt) {
    using Settle = Rigidbody2D::Settle;
    const bool rule = settle_.enabled;
    bool look = false;
    if (rule) {
        settleClock_ += dt;
        // A little slack so that a look every few whole steps does not slip by one step.
        look = settleClock_ >= settle_.window / Settle::kLooks - 1e-4f;
        if (look) {
            settleClock_ = 0;
            settleLook_ = (settleLook_ + 1) % Settle::kLooks;
        }
    }
    const float d2 = settle_.distance * settle_.distance;
    const float turn = DegToRad(settle_.angleDeg);
    const float fast2 = settle_.fastSpeed * settle_.fastSpeed;
    const float spin = DegToRad(settle_.fastTurnDeg);
    bool anyStill = false;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody) continue;
        auto* rb = reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
        if (!rb) continue;
        Settle& s = rb->settle_;
        if (!b->IsAwake()) {
            s.asleep = true;
            continue;
        }
        rb->writeBack();
        if (!rule) continue;
        if (s.asleep) {
            s.asleep = false;
            s.fresh = true;
        }
        // Between looks only the speed is watched: a ball bouncing in time with the looks is
        // where it was at each of them, but never slow.
        if (b->GetLinearVelocity().LengthSquared() > fast2 ||
            std::fabs(b->GetAngularVelocity()) > spin)
            s.fastNow = true;
        if (!look) continue;
        if (s.fresh) {
            s.looks = 0;
            s.fresh = false;
            s.fastNow = false;
        }
        // Overlapping windows, one ending at each look, so that a pile quiet for a second
        // between two slips is seen quiet. Still means: near where it was at every look of
        // the last whole window (a swing that comes back once a window is not still), and
        // never fast in it.
        const Vector2 p = FromB2(b->GetPosition());
        const float a = b->GetAngle();
        const int k = settleLook_;
        s.fast[k] = s.fastNow;
        s.fastNow = false;
        bool still = s.looks == Settle::kLooks;
        for (int i = 0; still && i < Settle::kLooks; ++i)
            still = !s.fast[i] && (p - s.at[i]).sqrMagnitude() <= d2 &&
                    std::fabs(a - s.angle[i]) <= turn;
        s.still = still;
        anyStill = anyStill || still;
        s.at[k] = p;
        s.angle[k] = a;
        if (s.looks < Settle::kLooks) ++s.looks;
    }
    return anyStill;
}

void PhysicsWorld::sleepSettledIslands() {
    // Each flood of an island gets its own number; meeting a body that an earlier flood of
    // this pass reached means that island already failed (a settled one would have been put
    // to sleep and could not border another).
    const std::uint64_t passStart = settleVisit_;
    for (b2Body* seed = world_->GetBodyList(); seed; seed = seed->GetNext()) {
        if (seed->GetType() == b2_staticBody || !seed->IsAwake() || !seed->IsEnabled()) continue;
        auto* srb = reinterpret_cast<Rigidbody2D*>(seed->GetUserData().pointer);
        if (!srb || srb->settle_.visit > passStart || !srb->settle_.still) continue;
        const std::uint64_t flood = ++settleVisit_;
        bool settled = true;
        auto join = [&](b2Body* o) {
            if (o->GetType() == b2_staticBody || !o->IsEnabled()) return;  // islands stop here
            auto* rb = reinterpret_cast<Rigidbody2D*>(o->GetUserData().pointer);
            if (!rb) {
                settled = false;
                return;
            }
            Rigidbody2D::Settle& s = rb->settle_;
            if (s.visit == flood) return;
            if (s.visit > passStart || (o->IsAwake() && (!s.still || !o->IsSleepingAllowed()))) {
                settled = false;
                return;
            }
            s.visit = flood;
            settleStack_.push_back(o);
        };
        settleStack_.clear();
        settleIsland_.clear();
        join(seed);
        while (settled && !settleStack_.empty()) {
            b2Body* b = settleStack_.back();
            settleStack_.pop_back();
            settleIsland_.push_back(b);
            for (b2ContactEdge* e = b->GetContactList(); e && settled; e = e->next) {
                b2Contact* c = e->contact;
                if (!c->IsTouching() || !c->IsEnabled() || c->GetFixtureA()->IsSensor() ||
                    c->GetFixtureB()->IsSensor())
                    continue;
                join(e->other);
            }
            for (b2JointEdge* j = b->GetJointList(); j && settled; j = j->next) join(j->other);
        }
        if (!settled) continue;
        for (b2Body* b : settleIsland_) {
            b->SetAwake(false);
            reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer)->settle_.asleep = true;
        }
    }
}

void PhysicsWorld::dispatchEvents() {
    if (!freed_.empty()) {
        // Events recorded while an object was destroyed between steps may name colliders
        // whose memory has gone since; the id tells a reused address apart.
        std::sort(freed_.begin(), freed_.end());
        auto gone = [&](const Collider2D* c, std::uint32_t id) {
            return std::binary_search(freed_.begin(), freed_.end(), std::make_pair(c, id));
        };
        events_.erase(
            std::remove_if(events_.begin(), events_.end(),
                           [&](const Event& e) { return gone(e.a, e.idA) || gone(e.b, e.idB); }),
            events_.end());
        freed_.clear();
    }
    if (events_.empty()) return;
    dispatching_ = true;
    // Callbacks may destroy objects, which appends the contacts that end to the queue; they
    // are delivered in this same pass.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event e = events_[i];
        deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

void PhysicsWorld::deliver(const Event& e) {
    Collider2D& a = *e.a;
    Collider2D& b = *e.b;
    switch (e.kind) {
        case EventKind::CollisionEnter:
            if (!live(a) || !live(b)) return;
            sendCollision(a, b, e, true, true);
            if (!live(a) || !live(b)) return;
            sendCollision(b, a, e, false, true);
            break;
        case EventKind::CollisionExit:
            // The other side may be gone already: the end of a contact still reaches the
            // side that remains.
            if (live(a)) sendCollision(a, b, e, true, false);
            if (live(b)) sendCollision(b, a, e, false, false);
            break;
        case EventKind::TriggerEnter:
            if (!live(a) || !live(b)) return;
            forEachReceiver(a, Component::kUnheardTriggerEnter,
                            [&](Component& c) { c.OnTriggerEnter2D(b); });
            if (!live(a) || !live(b)) return;
            forEachReceiver(b, Component::kUnheardTriggerEnter,
                            [&](Component& c) { c.OnTriggerEnter2D(a); });
            break;
    }
}

void PhysicsWorld::sendCollision(Collider2D& self, Collider2D& other, const Event& e, bool selfIsA,
                                 bool enter) {
    Collision2D& col = collision_;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.attachedRb_;
    col.otherRigidbody = self.attachedRb_;
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
    col.contacts.clear();
    if (enter) {
        // Box2D's normal points from A to B; the receiver's points from the other side
        // towards itself.
        Vector2 n = selfIsA ? -e.normal : e.normal;
        for (int i = 0; i < e.pointCount; ++i)
            col.contacts.push_back({e.points[i], n, e.separations[i]});
    }
    col.contactCount = static_cast<int>(col.contacts.size());
    col.relativeVelocity = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
    if (enter)
        forEachReceiver(self, Component::kUnheardEnter,
                        [&](Component& c) { c.OnCollisionEnter2D(col); });
    else
        forEachReceiver(self, Component::kUnheardExit,
                        [&](Component& c) { c.OnCollisionExit2D(col); });
}

void PhysicsWorld::dispatchTriggerStays() {
    if (triggerPairs_.empty()) return;
    // A callback may end overlaps (destroying things); walk a copy. Nothing is freed before
    // the end of the frame, so the copy's pointers stay valid.
    triggerScratch_.assign(triggerPairs_.begin(), triggerPairs_.end());
    for (const TriggerPair& p : triggerScratch_) {
        if (!live(*p.a) || !live(*p.b)) continue;
        forEachReceiver(*p.a, Component::kUnheardTriggerStay,
                        [&](Component& c) { c.OnTriggerStay2D(*p.b); });
        if (!live(*p.a) || !live(*p.b)) continue;
        forEachReceiver(*p.b, Component::kUnheardTriggerStay,
                        [&](Component& c) { c.OnTriggerStay2D(*p.a); });
    }
}

void PhysicsWorld::OnActiveChanged(GameObject& obj) {
    std::vector<Rigidbody2D*> bodies;
    std::vector<Collider2D*> colliders;
    std::vector<GameObject*> stack{&obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed()) continue;
        for (auto* rb : o->GetComponents<Rigidbody2D>()) bodies.push_back(rb);
        for (auto* c : o->GetComponents<Collider2D>()) colliders.push_back(c);
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    for (Rigidbody2D* rb : bodies) rb->refresh();
    for (Collider2D* c : colliders) c->refresh();
    markJointsDirty();
}

// ---- Pointer presses ---------------------------------------------------------------

void PhysicsWorld::OnBeforeUpdate() {
    handlePointer();
}

void PhysicsWorld::handlePointer() {
    if (Input::GetMouseButtonDown(0)) {
        pressed_.clear();
        Vector3 w = Viewport::ScreenToWorld(Input::mousePosition());
        if (Collider2D* c = OverlapPoint({w.x, w.y}, Physics2D::DefaultRaycastLayers)) {
            GameObject& go = c->gameObject();
            pressed_.push_back({&go, go.lifeToken()});
            Rigidbody2D* rb = c->attachedRigidbody();
            if (rb && &rb->gameObject() != &go)
                pressed_.push_back({&rb->gameObject(), rb->gameObject().lifeToken()});
            auto targets = pressed_;
            for (auto& p : targets)
                if (p.token->alive) forEachComponent(*p.obj, [](Component& k) { k.OnMouseDown(); });
        }
    }
    if (Input::GetMouseButtonUp(0) && !pressed_.empty()) {
        auto targets = std::move(pressed_);
        pressed_.clear();
        for (auto& p : targets)
            if (p.token->alive) forEachComponent(*p.obj, [](Component& k) { k.OnMouseUp(); });
    }
}

// ---- Queries -----------------------------------------------------------------------

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vector2 point, float radius,
                                                        int layerMask) const {
    std::vector<Collider2D*> out;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius)) return out;
    radius = std::max(radius, 0.f);
    const std::uint64_t mark = ++queryMark_;
    const b2Vec2 centre = ToB2(point);

    struct Query : b2QueryCallback {
        std::vector<Collider2D*>* out;
        std::vector<const b2Fixture*> testedChains;
        b2Vec2 centre;
        float radius;
        b2AABB box;
        int mask;
        std::uint64_t mark;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = WorldCallbacks::ColliderOf(f);
            if (!c || c->queryMark_ == mark || !live(*c) || !inMask(c->gameObject().layer, mask))
                return true;
            const b2Shape& s = *f->GetShape();
            const b2Transform& xf = f->GetBody()->GetTransform();
            const int children = s.GetChildCount();
            if (children > 1) {
                // A chain is reported once per segment near the box; test it only once.
                if (std::find(testedChains.begin(), testedChains.end(), f) != testedChains.end())
                    return true;
                testedChains.push_back(f);
            }
            for (int i = 0; i < children; ++i) {
                if (children > 1) {
                    b2AABB childBox;
                    s.ComputeAABB(&childBox, xf, i);
                    if (!b2TestOverlap(childBox, box)) continue;
                }
                if (circleTouches(s, i, xf, centre, radius)) {
                    c->queryMark_ = mark;
                    out->push_back(c);
                    break;
                }
            }
            return true;
        }
    } q;
    q.out = &out;
    q.centre = centre;
    q.radius = radius;
    q.box.lowerBound = centre - b2Vec2(radius, radius);
    q.box.upperBound = centre + b2Vec2(radius, radius);
    q.mask = layerMask;
    q.mark = mark;
    world_->QueryAABB(&q, q.box);

    // Outline colliders are solid inside although Box2D sees only their edges.
    for (Collider2D* c : outlines_)
        if (c->queryMark_ != mark && live(*c) && inMask(c->gameObject().layer, layerMask) &&
            c->OverlapPoint(point)) {
            c->queryMark_ = mark;
            out.push_back(c);
        }

    std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
        auto sa = a->gameObject().serial(), sb = b->gameObject().serial();
        return sa != sb ? sa < sb : a->id_ < b->id_;
    });
    return out;
}

namespace {

/// Where a circle stands to a box that holds a shape's core: 1 when the whole box lies in
/// the circle, -1 when the box lies wholly outside it, 0 when only the exact test can tell.
/// Both answers keep a margin well above the rounding of Box2D's distance routine.
int circleAgainstBox(const b2AABB& b, const b2Vec2& c, float r) {
    const float m = 1e-4f * (1.f + r + std::abs(c.x) + std::abs(c.y));
    const float nx = std::max({b.lowerBound.x - c.x, c.x - b.upperBound.x, 0.f});
    const float ny = std::max({b.lowerBound.y - c.y, c.y - b.upperBound.y, 0.f});
    const float out = r + m;
    if (nx * nx + ny * ny > out * out) return -1;
    const float fx = std::max(std::abs(b.lowerBound.x - c.x), std::abs(b.upperBound.x - c.x));
    const float fy = std::max(std::abs(b.lowerBound.y - c.y), std::abs(b.upperBound.y - c.y));
    const float in = r - m;
    if (in > 0 && fx * fx + fy * fy < in * in) return 1;
    return 0;
}

}  // namespace

bool PhysicsWorld::circleHits(const Collider2D& c, Vector2 point, float radius) {
    const b2Vec2 centre = ToB2(point);
    b2AABB box;
    box.lowerBound = centre - b2Vec2(radius, radius);
    box.upperBound = centre + b2Vec2(radius, radius);
    // The same tests as OverlapCircleAll, shape by shape: a shape the broad phase would not
    // report (its box misses the circle's) cannot pass the exact test either.
    for (const b2Fixture* f : c.fixtures_) {
        const b2Shape& s = *f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        const bool circle = s.GetType() == b2Shape::e_circle;
        for (int i = 0, n = s.GetChildCount(); i < n; ++i) {
            b2AABB childBox;
            s.ComputeAABB(&childBox, xf, i);
            if (!b2TestOverlap(childBox, box)) continue;
            // A circle's own test is as cheap as the box's; other shapes' cores lie inside
            // their boxes, so a box wholly in or out of the circle decides without the
            // distance routine.
            const int side = circle ? 0 : circleAgainstBox(childBox, centre, radius);
            if (side > 0) return true;
            if (side == 0 && circleTouches(s, i, xf, centre, radius)) return true;
        }
    }
    return c.registeredOutline_ && c.OverlapPoint(point);
}

struct PhysicsWorld::NamedGrid {
    /// The lists this grid stands for, and their storage and length when it was built.
    std::vector<const std::vector<GameObject*>*> lists;
    std::vector<std::pair<GameObject* const*, std::size_t>> listed;
    std::uint64_t step = 0, epoch = 0;
    bool built = false;

    /// The colliders that had shapes, in (object serial, collider id) order, each with the
    /// box around all its shapes.
    struct Entry {
        b2AABB box;
        /// Collider, object, attached body and the object's position.
        CircleHit hit;
        /// One shape of one child (not an outline), so the box is that shape's own.
        const b2Fixture* simple;
    };
    std::vector<Entry> entries;
    /// Cells of `cell` world units from `origin`, `cols` by `rows`; cellStart[k] ..
    /// cellStart[k + 1] index cellItems, the entries whose box overlaps cell k.
    b2Vec2 origin{0, 0};
    float cell = 1, inverse = 1;
    int cols = 0, rows = 0;
    std::vector<std::uint32_t> cellStart, cellItems;
    /// Entries too large (or too far out) for the cells: every query tests them.
    std::vector<std::uint32_t> wide;
    /// Per query: entries already tested, and those that hit (`hits` of them).
    std::vector<std::uint64_t> tested, found;
    std::size_t hits = 0;

    bool fresh(std::uint64_t s, std::uint64_t e) const {
        if (!built || step != s || epoch != e) return false;
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (lists[i] &&
                (listed[i].first != lists[i]->data() || listed[i].second != lists[i]->size()))
                return false;
        return true;
    }
    /// The cell column (or row) of world coordinate v, clamped to [-1, n].
    int index(float v, float o, int n) const {
        const float k = std::floor((v - o) * inverse);
        if (!(k >= 0)) return -1;
        if (k >= static_cast<float>(n)) return n;
        return static_cast<int>(k);
    }
};

PhysicsWorld::NamedGrid& PhysicsWorld::namedGrid(
    std::initializer_list<const std::vector<GameObject*>*> objects, float radius) const {
    NamedGrid* g = nullptr;
    for (auto& known : namedGrids_)
        if (std::equal(known->lists.begin(), known->lists.end(), objects.begin(), objects.end())) {
            g = known.get();
            break;
        }
    if (!g) {
        g = namedGrids_.emplace_back(std::make_unique<NamedGrid>()).get();
        g->lists.assign(objects.begin(), objects.end());
    }
    if (!g->fresh(steps_, namedShapesEpoch_)) buildNamedGrid(*g, radius);
    return *g;
}

void PhysicsWorld::buildNamedGrid(NamedGrid& g, float radius) const {
    g.built = true;
    g.step = steps_;
    g.epoch = namedShapesEpoch_;
    g.listed.clear();
    for (auto* list : g.lists)
        g.listed.emplace_back(list ? list->data() : nullptr, list ? list->size() : 0);

    // Every collider of the listed objects that has shapes in this world, once. Whether
    // its object is live and on a queried layer is asked at each query, as it may change
    // without moving a shape.
    struct Keyed {
        std::uint64_t serial;
        std::uint32_t id;
        NamedGrid::Entry entry;
    };
    std::vector<Keyed> keyed;
    const std::uint64_t mark = ++queryMark_;
    for (auto* list : g.lists) {
        if (!list) continue;
        for (GameObject* o : *list) {
            if (!o->alive()) continue;
            for (auto& comp : o->components()) {
                Collider2D* c = ComponentAs<Collider2D>(*comp);
                if (!c || !c->alive() || c->queryMark_ == mark || c->world_ != this) continue;
                c->queryMark_ = mark;
                if (c->fixtures_.empty()) continue;
                c->namedGridded_ = true;
                b2AABB box;
                box.lowerBound.SetZero();
                box.upperBound.SetZero();
                bool first = true;
                int children = 0;
                for (const b2Fixture* f : c->fixtures_) {
                    const b2Shape& s = *f->GetShape();
                    const b2Transform& xf = f->GetBody()->GetTransform();
                    for (int i = 0, n = s.GetChildCount(); i < n; ++i) {
                        b2AABB childBox;
                        s.ComputeAABB(&childBox, xf, i);
                        if (first)
                            box = childBox;
                        else
                            box.Combine(childBox);
                        first = false;
                        ++children;
                    }
                }
                if (first) continue;
                keyed.push_back(
                    {o->serial(),
                     c->id_,
                     {box,
                      {c, o, c->attachedRigidbody(), o->transform().position()},
                      children == 1 && !c->registeredOutline_ ? c->fixtures_.front() : nullptr}});
            }
        }
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return a.serial != b.serial ? a.serial < b.serial : a.id < b.id;
    });
    const std::size_t n = keyed.size();
    g.entries.resize(n);
    for (std::size_t i = 0; i < n; ++i) g.entries[i] = keyed[i].entry;
    const std::size_t words = (n + 63) / 64;
    g.tested.assign(words, 0);
    g.found.assign(words, 0);
    g.wide.clear();

    // The cells span the finite boxes (Box2D's valid ones); any other is tested always.
    double lx = 0, ly = 0, hx = 0, hy = 0, extent = 0;
    std::size_t boxed = 0;
    for (const auto& e : g.entries) {
        if (!e.box.IsValid()) continue;
        const b2AABB& b = e.box;
        if (boxed == 0) {
            lx = b.lowerBound.x, ly = b.lowerBound.y, hx = b.upperBound.x, hy = b.upperBound.y;
        } else {
            lx = std::min<double>(lx, b.lowerBound.x), ly = std::min<double>(ly, b.lowerBound.y);
            hx = std::max<double>(hx, b.upperBound.x), hy = std::max<double>(hy, b.upperBound.y);
        }
        extent += std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y);
        ++boxed;
    }
    // About two cells per query radius, yet no smaller than twice the average box, so that
    // most boxes lie in one or two cells, and never many more cells than entries.
    double cell = std::max({radius * 0.5, boxed ? 2 * extent / boxed : 0.0, 1e-3});
    const double cap = 2.0 * static_cast<double>(boxed) + 16;
    double cols = 1, rows = 1;
    for (;;) {
        cols = std::floor((hx - lx) / cell) + 1;
        rows = std::floor((hy - ly) / cell) + 1;
        if (cols * rows <= cap) break;
        cell *= std::max(1.1, std::sqrt(cols * rows / cap));
    }
    g.origin = b2Vec2(static_cast<float>(lx), static_cast<float>(ly));
    g.cell = static_cast<float>(cell);
    g.inverse = static_cast<float>(1.0 / cell);
    g.cols = static_cast<int>(cols);
    g.rows = static_cast<int>(rows);
    const std::size_t cells = static_cast<std::size_t>(g.cols) * static_cast<std::size_t>(g.rows);

    // Counting pass, then the items of each cell in entry order.
    constexpr int kMostCells = 4;
    struct Span {
        int x0, x1, y0, y1;
    };
    std::vector<Span> spans(n);
    g.cellStart.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const b2AABB& b = g.entries[i].box;
        Span& sp = spans[i];
        sp = {0, -1, 0, -1};
        if (!b.IsValid()) {
            g.wide.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        sp.x0 = std::clamp(g.index(b.lowerBound.x, g.origin.x, g.cols), 0, g.cols - 1);
        sp.x1 = std::clamp(g.index(b.upperBound.x, g.origin.x, g.cols), 0, g.cols - 1);
        sp.y0 = std::clamp(g.index(b.lowerBound.y, g.origin.y, g.rows), 0, g.rows - 1);
        sp.y1 = std::clamp(g.index(b.upperBound.y, g.origin.y, g.rows), 0, g.rows - 1);
        if ((sp.x1 - sp.x0 + 1) * (sp.y1 - sp.y0 + 1) > kMostCells) {
            g.wide.push_back(static_cast<std::uint32_t>(i));
            sp = {0, -1, 0, -1};
            continue;
        }
        for (int y = sp.y0; y <= sp.y1; ++y)
            for (int x = sp.x0; x <= sp.x1; ++x)
                ++g.cellStart[static_cast<std::size_t>(y) * g.cols + x + 1];
    }
    for (std::size_t k = 0; k < cells; ++k) g.cellStart[k + 1] += g.cellStart[k];
    g.cellItems.resize(g.cellStart[cells]);
    std::vector<std::uint32_t> fill(g.cellStart.begin(), g.cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const Span& sp = spans[i];
        for (int y = sp.y0; y <= sp.y1; ++y)
            for (int x = sp.x0; x <= sp.x1; ++x)
                g.cellItems[fill[static_cast<std::size_t>(y) * g.cols + x]++] =
                    static_cast<std::uint32_t>(i);
    }
}

PhysicsWorld::NamedGrid* PhysicsWorld::findAmong(
    Vector2 point, float radius, int layerMask,
    std::initializer_list<const std::vector<GameObject*>*> objects) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius))
        return nullptr;
    bool any = false;
    for (auto* list : objects) any = any || (list && !list->empty());
    if (!any) return nullptr;
    radius = std::max(radius, 0.f);
    NamedGrid& g = namedGrid(objects, radius);
    if (g.entries.empty()) return nullptr;

    const b2Vec2 centre = ToB2(point);
    b2AABB box;
    box.lowerBound = centre - b2Vec2(radius, radius);
    box.upperBound = centre + b2Vec2(radius, radius);
    std::fill(g.tested.begin(), g.tested.end(), 0);
    std::fill(g.found.begin(), g.found.end(), 0);
    g.hits = 0;
    auto consider = [&](std::uint32_t i) {
        const NamedGrid::Entry& e = g.entries[i];
        // The entry's box holds all its shapes as they stand: wholly outside the circle it
        // decides at once, and wholly inside it does so for a collider of one plain shape.
        const int side = circleAgainstBox(e.box, centre, radius);
        if (side < 0) return;
        const Collider2D& c = *e.hit.collider;
        const GameObject& o = *e.hit.object;
        if (!c.alive() || !live(o) || !inMask(o.layer, layerMask)) return;
        // A single shape needs only its own exact test, as circleHits would make it.
        const bool hit =
            !e.simple  ? circleHits(c, point, radius)
            : side > 0 ? true
                       : b2TestOverlap(e.box, box) &&
                             circleTouches(*e.simple->GetShape(), 0,
                                           e.simple->GetBody()->GetTransform(), centre, radius);
        if (hit) {
            g.found[i >> 6] |= std::uint64_t{1} << (i & 63);
            ++g.hits;
        }
    };
    const int x0 = std::max(g.index(box.lowerBound.x, g.origin.x, g.cols), 0);
    const int x1 = std::min(g.index(box.upperBound.x, g.origin.x, g.cols), g.cols - 1);
    const int y0 = std::max(g.index(box.lowerBound.y, g.origin.y, g.rows), 0);
    const int y1 = std::min(g.index(box.upperBound.y, g.origin.y, g.rows), g.rows - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t k = static_cast<std::size_t>(y) * g.cols + x;
            const std::uint32_t end = g.cellStart[k + 1];
            for (std::uint32_t j = g.cellStart[k]; j < end; ++j) {
                const std::uint32_t i = g.cellItems[j];
                std::uint64_t& word = g.tested[i >> 6];
                const std::uint64_t bit = std::uint64_t{1} << (i & 63);
                if (word & bit) continue;
                word |= bit;
                consider(i);
            }
        }
    for (std::uint32_t i : g.wide) consider(i);
    return &g;
}

namespace {
/// Calls `fn` on each entry the last query found, in entry order: (serial, id), the order
/// the queries promise.
template <class Grid, class F>
void eachFound(const Grid& g, F&& fn) {
    for (std::size_t w = 0; w < g.found.size(); ++w)
        for (std::uint64_t bits = g.found[w]; bits; bits &= bits - 1)
            fn(g.entries[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
}
}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAmong(
    Vector2 point, float radius, int layerMask,
    std::initializer_list<const std::vector<GameObject*>*> objects) const {
    std::vector<Collider2D*> out;
    const NamedGrid* g = findAmong(point, radius, layerMask, objects);
    if (!g) return out;
    out.reserve(g->hits);
    eachFound(*g, [&](const NamedGrid::Entry& e) { out.push_back(e.hit.collider); });
    return out;
}

std::vector<CircleHit> PhysicsWorld::OverlapCircleAmongHits(
    Vector2 point, float radius, int layerMask,
    std::initializer_list<const std::vector<GameObject*>*> objects) const {
    std::vector<CircleHit> out;
    const NamedGrid* g = findAmong(point, radius, layerMask, objects);
    if (!g) return out;
    out.reserve(g->hits);
    eachFound(*g, [&](const NamedGrid::Entry& e) { out.push_back(e.hit); });
    return out;
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, int layerMask) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
    const b2Vec2 p = ToB2(point);
    Collider2D* best = nullptr;
    auto consider = [&](Collider2D* c) {
        if (!c || !live(*c) || !inMask(c->gameObject().layer, layerMask)) return;
        if (!best) {
            best = c;
            return;
        }
        // Nearer the camera (smaller z) first, then the newer object, which draws on top.
        float zc = c->transform().position().z, zb = best->transform().position().z;
        if (zc < zb || (zc == zb && c->gameObject().serial() > best->gameObject().serial()))
            best = c;
    };
    struct Query : b2QueryCallback {
        b2Vec2 p;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) hits.push_back(WorldCallbacks::ColliderOf(f));
            return true;
        }
    } q;
    q.p = p;
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
    for (Collider2D* c : q.hits) consider(c);
    for (Collider2D* c : outlines_)
        if (c->OverlapPoint(point)) consider(c);
    return best;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b != anchorBody_) ++n;
    return n;
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsAwake()) ++n;
    return n;
}

int PhysicsWorld::jointCount() const {
    return world_->GetJointCount();
}

}  // namespace kestrel
