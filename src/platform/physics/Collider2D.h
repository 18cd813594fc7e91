#pragma once
/// Base of every collider. A collider attaches to the Rigidbody2D on its object or on the
/// nearest ancestor that has one (with its pose relative to that body); a collider with no
/// Rigidbody2D above it is static and sits on a static body of its own. Shapes follow the
/// object's world scale: a change of scale (or of a shape field) rebuilds them, and a zero
/// or degenerate size leaves the collider without shape (logged once) until it is fixed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Bounds2D.h"
#include "platform/physics/PhysicsProperty.h"

class b2Body;
class b2Fixture;

namespace kestrel {

class Rigidbody2D;
class PhysicsWorld;
namespace detail {
class ShapeBuilder;
class WorldCallbacks;
}  // namespace detail

class Collider2D : public Component, private TransformObserver {
  private:
    bool getIsTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    Vector2 getOffset() const { return offset_; }
    void setOffset(Vector2 o);

  public:
    ~Collider2D() override;
    Collider2D& operator=(const Collider2D&) = delete;

    /// A trigger detects overlaps (OnTriggerEnter2D / OnTriggerStay2D) but pushes nothing.
    PhysicsProperty<Collider2D, bool, &Collider2D::getIsTrigger, &Collider2D::setIsTrigger>
        isTrigger{this};
    /// Shift of the shape in the object's local space (scaled with the object).
    PhysicsProperty<Collider2D, Vector2, &Collider2D::getOffset, &Collider2D::setOffset> offset{
        this};
    /// Surface material, read when the shapes are built (set them before the collider
    /// joins the world, as templates do).
    float friction = 0.4f;
    /// 0: no bounce; 1: bounces back as high as it fell.
    float bounciness = 0.f;

    /// The body this collider is attached to: the Rigidbody2D on its object or on the nearest
    /// ancestor with one; nullptr when it is attached to no body.
    Rigidbody2D* attachedRigidbody() const;
    /// True while the physics world reports a touching contact (or a trigger overlap) between
    /// this collider and `other`, as of the last physics step.
    bool IsTouching(const Collider2D& other) const;
    /// True while this collider touches any collider on a layer in `layerMask`.
    bool IsTouchingLayers(int layerMask = ~0) const;
    /// World axis-aligned box around the collider's shapes; a zero box at the object's
    /// position when it has none.
    Bounds2D bounds() const;
    /// True when the world point lies inside one of the collider's shapes.
    bool OverlapPoint(Vector2 worldPoint) const;
    /// Number of physics shapes the collider has at the moment (0 while it takes part in
    /// nothing: template, inactive, degenerate scale, unsimulated body).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }

    void Awake() override;
    void OnDestroy() override;

  protected:
    Collider2D();
    Collider2D(const Collider2D& o);
    /// Rebuilds the shapes after a shape field changed.
    void rebuild();
    /// Emits the collider's shapes in its own local space (offset applied, before scale).
    virtual void buildShapes(detail::ShapeBuilder& out) const = 0;
    /// Solid-region test for colliders whose shapes are outlines (chain loops); the default
    /// says no.
    virtual bool containsLocalPoint(Vector2 /*local*/) const { return false; }
    /// True when the shapes are outlines of a solid region (see containsLocalPoint).
    virtual bool isOutline() const { return false; }
    /// A short name for log lines ("BoxCollider2D").
    virtual const char* typeName() const = 0;

  private:
    friend class Rigidbody2D;
    friend class PhysicsWorld;
    friend class detail::ShapeBuilder;
    friend class detail::WorldCallbacks;

    void OnTransformChanged(Transform& t, int changes) override;
    /// Attaches to the right body and builds shapes, or takes them away, so that the
    /// collider takes part exactly when it should.
    void refresh();
    void buildFixtures();
    /// Removes the shapes from the world.
    void destroyFixtures();
    /// Forgets the shapes without touching Box2D (their body is going away with them).
    void forgetFixtures();
    void destroyOwnBody();
    bool wanted() const;
    /// The collider's pose relative to its body: position, angle and world scale.
    struct RelativePose {
        float x = 0, y = 0, angle = 0, sx = 1, sy = 1;
    };
    RelativePose relativePose() const;

    bool isTrigger_ = false;
    Vector2 offset_;

    bool awake_ = false;
    bool degenerateLogged_ = false;
    /// More than one Box2D proxy (several pieces or a chain), so contact events are counted
    /// per collider pair.
    bool multiProxy_ = false;
    std::uint32_t id_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* attachedRb_ = nullptr;
    b2Body* body_ = nullptr;     // the body the shapes are on
    b2Body* ownBody_ = nullptr;  // this collider's own static body, when it has no Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    RelativePose builtPose_;
    bool registeredOutline_ = false;
    // Query bookkeeping, so a query lists each collider once without a search.
    mutable std::uint64_t queryMark_ = 0;
    // Binned for the named-object queries at least once: moving its body by hand tells
    // the world.
    mutable bool namedGridded_ = false;
};

}  // namespace kestrel
