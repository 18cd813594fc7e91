#pragma once
/// Base of the joints. A joint sits on an object with a Rigidbody2D and links that body to
/// `connectedBody`, or to a fixed point in the world when no body was ever connected. The
/// Box2D joint is made (again) at the start of the next physics step after a setting
/// changes, so fields may be set in any order right after AddComponent. Destroying the
/// component or either body removes the Box2D joint; a joint whose connected body was
/// destroyed stays without effect.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsProperty.h"

class b2Body;
class b2Joint;
class b2World;

namespace kestrel {

class PhysicsWorld;
class Rigidbody2D;
namespace detail {
class WorldCallbacks;
}

class Joint2D : public Component {
  private:
    Rigidbody2D* getConnectedBody() const { return connected_.get(); }
    void setConnectedBody(Rigidbody2D* rb);
    Vector2 getAnchor() const { return anchor_; }
    void setAnchor(Vector2 a);
    Vector2 getConnectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vector2 a);
    bool getEnableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);
    bool getAutoConfigure() const { return autoConfigure_; }
    void setAutoConfigure(bool on);

  public:
    ~Joint2D() override;
    Joint2D& operator=(const Joint2D&) = delete;

    /// The other body; nullptr links to the world.
    PhysicsProperty<Joint2D, Rigidbody2D*, &Joint2D::getConnectedBody, &Joint2D::setConnectedBody>
        connectedBody{this};
    /// Anchor in this object's local space.
    PhysicsProperty<Joint2D, Vector2, &Joint2D::getAnchor, &Joint2D::setAnchor> anchor{this};
    /// Anchor in the connected object's local space (world space without a connected body).
    /// With `autoConfigureConnectedAnchor` it is worked out from `anchor` and the bodies'
    /// poses when the joint is made, and reads back as that value.
    PhysicsProperty<Joint2D, Vector2, &Joint2D::getConnectedAnchor, &Joint2D::setConnectedAnchor>
        connectedAnchor{this};
    /// Whether the two joined bodies still collide with each other (off by default).
    PhysicsProperty<Joint2D, bool, &Joint2D::getEnableCollision, &Joint2D::setEnableCollision>
        enableCollision{this};
    PhysicsProperty<Joint2D, bool, &Joint2D::getAutoConfigure, &Joint2D::setAutoConfigure>
        autoConfigureConnectedAnchor{this};

    /// The Rigidbody2D on this joint's own object, or nullptr.
    Rigidbody2D* attachedRigidbody() const;
    /// True while the Box2D joint exists (it is made at the next physics step).
    bool isLinked() const { return joint_ != nullptr; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    Joint2D() = default;
    Joint2D(const Joint2D& o);
    /// What every joint kind needs: the anchor on each body in that body's frame, and whether
    /// the joined bodies collide.
    struct Setup {
        Vector2 localA, localB;
        bool collide = false;
    };
    /// Makes the Box2D joint between the bodies (A is this object's body).
    virtual b2Joint* createJoint(b2World& world, b2Body* a, b2Body* b, const Setup& setup) = 0;
    virtual const char* typeName() const = 0;
    /// Asks for the joint to be made again at the next physics step.
    void markDirty();
    b2Joint* joint() const { return joint_; }

  private:
    friend class PhysicsWorld;
    friend class detail::WorldCallbacks;
    /// Makes the Box2D joint if it should exist and does not.
    void build();
    void destroyJoint();
    /// Box2D removed the joint along with one of its bodies.
    void jointLost();
    bool wanted() const;

    Ref<Rigidbody2D> connected_;
    bool connectedSet_ = false;
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool enableCollision_ = false;
    bool autoConfigure_ = true;

    bool awake_ = false;
    bool dirty_ = true;
    bool warned_ = false;
    PhysicsWorld* world_ = nullptr;
    b2Joint* joint_ = nullptr;
};

}  // namespace kestrel
