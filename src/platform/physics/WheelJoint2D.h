#pragma once
/// A wheel: the connected body turns freely about the anchor and rides on a spring along the
/// suspension axis; the motor drives its turn relative to this object's body.
#include "platform/physics/Joint2D.h"
#include "platform/physics/JointMotor2D.h"
#include "platform/physics/JointSuspension2D.h"

namespace kestrel {

class WheelJoint2D : public Joint2D {
  private:
    bool getUseMotor() const { return useMotor_; }
    void setUseMotor(bool on);
    JointMotor2D getMotor() const { return motor_; }
    void setMotor(JointMotor2D m);
    JointSuspension2D getSuspension() const { return suspension_; }
    void setSuspension(JointSuspension2D s);

  public:
    WheelJoint2D() = default;
    WheelJoint2D(const WheelJoint2D& o)
        : Joint2D(o), useMotor_(o.useMotor_), motor_(o.motor_), suspension_(o.suspension_) {}

    /// Motor on or off; takes effect at once and wakes the bodies.
    PhysicsProperty<WheelJoint2D, bool, &WheelJoint2D::getUseMotor, &WheelJoint2D::setUseMotor>
        useMotor{this};
    /// Speed (degrees per second) and largest torque; take effect at once.
    PhysicsProperty<WheelJoint2D, JointMotor2D, &WheelJoint2D::getMotor, &WheelJoint2D::setMotor>
        motor{this};
    /// Spring settings; a change makes the joint again at the next step.
    PhysicsProperty<WheelJoint2D, JointSuspension2D, &WheelJoint2D::getSuspension,
                    &WheelJoint2D::setSuspension>
        suspension{this};

    /// Speed of the connected body relative to this body, degrees per second (0 while the
    /// joint does not exist).
    float jointSpeed() const;

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<WheelJoint2D>(*this);
    }

  protected:
    b2Joint* createJoint(b2World& world, b2Body* a, b2Body* b, const Setup& setup) override;
    const char* typeName() const override { return "WheelJoint2D"; }

  private:
    void applyMotor();
    bool useMotor_ = false;
    JointMotor2D motor_;
    JointSuspension2D suspension_;
};

}  // namespace kestrel
