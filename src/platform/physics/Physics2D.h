#pragma once
/// Global physics settings and queries on the running scene's physics world.
#include <initializer_list>
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// A collider a named-object circle query found, with what area routines ask of it, as it
/// stood when the step's grid was built: the grid is built again after any move by hand,
/// new or lost shape, or lost or added body, so these are the values of the moment.
struct CircleHit {
    Collider2D* collider;
    GameObject* object;
    /// The body the collider is attached to (ask `alive()` before use: a body destroyed
    /// since keeps its place until the frame ends).
    Rigidbody2D* attached;
    /// The object's world position.
    Vector3 position;
};

class Physics2D {
  public:
    /// Layer 2 is left out of queries by default.
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    /// Gravity of every physics world, (0, -9.81) until set. Kept when scenes change.
    static Vector2 gravity();
    /// Takes effect at once in the running world and wakes its bodies, so that resting
    /// bodies notice the change.
    static void SetGravity(Vector2 g);

    /// Every collider whose shape overlaps the circle (exact shape test), once each, in
    /// creation order of their objects. Colliders of destroyed or inactive objects and of
    /// layers outside `layerMask` are left out. Empty when the scene has no physics.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    /// OverlapCircleAll narrowed to the colliders on the given objects (one or more lists;
    /// an object in several is taken once): the same colliders in the same order as the
    /// full query filtered afterwards, at the cost of the listed objects near the circle
    /// only (the world bins them once per physics step). Empty at once when the lists are.
    static std::vector<Collider2D*> OverlapCircleAmong(
        Vector2 point, float radius, std::initializer_list<const std::vector<GameObject*>*> objects,
        int layerMask = DefaultRaycastLayers);
    /// OverlapCircleAmong's colliders, in its order, each with what the world knows of it.
    static std::vector<CircleHit> OverlapCircleAmongHits(
        Vector2 point, float radius, std::initializer_list<const std::vector<GameObject*>*> objects,
        int layerMask = DefaultRaycastLayers);
    /// The first collider (in the order above) that overlaps the circle, or nullptr.
    static Collider2D* OverlapCircle(Vector2 point, float radius,
                                     int layerMask = DefaultRaycastLayers);
    /// The top-most collider containing the point (smallest z, then the newest object), or
    /// nullptr.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);

    /// Stops (or restarts) collisions between colliders on layers a and b (0 to 31). Global
    /// like gravity; existing contacts between those layers end at the next step.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    /// Back to default gravity and a layer table where every pair collides.
    static void ResetSettings();
};

}  // namespace kestrel
