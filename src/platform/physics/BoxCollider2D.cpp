/*
 * Gives the box's offset and size to the shape builder, rebuilding after size changes.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/physics/detail/ShapeBuilder.h"

namespace kestrel {

void BoxCollider2D::setSize(Vector2 s) {
    size_ = s;
    rebuild();
}

void BoxCollider2D::buildShapes(detail::ShapeBuilder& out) const {
    out.AddBox(offset(), size_);
}

}  // namespace kestrel
