#pragma once
/// A circle of `radius` centred on `offset`; the radius scales with the larger of the
/// object's x and y scales.
#include "platform/physics/Collider2D.h"

namespace kestrel {

class CircleCollider2D : public Collider2D {
  private:
    float getRadius() const { return radius_; }
    void setRadius(float r);

  public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D& o) : Collider2D(o), radius_(o.radius_) {}

    /// A change rebuilds the shape.
    PhysicsProperty<CircleCollider2D, float, &CircleCollider2D::getRadius,
                    &CircleCollider2D::setRadius>
        radius{this};

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<CircleCollider2D>(*this);
    }

  protected:
    void buildShapes(detail::ShapeBuilder& out) const override;
    const char* typeName() const override { return "CircleCollider2D"; }

  private:
    float radius_ = 0.5f;
};

}  // namespace kestrel
