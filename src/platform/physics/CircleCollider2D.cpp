/*
 * Gives the circle's offset and radius to the shape builder and rebuilds after radius changes.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/physics/detail/ShapeBuilder.h"

namespace kestrel {

void CircleCollider2D::setRadius(float r) {
    radius_ = r;
    rebuild();
}

void CircleCollider2D::buildShapes(detail::ShapeBuilder& out) const {
    out.AddCircle(offset(), radius_);
}

}  // namespace kestrel
