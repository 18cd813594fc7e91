#pragma once
/// An open line of segments through `points` (local space), solid from both sides. Suits
/// thin ground lines and walls; it has no area, so it adds no inertia to a body.
#include <vector>

#include "platform/physics/Collider2D.h"

namespace kestrel {

class EdgeCollider2D : public Collider2D {
  public:
    EdgeCollider2D() = default;
    EdgeCollider2D(const EdgeCollider2D& o) : Collider2D(o), points_(o.points_) {}

    const std::vector<Vector2>& points() const { return points_; }
    /// At least two points; rebuilds the shape.
    void SetPoints(std::vector<Vector2> points);

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<EdgeCollider2D>(*this);
    }

  protected:
    void buildShapes(detail::ShapeBuilder& out) const override;
    const char* typeName() const override { return "EdgeCollider2D"; }

  private:
    std::vector<Vector2> points_{{-0.5f, 0.f}, {0.5f, 0.f}};
};

}  // namespace kestrel
