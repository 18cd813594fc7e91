/*
 * Keeps a collider's Box2D fixtures in step with its game object. refresh picks the body that
 * carries them, that of a Rigidbody2D on the object or its parents or else a static body of the
 * collider's own, and moves the fixtures when that choice changes; rebuild remakes them on the
 * current body. Awake, destruction, property setters and transform changes lead to one of these
 * two. The queries at the end read the live fixtures and contacts.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/detail/B2Math.h"
#include "platform/physics/detail/ShapeBuilder.h"
#include "platform/physics/detail/WorldCallbacks.h"

namespace kestrel {

using detail::FromB2;
using detail::ToB2;

namespace {
std::uint32_t gNextColliderId = 1;

// Tolerance for rounding in relativePose: a child moving rigidly with its body gets nearly the
// same pose each time, and an exact comparison would rebuild its fixtures for tiny errors.
bool poseDiffers(float a, float b) {
    return std::fabs(a - b) > 1e-5f;
}
}  // namespace

Collider2D::Collider2D() : id_(gNextColliderId++) {}

// World, body and fixtures are not copied, as they belong to the original; the copy gets its own
// id and builds its fixtures from its own Awake.
Collider2D::Collider2D(const Collider2D& o)
    : Component(o),
      friction(o.friction),
      bounciness(o.bounciness),
      isTrigger_(o.isTrigger_),
      offset_(o.offset_),
      id_(gNextColliderId++) {}

Collider2D::~Collider2D() {
    if (!world_ || world_->scene().tearingDown()) return;
    // Normally OnDestroy has taken everything away already; this covers a collider whose
    // component was dropped without it.
    destroyFixtures();
    destroyOwnBody();
    if (attachedRb_) {
        auto& list = attachedRb_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        attachedRb_ = nullptr;
    }
    gameObject().transform().RemoveObserver(this);
    world_->colliderFreed(*this);
    world_->namedShapesChanged();
}

void Collider2D::Awake() {
    awake_ = true;
    // Both awake_ and world_ must be set before refresh, which returns without a world and treats
    // a collider that is not awake as unwanted.
    world_ = &gameObject().scene().GetOrAddSystem<PhysicsWorld>();
    refresh();
}

void Collider2D::OnDestroy() {
    if (!world_ || world_->scene().tearingDown()) return;
    // When the body goes away in this same destruction, Box2D removes the shapes with it;
    // removing them one by one first would only cost time.
    if (attachedRb_ && body_ && body_ == attachedRb_->body_ &&
        attachedRb_->gameObject().destroyed()) {
        forgetFixtures();
        body_ = nullptr;
    }
    refresh();
}

// Tells whether the collider should take part in physics now. Once this turns false, the next
// refresh removes the fixtures, the own body and the attachment.
bool Collider2D::wanted() const {
    const GameObject& go = gameObject();
    return awake_ && alive() && !go.destroyed() && !go.isTemplate() && go.activeInHierarchy();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Kept up to date while the collider takes part; otherwise looked up.
    if (awake_ && wanted()) return attachedRb_ && attachedRb_->alive() ? attachedRb_ : nullptr;
    return gameObject().GetComponentInParent<Rigidbody2D>();
}

// Works out which body the collider belongs on and changes only what differs, so it can be called
// again at no great cost. For an unwanted collider rb is null and own is false, which clears
// everything.
void Collider2D::refresh() {
    if (!world_ || world_->scene().tearingDown()) return;
    const bool want = wanted();
    Rigidbody2D* rb = want ? gameObject().GetComponentInParent<Rigidbody2D>() : nullptr;
    const bool own = want && !rb;
    b2Body* rbBody = rb ? rb->body_ : nullptr;
    // Comparing body_ as well catches a Rigidbody2D whose b2Body has changed while the component
    // stayed the same.
    const bool same =
        rb == attachedRb_ && own == (ownBody_ != nullptr) && body_ == (own ? ownBody_ : rbBody);
    if (!same) {
        // This must come before body_ is cleared, because DestroyFixture has to be called on the
        // body that holds the fixtures.
        destroyFixtures();
        body_ = nullptr;
        if (ownBody_ && !own) destroyOwnBody();
        if (attachedRb_ != rb) {
            Rigidbody2D* old = attachedRb_;
            attachedRb_ = rb;
            if (old) old->detach(*this);
            if (rb) rb->attach(*this);
        }
        if (own && !ownBody_) {
            Transform& t = transform();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(t.position().xy());
            def.angle = detail::DegToRad(t.angle());
            ownBody_ = world_->world().CreateBody(&def);
        }
        body_ = own ? ownBody_ : rbBody;
    }
    // The list is empty after a change of body, but also when an earlier build left out every
    // shape; that build is then tried again.
    if (body_ && fixtures_.empty()) buildFixtures();
    if (want)
        transform().AddObserver(this);
    else
        transform().RemoveObserver(this);
}

// Remakes the fixtures on the same body after a change of shape, trigger flag, offset or scale.
// Without a body it goes through refresh, which may find or create one.
void Collider2D::rebuild() {
    if (!awake_ || !world_ || world_->scene().tearingDown()) return;
    if (body_) {
        destroyFixtures();
        buildFixtures();
    } else {
        refresh();
    }
}

Collider2D::RelativePose Collider2D::relativePose() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    RelativePose p;
    p.sx = s.x;
    p.sy = s.y;
    // On its own static body, or on the body of its own object, the collider sits at the
    // body's origin; only children of a body object have an offset.
    if (!body_ || body_ == ownBody_ || !attachedRb_ || &attachedRb_->gameObject() == &gameObject())
        return p;
    Vector3 wp = t.position();
    b2Vec2 bp = body_->GetPosition();
    float ba = body_->GetAngle();
    float c = std::cos(ba), sn = std::sin(ba);
    float dx = wp.x - bp.x, dy = wp.y - bp.y;
    // Turns the world offset back by the body's angle. With the body at (1, 0) turned by 90
    // degrees and the child at (1, 2), dx = 0 and dy = 2 give x = 2, y = 0.
    p.x = c * dx + sn * dy;
    p.y = -sn * dx + c * dy;
    p.angle = detail::DegToRad(t.angle()) - ba;
    return p;
}

// Expects fixtures_ to be empty: refresh checks this and rebuild destroys the old ones first. The
// pose used is kept in builtPose_ so that OnTransformChanged can detect a child that moved against
// its body.
void Collider2D::buildFixtures() {
    if (!body_) return;
    builtPose_ = relativePose();
    detail::ShapeBuilder::Pose pose;
    pose.t = {builtPose_.x, builtPose_.y};
    pose.angle = builtPose_.angle;
    pose.scale = {builtPose_.sx, builtPose_.sy};
    detail::ShapeBuilder out(*this, *body_, pose, isTrigger_, fixtures_);
    buildShapes(out);
    multiProxy_ = out.proxies() > 1;
    world_->proxiesMoved(out.proxies());
    world_->namedShapesChanged();
    if (out.skipped() > 0) {
        // The flag limits the warning to one per run of degenerate builds; a build that skips
        // nothing arms it again.
        if (!degenerateLogged_)
            Log::Warningf(
                "{} on \"{}\": {} shape(s) left out because the object's scale or the "
                "collider's size makes them zero or degenerate; give both a non-zero size",
                typeName(), gameObject().name, out.skipped());
        degenerateLogged_ = true;
    } else {
        degenerateLogged_ = false;
    }
    // The world holds a raw pointer, entered once and only while there are fixtures. Both
    // forgetFixtures and destroyFixtures take it out again.
    if (isOutline() && !fixtures_.empty() && !registeredOutline_) {
        world_->outlines_.push_back(this);
        registeredOutline_ = true;
    }
    // Box2D derives a body's mass from its fixtures, so the Rigidbody2D applies its mass again
    // whenever they change.
    if (attachedRb_ && attachedRb_->body_ == body_) attachedRb_->applyMass();
}

// Drops the fixture pointers without calling DestroyFixture, for cases where Box2D frees the
// fixtures together with their body.
void Collider2D::forgetFixtures() {
    // The named grid keeps fixtures of its own colliders.
    if (namedGridded_ && !fixtures_.empty()) world_->namedShapesChanged();
    if (registeredOutline_) {
        auto& list = world_->outlines_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        registeredOutline_ = false;
    }
    fixtures_.clear();
}

void Collider2D::destroyFixtures() {
    if (namedGridded_ && !fixtures_.empty()) world_->namedShapesChanged();
    if (registeredOutline_) {
        auto& list = world_->outlines_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        registeredOutline_ = false;
    }
    if (fixtures_.empty()) return;
    if (body_) {
        // Box2D reports the end of touching contacts from here; the events wait for the
        // next dispatch.
        auto fixtures = std::move(fixtures_);
        // Emptied before the first DestroyFixture, so code reached from its contact callbacks
        // finds no pointers to freed fixtures.
        fixtures_.clear();
        world_->beforeProxiesGo();
        for (b2Fixture* f : fixtures) body_->DestroyFixture(f);
        if (attachedRb_ && attachedRb_->body_ == body_) attachedRb_->applyMass();
    }
    fixtures_.clear();
}

void Collider2D::destroyOwnBody() {
    if (!ownBody_) return;
    if (body_ == ownBody_) {
        // DestroyBody frees the fixtures too, so their pointers are dropped first.
        forgetFixtures();
        body_ = nullptr;
    }
    world_->beforeProxiesGo();
    world_->world().DestroyBody(ownBody_);
    ownBody_ = nullptr;
}

void Collider2D::OnTransformChanged(Transform& t, int changes) {
    // Without a body, plain movement has nothing to update; only a scale or parent change may
    // bring one.
    if (!body_ && !(changes & TransformObserver::Scale)) return;
    if (ownBody_) {
        Vector3 p = t.position();
        // The own static body follows the object directly, so moving or turning needs no new
        // fixtures.
        ownBody_->SetTransform(ToB2(p.xy()), detail::DegToRad(t.angle()));
        world_->proxiesMoved(static_cast<int>(fixtures_.size()));
        if (namedGridded_) world_->namedShapesChanged();
    }
    if (changes & TransformObserver::Scale) {
        // A scale change, or a new parent (which may bring another body).
        if (gameObject().GetComponentInParent<Rigidbody2D>() != attachedRb_ || !body_)
            refresh();
        else
            rebuild();
        return;
    }
    if (body_ && body_ != ownBody_) {
        // Moving together with the body leaves the relative pose as built. Only movement against
        // the body needs a rebuild, since a Box2D fixture cannot be shifted on its body.
        RelativePose p = relativePose();
        if (poseDiffers(p.x, builtPose_.x) || poseDiffers(p.y, builtPose_.y) ||
            poseDiffers(p.angle, builtPose_.angle))
            rebuild();
        else if (namedGridded_)
            world_->namedShapesChanged();  // the grid keeps the object's position, z too
    }
}

void Collider2D::setIsTrigger(bool on) {
    // A rebuild destroys the fixtures and ends their contacts, so setting the same value must not
    // cause one.
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    rebuild();
}

void Collider2D::setOffset(Vector2 o) {
    offset_ = o;
    rebuild();
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    // Box2D makes no contacts between fixtures of one body, so colliders sharing a body never
    // touch.
    if (!body_ || !other.body_ || body_ == other.body_) return false;
    for (const b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        if (ce->other != other.body_ || !ce->contact->IsTouching()) continue;
        // A body may carry several colliders, and either side can be fixture A, so both fixtures
        // are mapped back and both orders are tested.
        const Collider2D* a = detail::WorldCallbacks::ColliderOf(ce->contact->GetFixtureA());
        const Collider2D* b = detail::WorldCallbacks::ColliderOf(ce->contact->GetFixtureB());
        if ((a == this && b == &other) || (a == &other && b == this)) return true;
    }
    return false;
}

bool Collider2D::IsTouchingLayers(int layerMask) const {
    if (!body_) return false;
    for (const b2ContactEdge* ce = body_->GetContactList(); ce; ce = ce->next) {
        if (!ce->contact->IsTouching()) continue;
        const Collider2D* a = detail::WorldCallbacks::ColliderOf(ce->contact->GetFixtureA());
        const Collider2D* b = detail::WorldCallbacks::ColliderOf(ce->contact->GetFixtureB());
        // Stays null for a contact that belongs to another collider on the same body.
        const Collider2D* other = a == this ? b : (b == this ? a : nullptr);
        if (!other) continue;
        int layer = other->gameObject().layer;
        // Layer 3 tests the bit of value 8, so mask 12 matches layers 2 and 3. The range check
        // comes first because shifting by a negative count or by 32 is undefined.
        if (layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u))
            return true;
    }
    return false;
}

Bounds2D Collider2D::bounds() const {
    // With no fixtures the result is a box of zero size at the object's position; the infinite
    // start values below would give no usable box.
    if (fixtures_.empty() || !body_) return {transform().position().xy(), {0, 0}};
    const b2Transform& xf = body_->GetTransform();
    float inf = std::numeric_limits<float>::infinity();
    b2Vec2 lo(inf, inf), hi(-inf, -inf);
    // Widens lo and hi by one point with a margin r. A lone circle at world (2, 1) with radius 0.5
    // gives lo (1.5, 0.5) and hi (2.5, 1.5), so centre (2, 1) and extents (0.5, 0.5).
    auto take = [&](const b2Vec2& local, float r) {
        b2Vec2 p = b2Mul(xf, local);
        lo = b2Min(lo, b2Vec2(p.x - r, p.y - r));
        hi = b2Max(hi, b2Vec2(p.x + r, p.y + r));
    };
    for (const b2Fixture* f : fixtures_) {
        const b2Shape* s = f->GetShape();
        switch (s->GetType()) {
            case b2Shape::e_circle: {
                auto* c = static_cast<const b2CircleShape*>(s);
                take(c->m_p, c->m_radius);
                break;
            }
            case b2Shape::e_polygon: {
                auto* p = static_cast<const b2PolygonShape*>(s);
                // Polygons, edges and chains pass a margin of 0, which leaves Box2D's thin skin
                // out of the bounds.
                for (int i = 0; i < p->m_count; ++i) take(p->m_vertices[i], 0);
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<const b2EdgeShape*>(s);
                take(e->m_vertex1, 0);
                take(e->m_vertex2, 0);
                break;
            }
            case b2Shape::e_chain: {
                auto* ch = static_cast<const b2ChainShape*>(s);
                for (int i = 0; i < ch->m_count; ++i) take(ch->m_vertices[i], 0);
                break;
            }
            default:
                break;
        }
    }
    return Bounds2D::FromMinMax(FromB2(lo), FromB2(hi));
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    b2Vec2 p = ToB2(worldPoint);
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(p)) return true;
    // Box2D's edge and chain shapes have no inside and TestPoint is false for them, so an outline
    // tests the point itself, in the object's local space.
    if (isOutline() && !fixtures_.empty())
        return containsLocalPoint(transform().InverseTransformPoint(worldPoint));
    return false;
}

}  // namespace kestrel
