#pragma once
/// Motor settings of a wheel joint.
namespace kestrel {

struct JointMotor2D {
    /// Target speed of the connected body relative to the joint's own body, in degrees per
    /// second; positive turns counter-clockwise.
    float motorSpeed = 0;
    /// Largest torque the motor may apply to reach that speed.
    float maxMotorTorque = 10000;
};

}  // namespace kestrel
