/*
 * Reduces Box2D's fixture contacts to one record per collider pair. A contact with a sensor
 * fixture is kept in a counted list of trigger pairs; a solid one becomes an enter or exit event,
 * counted first when either collider has several proxies. Events are queued on the world, and each
 * fixture's user data leads back to its collider.
 */
#include "platform/physics/detail/WorldCallbacks.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Joint2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/B2Math.h"
#include "platform/physics/detail/PhysicsSettings.h"

namespace kestrel::detail {

namespace {

std::uint64_t pairKey(std::uint32_t ia, std::uint32_t ib) {
    // Sorting the ids gives both orders of a pair one key: (7, 3) and (3, 7) both put 3 in the
    // high half and 7 in the low half.
    if (ia > ib) std::swap(ia, ib);
    return (static_cast<std::uint64_t>(ia) << 32) | ib;
}

}  // namespace

// Called inside b2World::Step: only records what happened.
void WorldCallbacks::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    if (fa->IsSensor() || fb->IsSensor()) {
        auto& pairs = world_.triggerPairs_;
        for (auto& p : pairs)
            if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
                // Further fixture contacts of a known pair only raise its count, so one enter
                // event covers the whole overlap.
                ++p.count;
                return;
            }
        pairs.push_back({a, b, 1});
        PhysicsWorld::Event e{};
        e.kind = PhysicsWorld::EventKind::TriggerEnter;
        e.a = a;
        e.b = b;
        e.idA = a->id_;
        e.idB = b->id_;
        world_.events_.push_back(e);
        return;
    }
    // A collider of several pieces (or a chain) touches another through several Box2D
    // contacts; the game sees one contact per collider pair.
    if (a->multiProxy_ || b->multiProxy_) {
        // The count before the increment is tested: the first contact sees 0 and goes on to queue
        // the event, a second sees 1 and stops.
        if (world_.pairCounts_[pairKey(a->id_, b->id_)]++ > 0) return;
    }
    PhysicsWorld::Event e{};
    e.kind = PhysicsWorld::EventKind::CollisionEnter;
    e.a = a;
    e.b = b;
    e.idA = a->id_;
    e.idB = b->id_;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = std::min(contact->GetManifold()->pointCount, 2);
    e.pointCount = static_cast<std::uint8_t>(n);
    e.normal = FromB2(wm.normal);
    for (int i = 0; i < n; ++i) {
        e.points[i] = FromB2(wm.points[i]);
        e.separations[i] = wm.separations[i];
    }
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    // The velocity of B relative to A is taken at the first contact point, so spin counts too.
    // Without a point, B's centre of mass serves instead.
    b2Vec2 at = n > 0 ? wm.points[0] : bb->GetWorldCenter();
    e.relativeVelocity =
        FromB2(bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at));
    world_.events_.push_back(e);
}

// Called inside Step, and outside it when fixtures or bodies are removed.
void WorldCallbacks::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return;
    if (fa->IsSensor() || fb->IsSensor()) {
        auto& pairs = world_.triggerPairs_;
        for (size_t i = 0; i < pairs.size(); ++i) {
            auto& p = pairs[i];
            if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) {
                if (--p.count == 0) pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
        return;
    }
    if (a->multiProxy_ || b->multiProxy_) {
        auto it = world_.pairCounts_.find(pairKey(a->id_, b->id_));
        // No count means no open contact for this pair, so there is no exit to report.
        if (it == world_.pairCounts_.end()) return;
        if (--it->second > 0) return;
        world_.pairCounts_.erase(it);
    }
    PhysicsWorld::Event e{};
    e.kind = PhysicsWorld::EventKind::CollisionExit;
    e.a = a;
    e.b = b;
    e.idA = a->id_;
    e.idB = b->id_;
    world_.events_.push_back(e);
}

// Takes the place of Box2D's category and mask test. Fixtures without a collider are not filtered.
bool WorldCallbacks::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    return PhysicsSettings::Collide(a->gameObject().layer, b->gameObject().layer);
}

void WorldCallbacks::SayGoodbye(b2Joint* joint) {
    if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->jointLost();
}

// Box2D is about to free the fixture, so the collider must drop its pointer.
void WorldCallbacks::SayGoodbye(b2Fixture* fixture) {
    if (Collider2D* c = ColliderOf(fixture)) {
        auto& fs = c->fixtures_;
        fs.erase(std::remove(fs.begin(), fs.end(), fixture), fs.end());
    }
}

}  // namespace kestrel::detail
