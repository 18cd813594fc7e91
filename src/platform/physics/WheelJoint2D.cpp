/*
 * Builds a Box2D wheel joint from the stored motor and suspension settings and keeps the motor of
 * a live joint up to date. Motor changes go straight to the joint, while suspension changes mark
 * it dirty, because axis and spring are fixed when the joint is made.
 */
#include "platform/physics/WheelJoint2D.h"

#include <cmath>

#include "platform/physics/detail/B2Math.h"

namespace kestrel {

using detail::DegToRad;

b2Joint* WheelJoint2D::createJoint(b2World& world, b2Body* a, b2Body* b, const Setup& setup) {
    b2WheelJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = detail::ToB2(setup.localA);
    def.localAnchorB = detail::ToB2(setup.localB);
    float ang = DegToRad(suspension_.angle);
    // The angle is taken in world space and stored in body a's frame: at 90 degrees, with a also
    // turned by 90, the local axis is (1, 0).
    def.localAxisA = a->GetLocalVector(b2Vec2(std::cos(ang), std::sin(ang)));
    def.localAxisA.Normalize();
    def.enableMotor = useMotor_;
    def.motorSpeed = DegToRad(motor_.motorSpeed);
    def.maxMotorTorque = motor_.maxMotorTorque;
    if (suspension_.frequency > 0) {
        // Stiffness and damping are worked out from the masses the bodies have now.
        b2LinearStiffness(def.stiffness, def.damping, suspension_.frequency,
                          suspension_.dampingRatio, a, b);
    } else {
        // No spring: the wheel stays at its anchor.
        def.enableLimit = true;
        def.lowerTranslation = def.upperTranslation = 0.f;
    }
    def.collideConnected = setup.collide;
    return world.CreateJoint(&def);
}

void WheelJoint2D::applyMotor() {
    auto* j = static_cast<b2WheelJoint*>(joint());
    // Without a joint the settings wait in the fields for createJoint.
    if (!j) return;
    j->EnableMotor(useMotor_);
    j->SetMotorSpeed(DegToRad(motor_.motorSpeed));
    j->SetMaxMotorTorque(motor_.maxMotorTorque);
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

void WheelJoint2D::setUseMotor(bool on) {
    useMotor_ = on;
    applyMotor();
}

void WheelJoint2D::setMotor(JointMotor2D m) {
    motor_ = m;
    applyMotor();
}

void WheelJoint2D::setSuspension(JointSuspension2D s) {
    suspension_ = s;
    markDirty();
}

float WheelJoint2D::jointSpeed() const {
    auto* j = static_cast<b2WheelJoint*>(joint());
    return j ? detail::RadToDeg(j->GetJointAngularSpeed()) : 0.f;
}

}  // namespace kestrel
