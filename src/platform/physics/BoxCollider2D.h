#pragma once
/// A rectangle of `size` (local units, scaled with the object) centred on `offset`.
#include "platform/physics/Collider2D.h"

namespace kestrel {

class BoxCollider2D : public Collider2D {
  private:
    Vector2 getSize() const { return size_; }
    void setSize(Vector2 s);

  public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& o) : Collider2D(o), size_(o.size_) {}

    /// Width and height; a change rebuilds the shape.
    PhysicsProperty<BoxCollider2D, Vector2, &BoxCollider2D::getSize, &BoxCollider2D::setSize> size{
        this};

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<BoxCollider2D>(*this);
    }

  protected:
    void buildShapes(detail::ShapeBuilder& out) const override;
    const char* typeName() const override { return "BoxCollider2D"; }

  private:
    Vector2 size_{1, 1};
};

}  // namespace kestrel
