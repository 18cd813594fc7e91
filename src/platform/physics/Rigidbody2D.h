#pragma once
/// A simulated body. It owns one Box2D body while its object is live (not a template),
/// active and `simulated`; colliders on the object and on its descendants (up to the next
/// Rigidbody2D) attach to it. Settings made without a body are kept and applied when the
/// body is made, and Instantiate copies them.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsProperty.h"

class b2Body;

namespace kestrel {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D {
    /// Acts over the next physics step (a continuous force).
    Force,
    /// Changes the velocity at once (an instant change of momentum).
    Impulse
};

class Rigidbody2D : public Behaviour<Rigidbody2D>, private TransformObserver {
  public:
    Rigidbody2D();
    Rigidbody2D(const Rigidbody2D& o);
    Rigidbody2D& operator=(const Rigidbody2D&) = delete;
    ~Rigidbody2D() override;

  private:
    // Accessors behind the properties below (declared first so the properties can name them).
    RigidbodyType2D getBodyType() const { return bodyType_; }
    void setBodyType(RigidbodyType2D t);
    bool getSimulated() const { return simulated_; }
    void setSimulated(bool on);
    float getMass() const { return mass_; }
    void setMass(float m);
    Vector2 getVelocity() const;
    void setVelocity(Vector2 v);
    float getAngularVelocity() const;
    void setAngularVelocity(float degPerSec);
    float getGravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    float getDrag() const { return drag_; }
    void setDrag(float d);
    float getAngularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool getContinuous() const { return continuous_; }
    void setContinuous(bool on);
    bool getFreezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

  public:
    /// Dynamic (moved by forces), Kinematic (moved only by velocity and transform writes)
    /// or Static. May be changed at any time; a dynamic body keeps its mass.
    PhysicsProperty<Rigidbody2D, RigidbodyType2D, &Rigidbody2D::getBodyType,
                    &Rigidbody2D::setBodyType>
        bodyType{this};
    /// Off: no body exists and the object's colliders take part in nothing. Switching it on
    /// creates the body at the object's pose.
    PhysicsProperty<Rigidbody2D, bool, &Rigidbody2D::getSimulated, &Rigidbody2D::setSimulated>
        simulated{this};
    /// Mass in kilograms, set explicitly (never derived from the shapes' areas); the
    /// rotational inertia follows the attached shapes scaled to this mass. At least 0.0001;
    /// a smaller value is clamped with a warning (once until a valid mass is set).
    PhysicsProperty<Rigidbody2D, float, &Rigidbody2D::getMass, &Rigidbody2D::setMass> mass{this};
    /// Linear velocity in world units per second.
    PhysicsProperty<Rigidbody2D, Vector2, &Rigidbody2D::getVelocity, &Rigidbody2D::setVelocity>
        velocity{this};
    /// Angular velocity in degrees per second, counter-clockwise positive.
    PhysicsProperty<Rigidbody2D, float, &Rigidbody2D::getAngularVelocity,
                    &Rigidbody2D::setAngularVelocity>
        angularVelocity{this};
    /// Multiplies the world's gravity for this body; 0 makes it float.
    PhysicsProperty<Rigidbody2D, float, &Rigidbody2D::getGravityScale,
                    &Rigidbody2D::setGravityScale>
        gravityScale{this};
    /// Linear and angular damping.
    PhysicsProperty<Rigidbody2D, float, &Rigidbody2D::getDrag, &Rigidbody2D::setDrag> drag{this};
    PhysicsProperty<Rigidbody2D, float, &Rigidbody2D::getAngularDrag, &Rigidbody2D::setAngularDrag>
        angularDrag{this};
    /// Opt-in continuous collision detection (Box2D bullet) for fast, small bodies, so they
    /// do not pass through thin walls. Off by default: the world runs discrete detection,
    /// which keeps deep piles cheap; while any body opts in, Box2D's continuous pass runs
    /// for the world (every dynamic body against static ones, these bodies against all).
    PhysicsProperty<Rigidbody2D, bool, &Rigidbody2D::getContinuous, &Rigidbody2D::setContinuous>
        continuous{this};
    /// The body does not turn.
    PhysicsProperty<Rigidbody2D, bool, &Rigidbody2D::getFreezeRotation,
                    &Rigidbody2D::setFreezeRotation>
        freezeRotation{this};

    /// World position of the centre of mass (the object's position when there is no body).
    Vector2 position() const;
    /// World angle in degrees.
    float rotation() const;

    /// Force: added for the next physics step only (at the centre of mass). Impulse: changes
    /// the velocity at once by impulse / mass. Wakes the body; ignored without a dynamic body.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Torque in newton-metres (Force) or an angular impulse (Impulse).
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Puts the body to sleep (its velocity becomes zero) until something wakes it.
    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    /// True while a Box2D body exists for this component.
    bool hasBody() const { return body_ != nullptr; }

    void Awake() override;
    void OnDestroy() override;

  private:
    friend class Collider2D;
    friend class Joint2D;
    friend class PhysicsWorld;

    void OnTransformChanged(Transform& t, int changes) override;
    /// Creates or removes the body so that it exists exactly when it should.
    void refresh();
    void createBody();
    void destroyBody();
    /// Mass, centre and inertia from the attached shapes, scaled to `mass`.
    void applyMass();
    void attach(Collider2D& c);
    void detach(Collider2D& c);
    /// Physics write-back after a step.
    void writeBack();
    /// Runs `fn` on every collider of this object and its descendants that attach here.
    template <class F>
    void forEachOwnCollider(F&& fn);

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    float mass_ = 1.f;
    // Set once the too-small-mass warning was given; a valid mass arms it again. Code that
    // writes the same bad mass every step gets one line, not one a step.
    bool massWarned_ = false;
    Vector2 velocity_;
    float angularVelocity_ = 0;  // degrees per second
    float gravityScale_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool continuous_ = false;
    bool freezeRotation_ = false;

    bool awake_ = false;
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    /// The world's settled-island rule (PhysicsWorld): where the body was at each of the last
    /// few looks, one window apart in all, and whether it stayed put through the last window.
    struct Settle {
        static constexpr int kLooks = 4;
        Vector2 at[kLooks];
        float angle[kLooks] = {};  // radians
        bool fast[kLooks] = {};    // faster than the rule's bounds between a look and the last
        bool fastNow = false;      // so far since the last look
        int looks = 0;             // looks taken since the body was made or woken, at most kLooks
        bool fresh = true;         // made or woken since the last look
        bool still = false;        // stayed put through the last whole window
        bool asleep = false;       // asleep at the last look
        std::uint64_t visit = 0;
    } settle_;
    std::vector<Collider2D*> colliders_;
};

}  // namespace kestrel
