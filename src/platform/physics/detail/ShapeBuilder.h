#pragma once
// Turns a collider's local shapes into Box2D fixtures on its body: maps points through the
// collider's pose relative to the body (with the object's world scale) and skips shapes that
// the scale made degenerate, so that Box2D is never handed one.
#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {
class Collider2D;
}

namespace kestrel::detail {

class ShapeBuilder {
  public:
    /// Pose of the collider's local space in the body's frame: p -> R(angle) (scale * p) + t.
    struct Pose {
        Vector2 t;
        float angle = 0;  // radians
        Vector2 scale{1, 1};
    };

    ShapeBuilder(Collider2D& collider, b2Body& body, const Pose& pose, bool sensor,
                 std::vector<b2Fixture*>& out);

    void AddCircle(Vector2 center, float radius);
    void AddBox(Vector2 center, Vector2 size);
    /// A convex polygon of 3 to 8 points.
    void AddConvex(const std::vector<Vector2>& points);
    void AddConvex(const Vector2* points, std::size_t count);
    /// A closed chain; `solidInside` says which side of the loop is solid (outer outlines:
    /// true, holes: false).
    void AddLoop(const std::vector<Vector2>& points, bool solidInside);
    /// Two-sided segments through the points.
    void AddEdges(const std::vector<Vector2>& points);

    /// Counts a shape that could not be made at all.
    void Skip() { ++skipped_; }
    /// Shapes skipped because they came out degenerate.
    int skipped() const { return skipped_; }
    /// Box2D proxies made (a chain has one per segment).
    int proxies() const { return proxies_; }

    Vector2 Map(Vector2 p) const;

  private:
    void add(const b2Shape& shape);

    Collider2D& collider_;
    b2Body& body_;
    Pose pose_;
    float cos_, sin_;
    bool sensor_;
    std::vector<b2Fixture*>& out_;
    int skipped_ = 0;
    int proxies_ = 0;
};

}  // namespace kestrel::detail
