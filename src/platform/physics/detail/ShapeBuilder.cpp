/*
 * Converts collider outlines into Box2D fixtures on one body. Each Add method maps its local
 * points through the pose, drops or rejects what Box2D could not take, and passes a finished shape
 * to add, which creates the fixture and records it in the caller's list. Rejected shapes raise
 * skipped_, and proxies_ sums the broad-phase entries of those made. Checks run on the mapped
 * points, because scale can make a good shape degenerate or flip its winding.
 */
#include "platform/physics/detail/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/detail/B2Math.h"

namespace kestrel::detail {

namespace {

// Smallest circle radius and polygon area handed to Box2D; below that a shape is treated as
// degenerate (Box2D asserts on, or silently replaces, such shapes).
constexpr float kMinRadius = 1e-4f;
constexpr float kMinArea = 1e-6f;

bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Twice the signed area of the triangle o, a, b; positive when it runs counter-clockwise.
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return b2Cross(a - o, b - o);
}

// The convex hull as b2PolygonShape::Set would make it (same welding tolerance, gift
// wrapping), so a shape that passes here is taken by Box2D as it is.
int hull(const b2Vec2* in, int count, b2Vec2 out[b2_maxPolygonVertices]) {
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    // Half the linear slop, squared to compare with squared distances. With Box2D's default slop
    // of 0.005, points less than 0.0025 apart become one.
    const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    for (int k = 0; k < count; ++k) {
        const b2Vec2& v = in[k];
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(v, ps[j]) < weld) {
                unique = false;
                break;
            }
        if (unique && n < b2_maxPolygonVertices) ps[n++] = v;
    }
    if (n < 3) return 0;
    // Starts at the rightmost point, the lowest one on a tie, which is certain to be a hull
    // corner.
    int i0 = 0;
    for (int i = 1; i < n; ++i)
        if (ps[i].x > ps[i0].x || (ps[i].x == ps[i0].x && ps[i].y < ps[i0].y)) i0 = i;
    int hullIdx[b2_maxPolygonVertices];
    int m = 0, ih = i0;
    for (;;) {
        // Ends the walk if rounding keeps it from coming back to its start.
        if (m >= b2_maxPolygonVertices) return 0;
        hullIdx[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            // The candidate is still the current corner, which gives no direction to compare with,
            // so j replaces it.
            if (ie == ih) {
                ie = j;
                continue;
            }
            b2Vec2 r = ps[ie] - ps[hullIdx[m]];
            b2Vec2 v = ps[j] - ps[hullIdx[m]];
            float c = b2Cross(r, v);
            // A negative cross product puts j to the right of the candidate edge, so further out.
            // On a tie the farther point wins, which drops points in the middle of a straight
            // side.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared())) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return 0;
    for (int i = 0; i < m; ++i) out[i] = ps[hullIdx[i]];
    float area = 0;
    // A fan of triangles from the first corner: a unit square gives 1 + 1 = 2, halved below to an
    // area of 1. The negated test there also refuses NaN.
    for (int i = 1; i + 1 < m; ++i) area += cross(out[0], out[i], out[i + 1]);
    if (!(0.5f * area > kMinArea)) return 0;
    // Box2D also needs every edge to have a length.
    for (int i = 0; i < m; ++i)
        if (b2DistanceSquared(out[i], out[(i + 1) % m]) <= b2_epsilon * b2_epsilon) return 0;
    return m;
}

}  // namespace

ShapeBuilder::ShapeBuilder(Collider2D& collider, b2Body& body, const Pose& pose, bool sensor,
                           std::vector<b2Fixture*>& out)
    : collider_(collider),
      body_(body),
      pose_(pose),
      cos_(std::cos(pose.angle)),
      sin_(std::sin(pose.angle)),
      sensor_(sensor),
      out_(out) {}

Vector2 ShapeBuilder::Map(Vector2 p) const {
    // Scale first, then rotation, then translation: (1, 0) with scale 2, a quarter turn and a
    // translation of (5, 0) lands on (5, 2).
    Vector2 s{p.x * pose_.scale.x, p.y * pose_.scale.y};
    return {cos_ * s.x - sin_ * s.y + pose_.t.x, sin_ * s.x + cos_ * s.y + pose_.t.y};
}

void ShapeBuilder::add(const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    // Mass is set on the body explicitly; fixtures carry none.
    def.density = 0.f;
    def.friction = collider_.friction;
    def.restitution = collider_.bounciness;
    def.isSensor = sensor_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider_);
    // CreateFixture clones the shape, so callers can pass one from their stack.
    out_.push_back(body_.CreateFixture(&def));
    // A chain has one child for each edge, so a loop of five vertices adds 5 and a circle adds 1.
    proxies_ += shape.GetChildCount();
}

