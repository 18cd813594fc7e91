#pragma once
/// Wheel block: runs the motor of its wheel joint (on its own object, else the first among
/// its children) while it touches an object on layer 8; the end of any such contact stops it.
#include "platform/core/Engine.h"

namespace kestrel {
class WheelJoint2D;
}

class EngineForWheel : public kestrel::Behaviour<EngineForWheel> {
  public:
    /// The layer whose objects power the wheel.
    static constexpr int kEnergyLayer = 8;
    static constexpr float kSpeed = 500;
    static constexpr float kTorque = 10000;

    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;
    void OnCollisionExit2D(const kestrel::Collision2D& collision) override;

  private:
    kestrel::WheelJoint2D* joint() const;
};
