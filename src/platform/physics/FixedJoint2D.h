#pragma once
/// Holds two bodies at a fixed position and angle relative to each other (a Box2D weld),
/// keeping the relative pose they have when the joint is made.
#include "platform/physics/Joint2D.h"

namespace kestrel {

class FixedJoint2D : public Joint2D {
  public:
    FixedJoint2D() = default;
    FixedJoint2D(const FixedJoint2D& o) = default;

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<FixedJoint2D>(*this);
    }

  protected:
    b2Joint* createJoint(b2World& world, b2Body* a, b2Body* b, const Setup& setup) override;
    const char* typeName() const override { return "FixedJoint2D"; }
};

}  // namespace kestrel
