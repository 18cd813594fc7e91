/*
 * Shifts the points of an open line by the collider's offset for the shape builder, and has the
 * base class rebuild when they are replaced.
 */
#include "platform/physics/EdgeCollider2D.h"

#include "platform/physics/detail/ShapeBuilder.h"

namespace kestrel {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    rebuild();
}

void EdgeCollider2D::buildShapes(detail::ShapeBuilder& out) const {
    Vector2 o = offset();
    std::vector<Vector2> pts;
    pts.reserve(points_.size());
    for (Vector2 p : points_) pts.push_back(p + o);
    out.AddEdges(pts);
}

}  // namespace kestrel
