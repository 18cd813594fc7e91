/*
 * Contacts with objects on the energy layer switch a wheel joint's motor on and off. Both
 * callbacks apply the same layer test and look the joint up afresh, so no joint pointer is kept
 * between contacts.
 */
#include "Scripts/EngineForWheel.h"

#include "platform/physics/Collision2D.h"
#include "platform/physics/WheelJoint2D.h"

using namespace kestrel;

WheelJoint2D* EngineForWheel::joint() const {
    return gameObject().GetComponentInChildren<WheelJoint2D>(true);
}

void EngineForWheel::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || collision.gameObject->layer != kEnergyLayer) return;
    if (auto* j = joint()) {
        j->useMotor = true;
        j->motor = JointMotor2D{kSpeed, kTorque};
    }
}

void EngineForWheel::OnCollisionExit2D(const Collision2D& collision) {
    if (!collision.gameObject || collision.gameObject->layer != kEnergyLayer) return;
    if (auto* j = joint()) {
        j->useMotor = false;
        j->motor = JointMotor2D{0, 0};
    }
}