void ShapeBuilder::AddCircle(Vector2 center, float radius) {
    // A circle stays a circle under uneven scale by taking the larger factor: radius 0.5 at scale
    // (2, -3) becomes 1.5.
    float r = radius * std::max(std::fabs(pose_.scale.x), std::fabs(pose_.scale.y));
    Vector2 c = Map(center);
    if (!std::isfinite(r) || !finite(c) || r <= kMinRadius) {
        ++skipped_;
        return;
    }
    b2CircleShape s;
    s.m_p = ToB2(c);
    s.m_radius = r;
    add(s);
}

void ShapeBuilder::AddBox(Vector2 center, Vector2 size) {
    Vector2 h = size * 0.5f;
    const Vector2 corners[] = {{center.x - h.x, center.y - h.y},
                               {center.x + h.x, center.y - h.y},
                               {center.x + h.x, center.y + h.y},
                               {center.x - h.x, center.y + h.y}};
    // Negative sizes or a mirroring scale may reverse the corner order; the hull step puts it
    // right.
    AddConvex(corners, 4);
}

void ShapeBuilder::AddConvex(const std::vector<Vector2>& points) {
    AddConvex(points.data(), points.size());
}

void ShapeBuilder::AddConvex(const Vector2* points, std::size_t count) {
    // The upper bound also protects the fixed array below.
    if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) {
        ++skipped_;
        return;
    }
    b2Vec2 mapped[b2_maxPolygonVertices];
    for (std::size_t i = 0; i < count; ++i) {
        Vector2 m = Map(points[i]);
        if (!finite(m)) {
            ++skipped_;
            return;
        }
        mapped[i] = ToB2(m);
    }
    b2Vec2 h[b2_maxPolygonVertices];
    // Vertices that are not on the hull are lost, so a concave outline would be filled out; it has
    // to be split before it gets here.
    int n = hull(mapped, static_cast<int>(count), h);
    if (n < 3) {
        ++skipped_;
        return;
    }
    b2PolygonShape s;
    s.Set(h, n);
    add(s);
}

void ShapeBuilder::AddLoop(const std::vector<Vector2>& points, bool solidInside) {
    std::vector<b2Vec2> v;
    v.reserve(points.size());
    // Box2D needs neighbouring chain vertices further apart than the linear slop.
    const float minSq = (1.01f * b2_linearSlop) * (1.01f * b2_linearSlop);
    for (Vector2 p : points) {
        Vector2 m = Map(p);
        if (!finite(m)) {
            // One bad point refuses the whole loop, since leaving it out would change the outline.
            ++skipped_;
            return;
        }
        b2Vec2 b = ToB2(m);
        // Compares with the last vertex kept, not the last one read, so small steps add up: at 0,
        // 0.003 and 0.006 with a slop of 0.005, the middle point goes and the third stays.
        if (!v.empty() && b2DistanceSquared(v.back(), b) <= minSq) continue;
        v.push_back(b);
    }
    while (v.size() > 1 && b2DistanceSquared(v.back(), v.front()) <= minSq) v.pop_back();
    if (v.size() < 3) {
        ++skipped_;
        return;
    }
    float area = 0;
    // The shoelace sum gives a signed area, positive for counter-clockwise. It is taken after
    // mapping, as a mirroring scale reverses the winding.
    for (size_t i = 0; i < v.size(); ++i) area += b2Cross(v[i], v[(i + 1) % v.size()]);
    area *= 0.5f;
    if (!(std::fabs(area) > kMinArea)) {
        ++skipped_;
        return;
    }
    // Chain edges collide on their right-hand side only: a counter-clockwise loop keeps
    // things out of its inside, a clockwise one (a hole) keeps them inside.
    if ((area > 0) != solidInside) std::reverse(v.begin(), v.end());
    b2ChainShape s;
    // CreateLoop copies the vertices and adds the closing edge itself, so the first point must not
    // be repeated at the end.
    s.CreateLoop(v.data(), static_cast<int32>(v.size()));
    add(s);
}

void ShapeBuilder::AddEdges(const std::vector<Vector2>& points) {
    int made = 0;
    // Written as i + 1 < size so that an empty list does not wrap round below zero.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vector2 a = Map(points[i]), b = Map(points[i + 1]);
        // A bad segment is left out by itself and the rest are still made; the call counts as
        // skipped only when no edge was made.
        if (!finite(a) || !finite(b)) continue;
        if (b2DistanceSquared(ToB2(a), ToB2(b)) <= b2_linearSlop * b2_linearSlop) continue;
        b2EdgeShape e;
        e.SetTwoSided(ToB2(a), ToB2(b));
        add(e);
        ++made;
    }
    if (made == 0) ++skipped_;
}

}  // namespace kestrel::detail
