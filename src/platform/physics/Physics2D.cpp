/*
 * Keeps gravity and the layer table in static settings and passes queries to the running scene's
 * physics world. Setters store the value first and then tell the world if there is one, so
 * settings made without a world are kept. Queries without a world return an empty result.
 */
#include "platform/physics/Physics2D.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsSettings.h"

namespace kestrel {

using detail::PhysicsSettings;

namespace {

// Uses GetSystem, not the GetOrAddSystem of Joint2D::Awake, so a query or setting never creates a
// physics world.
PhysicsWorld* runningWorld() {
    if (!Engine::HasInstance()) return nullptr;
    return Engine::Get().scene().GetSystem<PhysicsWorld>();
}

bool validLayers(const char* call, int a, int b) {
    // Must pass before the numbers are used, as they index the table and serve as shift counts,
    // where 32 or more is undefined.
    if (a >= 0 && a < 32 && b >= 0 && b < 32) return true;
    Log::Errorf("Physics2D.{}: layers run from 0 to 31 (got {} and {}); pass layer numbers", call,
                a, b);
    return false;
}

}  // namespace

Vector2 Physics2D::gravity() {
    return PhysicsSettings::gravity;
}

void Physics2D::SetGravity(Vector2 g) {
    PhysicsSettings::gravity = g;
    if (PhysicsWorld* w = runningWorld()) w->applyGravity(g);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    PhysicsWorld* w = runningWorld();
    return w ? w->OverlapCircleAll(point, radius, layerMask) : std::vector<Collider2D*>{};
}

namespace {
/// The running world for a named-object query; none when every list is empty, so that such
/// a query costs nothing.
PhysicsWorld* worldAmong(std::initializer_list<const std::vector<GameObject*>*> objects) {
    bool any = false;
    // A null list counts as empty, and one list with an entry is enough to run the query.
    for (auto* list : objects) any = any || (list && !list->empty());
    return any ? runningWorld() : nullptr;
}
}  // namespace

std::vector<Collider2D*> Physics2D::OverlapCircleAmong(
    Vector2 point, float radius, std::initializer_list<const std::vector<GameObject*>*> objects,
    int layerMask) {
    PhysicsWorld* w = worldAmong(objects);
    return w ? w->OverlapCircleAmong(point, radius, layerMask, objects)
             : std::vector<Collider2D*>{};
}

std::vector<CircleHit> Physics2D::OverlapCircleAmongHits(
    Vector2 point, float radius, std::initializer_list<const std::vector<GameObject*>*> objects,
    int layerMask) {
    PhysicsWorld* w = worldAmong(objects);
    return w ? w->OverlapCircleAmongHits(point, radius, layerMask, objects)
             : std::vector<CircleHit>{};
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    // Runs the full query and takes the first in list order, which is not necessarily the nearest
    // to the centre.
    auto all = OverlapCircleAll(point, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    PhysicsWorld* w = runningWorld();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayers("IgnoreLayerCollision", a, b)) return;
    if (ignore) {
        // Both rows change so that the table stays symmetric: for layers 3 and 5, row 3 gains bit
        // 5 (32) and row 5 gains bit 3 (8).
        PhysicsSettings::ignore[a] |= 1u << b;
        PhysicsSettings::ignore[b] |= 1u << a;
    } else {
        PhysicsSettings::ignore[a] &= ~(1u << b);
        PhysicsSettings::ignore[b] &= ~(1u << a);
    }
    if (PhysicsWorld* w = runningWorld()) w->refilterLayers(a, b);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // A bad layer number also gives false, the same answer as for a pair that collides.
    if (!validLayers("GetIgnoreLayerCollision", a, b)) return false;
    return !PhysicsSettings::Collide(a, b);
}

void Physics2D::ResetSettings() {
    PhysicsSettings::gravity = {0.f, -9.81f};
    std::fill(std::begin(PhysicsSettings::ignore), std::end(PhysicsSettings::ignore), 0u);
    if (PhysicsWorld* w = runningWorld()) {
        w->applyGravity(PhysicsSettings::gravity);
        // Goes to the world directly with -1, which IgnoreLayerCollision would reject, because
        // clearing the table is not a change to one pair.
        w->refilterLayers(-1, -1);
    }
}

}  // namespace kestrel
