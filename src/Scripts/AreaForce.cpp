/*
 * Finds the colliders in a circle around an object and pushes the bodies that pass the row's
 * filters. Run chooses between two routes: a plain query followed by Treat, or, for rows limited
 * to named objects and without a visit, a query whose hits already carry position and body. Both
 * end in treatOne, which reads a hit through a small adapter, so the filters and force laws exist
 * once. The caller's force field is shared working state that each computed magnitude overwrites.
 */
#include "Scripts/AreaForce.h"

#include <string_view>
#include <utility>

#include "Scripts/Rigidbody2DExt.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace {
// The Floored law never divides by less than this, and Orbit changes formula at or below it.
constexpr float kFloor = 0.01f;

bool touching(const GameObject& a, const GameObject& b) {
    auto* ca = a.GetComponent<Collider2D>();
    auto* cb = b.GetComponent<Collider2D>();
    return ca && cb && ca->IsTouching(*cb);
}
}  // namespace

bool AreaForce::IsSpared(const GameObject& o) {
    // Views compare lengths first: most names are told apart without reading them.
    const std::string_view n = o.name;
    return n == "mouse" || n == "mouse(Clone)";
}

namespace {
using Named = std::pair<const std::vector<GameObject*>*, const std::vector<GameObject*>*>;
/// The scene's lists of the objects the row can act on.
Named namedLists(const AreaRow& row, const GameObject& self) {
    // The first name must be set, which both callers check beforehand; the second is optional and
    // gives a null list.
    Scene& scene = self.scene();
    return {&scene.ObjectsNamedWith(row.onlyNamed[0]),
            row.onlyNamed[1] ? &scene.ObjectsNamedWith(row.onlyNamed[1]) : nullptr};
}
}  // namespace

AreaForce::Hits AreaForce::Query(const AreaRow& row, const GameObject& self) {
    const Vector3 c = self.transform().position();
    if (row.onlyNamed[0]) {
        const auto [a, b] = namedLists(row, self);
        return Physics2D::OverlapCircleAmong({c.x, c.y}, row.queryRadius, {a, b});
    }
    return Physics2D::OverlapCircleAll({c.x, c.y}, row.queryRadius);
}

namespace {
/// What the treatment reads of one hit: a plain collider asks the engine each time; a hit
/// from the named-object grid carries the values of the moment with it.
struct ColliderHit {
    Collider2D* c;
    Collider2D* collider() const { return c; }
    Vector3 position() const { return c->gameObject().transform().position(); }
    Rigidbody2D* attached() const { return c->attachedRigidbody(); }
};
struct GridHit {
    const CircleHit* h;
    Collider2D* collider() const { return h->collider; }
    Vector3 position() const { return h->position; }
    // The body was recorded when the query ran, so one that is no longer alive is treated as no
    // body at all.
    Rigidbody2D* attached() const {
        return h->attached && h->attached->alive() ? h->attached : nullptr;
    }
};

// Handles one hit from cheap rejections to the push. The magnitude is written to force before the
// touching and body tests, so force can hold the value of a hit that was then passed over.
template <class Hit>
void treatOne(const AreaRow& row, GameObject& self, Vector3 centre, float k, float& force,
              const Hit& hit, const AreaForce::Visit& visit) {
    Collider2D* c = hit.collider();
    if (!c || !c->alive()) return;
    GameObject& o = c->gameObject();
    if (o.destroyed() || &o == &self) return;
    if (AreaForce::IsSpared(o)) return;
    if (row.skipMap && std::string_view(o.name) == "map") return;
    if (row.skip && row.skip(o)) return;

    // The body the collider is attached to is o's own exactly when it sits on o.
    Rigidbody2D* attached = hit.attached();
    const Vector3 at = hit.position();
    if (row.law != AreaRow::Law::None) {
        const float d = Vector3::Distance(at, centre);
        float m = 0;
        if (row.massFactor) {
            if (!attached) return;
            m = attached->mass;
        }
        switch (row.law) {
            case AreaRow::Law::Inverse:
                force = k / d;
                break;
            case AreaRow::Law::Floored: {
                // With k = 500, a distance of 2 gives 250 and one of 0.001 gives 500 / 0.01 =
                // 50000. With massFactor and a mass of 3, the first becomes 750.
                const float D = d > kFloor ? d : kFloor;
                force = row.massFactor ? (m * k) / D : k / D;
                break;
            }
            case AreaRow::Law::Orbit:
                if (d > kFloor) {
                    force = k / d;
                } else {
                    // Here the mass is that of self, not of the object hit: k = 1000 and a mass of
                    // 5 give 500. Without a body of its own the force is 0.
                    auto* own = self.GetComponent<Rigidbody2D>();
                    force = (k / 10.f) * (own ? own->mass() : 0.f);
                }
                break;
            case AreaRow::Law::None:
                break;
        }
    }

    if (row.skipTouching && touching(o, self)) return;
    // A collider on a child object whose body sits on the parent is passed over, so the parent is
    // not pushed through its children's colliders. Such objects get no visit either.
    Rigidbody2D* body = attached && &attached->gameObject() == &o ? attached : nullptr;
    if (!body) return;
    if (row.law != AreaRow::Law::None) {
        // The shaped value goes only to the push, and force keeps the unshaped one. For a shape
        // dividing by -50, a magnitude of 2000 pushes with -40.
        const float passed = row.shape ? row.shape(force, o) : force;
        Rigidbody2DExt::AddExplosionForceAt(*body, at, passed, centre, row.forceRadius);
    }
    if (visit) visit(o);
}
}  // namespace

void AreaForce::Treat(const AreaRow& row, GameObject& self, float mainForce, float& force,
                      const Hits& hits, const Visit& visit) {
    // Copied once, so a visit that moves self does not shift the centre for the remaining hits.
    const Vector3 centre = self.transform().position();
    for (Collider2D* c : hits) treatOne(row, self, centre, mainForce, force, ColliderHit{c}, visit);
}

void AreaForce::Run(const AreaRow& row, GameObject& self, float mainForce, float& force,
                    const Visit& visit) {
    // A visit may move, make or destroy objects, which the grid's values would miss.
    if (!row.onlyNamed[0] || visit) {
        Treat(row, self, mainForce, force, Query(row, self), visit);
        return;
    }
    // No visit runs on this route, so the positions and bodies stored with the hits are not made
    // stale by callbacks between two pushes.
    const Vector3 centre = self.transform().position();
    const auto [a, b] = namedLists(row, self);
    const auto hits =
        Physics2D::OverlapCircleAmongHits({centre.x, centre.y}, row.queryRadius, {a, b});
    for (const auto& h : hits) treatOne(row, self, centre, mainForce, force, GridHit{&h}, nullptr);
}
