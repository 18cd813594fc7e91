#pragma once
/// The area routine behind every explosive, field and one-step tool: query a circle around
/// the member's own object, filter what it found, weigh each body with the member's force
/// law and push it with Rigidbody2DExt::AddExplosionForce. Members differ only in their row.
#include <functional>
#include <vector>

namespace kestrel {
class Collider2D;
class GameObject;
}  // namespace kestrel

/// One member's parameters: everything its area routine does differently from the others.
struct AreaRow {
    /// How the magnitude F is found from the member's constant K and the distance d.
    enum class Law {
        /// F = K / d.
        Inverse,
        /// F = K / max(d, 0.01) (strictly greater keeps d), or (m × K) / that with massFactor.
        Floored,
        /// F = K / d beyond 0.01, else (K / 10) × the mass of the member's own body.
        Orbit,
        /// No distance, no force: only the filters and the per-object work.
        None,
    };

    /// Radius of the circle query around the member (Rs).
    float queryRadius = 0;
    /// Radius the force fades over (Rx).
    float forceRadius = 1;
    Law law = Law::Inverse;
    /// Multiply by the mass of the body the collider is attached to; colliders attached to
    /// no body are passed over.
    bool massFactor = false;
    /// Leave alone the object named exactly "map".
    bool skipMap = false;
    /// Leave alone objects whose first collider touches the member's first collider.
    bool skipTouching = false;
    /// When set, the row can only act on objects whose name contains one of these parts (its
    /// `skip` passes over all others), so the query looks at those objects alone and costs
    /// nothing while none exists.
    const char* onlyNamed[2] = {nullptr, nullptr};
    /// Further filter on the other object after the name filters: true passes it over.
    bool (*skip)(const kestrel::GameObject& other) = nullptr;
    /// The magnitude handed to the force rule, from F (nullptr: F itself).
    float (*shape)(float F, const kestrel::GameObject& other) = nullptr;
};

class AreaForce {
  public:
    using Hits = std::vector<kestrel::Collider2D*>;
    /// Called for every object that passed all filters, after its force.
    using Visit = std::function<void(kestrel::GameObject& other)>;

    /// Every collider overlapping the row's circle around `self` (default layers), in the
    /// physics engine's order.
    static Hits Query(const AreaRow& row, const kestrel::GameObject& self);

    /// Treats `hits` in order: skips `self`, objects named exactly "mouse" or "mouse(Clone)",
    /// and the row's filters; writes each magnitude into `force` (the member's working
    /// field) and adds one force per surviving collider, so an object with two colliders in
    /// the circle is pushed twice. `visit` then runs on the object. Objects destroyed earlier
    /// in the same run (by a visit) are passed over.
    static void Treat(const AreaRow& row, kestrel::GameObject& self, float mainForce, float& force,
                      const Hits& hits, const Visit& visit = nullptr);

    /// Query then Treat.
    static void Run(const AreaRow& row, kestrel::GameObject& self, float mainForce, float& force,
                    const Visit& visit = nullptr);

    /// True for the names no area routine ever treats.
    static bool IsSpared(const kestrel::GameObject& o);
};
