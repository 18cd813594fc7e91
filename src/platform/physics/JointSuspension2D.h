#pragma once
/// Spring of a wheel joint along its suspension axis.
namespace kestrel {

struct JointSuspension2D {
    /// 0 leaves the spring undamped, 1 damps it critically.
    float dampingRatio = 0.7f;
    /// Oscillation frequency of the spring in hertz; 0 makes the suspension rigid.
    float frequency = 2.f;
    /// World angle of the suspension axis in degrees, taken when the joint is made.
    float angle = 90.f;
};

}  // namespace kestrel
