#pragma once
/// The physics of one scene: one Box2D world, created on first use with
/// `scene.GetOrAddSystem<PhysicsWorld>()`. In each fixed step (after every FixedUpdate) it
/// makes pending joints, steps the world (8 velocity and 3 position iterations, discrete
/// detection), writes awake bodies back to their transforms, then calls contact and trigger
/// callbacks on the components of both objects (and of the objects carrying their bodies).
/// Callbacks may destroy anything: every call checks that its receiver still lives.
/// Destroying an object removes its body at once; the end of its contacts reaches the other
/// side at the next dispatch when the object was destroyed in FixedUpdate or in a physics
/// callback. After destruction in Update or a delayed call the object's memory is gone by the
/// next step, and the end of its contacts is not reported.
/// Before Update it turns pointer presses on colliders into OnMouseDown / OnMouseUp.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/ContactPoint2D.h"

class b2World;
class b2Body;

namespace kestrel {

class Collider2D;
class Joint2D;
class Rigidbody2D;
namespace detail {
class WorldCallbacks;
}

class PhysicsWorld : public SceneSystem {
  public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFixedStep(float dt) override;
    void OnBeforeUpdate() override;
    void OnActiveChanged(GameObject& obj) override;
    void OnObjectsGoing(const std::vector<GameObject*>& objs) override;

    /// Settled islands go to sleep. Box2D puts an island to sleep only when all its bodies
    /// are slower than its tolerances for half a second, which deep piles seldom are: their
    /// contacts keep jittering while the pile creeps. This rule looks at where bodies are
    /// instead: every quarter of `window` seconds of physics time it compares each body with
    /// where it was at each look of the window before, and when every dynamic or kinematic
    /// body of an island (bodies linked by touching contacts or joints, as Box2D builds
    /// islands) is within `distance` and `angleDeg` of all of them, and was never faster
    /// than `fastSpeed` or `fastTurnDeg` in between, the island is put to sleep as Box2D
    /// would. Box2D wakes it as ever (a new contact, a force,
    /// a joint change, a teleport); a body made or woken within the window is not still.
    /// Bodies that may not sleep keep their island awake.
    struct SettleRule {
        bool enabled = true;
        /// World units: about a pixel at the default zoom.
        float distance = 0.01f;
        /// Box2D's own angular sleep tolerance is 2 degrees a second. Deep piles of boxes
        /// keep a few blocks rocking by more than one degree for minutes.
        float angleDeg = 2.f;
        float window = 1.f;
        /// Per second: far above the jitter of a deep pile, far below a bounce or a swing
        /// that a player can see.
        float fastSpeed = 0.25f;
        float fastTurnDeg = 30.f;
    };
    const SettleRule& settleRule() const { return settle_; }
    void SetSettleRule(const SettleRule& r) { settle_ = r; }

    /// See Physics2D::OverlapCircleAll.
    std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int layerMask) const;
    /// See Physics2D::OverlapCircleAmong.
    std::vector<Collider2D*> OverlapCircleAmong(
        Vector2 point, float radius, int layerMask,
        std::initializer_list<const std::vector<GameObject*>*> objects) const;
    /// OverlapCircleAmong's hits, in its order, with what the grid knows of each.
    std::vector<CircleHit> OverlapCircleAmongHits(
        Vector2 point, float radius, int layerMask,
        std::initializer_list<const std::vector<GameObject*>*> objects) const;
    /// See Physics2D::OverlapPoint.
    Collider2D* OverlapPoint(Vector2 point, int layerMask) const;

    /// Counts of what lives in the Box2D world (for tests and diagnostics).
    int bodyCount() const;
    int awakeBodyCount() const;
    int jointCount() const;
    /// Clears that replaced the Box2D world wholesale instead of body by body.
    std::uint64_t worldReplacements() const { return replacements_; }
    /// Fixed steps run so far.
    std::uint64_t stepCount() const { return steps_; }
    /// Real time spent inside Box2D's own step so far, in seconds (the rest of a frame is the
    /// engine's and the game's).
    double totalStepSeconds() const { return stepSeconds_; }

    Scene& scene() const { return *scene_; }

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class Joint2D;
    friend class Physics2D;
    friend class detail::WorldCallbacks;

    enum class EventKind : std::uint8_t { CollisionEnter, CollisionExit, TriggerEnter };
    struct Event {
        EventKind kind;
        std::uint8_t pointCount = 0;
        Collider2D* a;
        Collider2D* b;
        std::uint32_t idA, idB;
        Vector2 normal;  // from a towards b
        Vector2 points[2];
        float separations[2] = {0, 0};
        Vector2 relativeVelocity;  // of b relative to a
    };
    struct TriggerPair {
        Collider2D* a;
        Collider2D* b;
        int count;
    };

    b2World& world() { return *world_; }
    /// A static body at the origin that joints without a connected body link to.
    b2Body* anchorBody();
    void applyGravity(Vector2 g);
    /// A body with `continuous` came or went: Box2D's continuous pass runs only while at
    /// least one exists.
    void continuousBodies(int delta);
    void refilterLayers(int a, int b);

    /// Box2D's broad phase keeps every shape added or moved since the last step in a move
    /// buffer that only a step empties, and each shape removed scans that buffer. Without
    /// steps (a paused world that is loaded again and again) it grows with every shape made,
    /// and removals grow slower with it. Shapes report here when they are added or moved;
    /// before shapes go, a long buffer is emptied the way the next step would (its new
    /// pairs become contacts now instead of then).
    void proxiesMoved(int n) { movedProxies_ += n; }
    void beforeProxiesGo();
    /// Clearing nearly the whole world: a fresh Box2D world that holds only what stays
    /// costs far less than taking thousands of bodies out of the broad phase one by one.
    /// Only for worlds where everything that stays is static and unjointed (nothing that
    /// stays has contacts or joint state to carry over); false when the world does not
    /// qualify, and nothing was changed.
    bool replaceWorldWithout(const std::vector<GameObject*>& objs);

    void registerJoint(Joint2D& j);
    void unregisterJoint(Joint2D& j);
    void markJointsDirty() { jointsDirty_ = true; }
    void buildJoints();
    /// A collider's memory is going; pending events that name it are dropped.
    void colliderFreed(Collider2D& c);

    /// Transforms of awake bodies from the step; with the settle rule, also where each body
    /// stands in the current window. True when a window ended and some body was still in it.
    bool writeBack(float dt);
    void sleepSettledIslands();
    void dispatchEvents();
    void dispatchTriggerStays();
    void deliver(const Event& e);
    void sendCollision(Collider2D& self, Collider2D& other, const Event& e, bool selfIsA,
                       bool enter);
    void handlePointer();

    Scene* scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<detail::WorldCallbacks> callbacks_;
    b2Body* anchorBody_ = nullptr;
    std::uint64_t steps_ = 0;
    std::uint64_t replacements_ = 0;
    double stepSeconds_ = 0;
    int continuousBodies_ = 0;
    SettleRule settle_;
    std::uint64_t settleVisit_ = 0;
    float settleClock_ = 0;
    int settleLook_ = 0;
    int movedProxies_ = 0;
    std::vector<b2Body*> settleStack_, settleIsland_;

    std::vector<Event> events_;
    bool dispatching_ = false;
    std::vector<std::pair<const Collider2D*, std::uint32_t>> freed_;
    std::vector<TriggerPair> triggerPairs_;
    std::vector<TriggerPair> triggerScratch_;
    /// Touching-contact counts of collider pairs where a collider has several proxies.
    std::unordered_map<std::uint64_t, int> pairCounts_;
    Collision2D collision_;

    /// Colliders made of chain loops: their solid inside is tested apart from Box2D's
    /// queries, which only see the outline.
    std::vector<Collider2D*> outlines_;
    mutable std::uint64_t queryMark_ = 0;

    /// The colliders of the objects in one set of name lists, binned in a uniform grid, so
    /// that a named-object circle query tests only the colliders in the cells it covers.
    /// A grid stands for the shapes as they were when it was built: it is built again at
    /// the first query after a step, after any shape was added, or after a listed
    /// collider's body was moved by hand or its collider went away (namedShapesChanged).
    struct NamedGrid;
    mutable std::vector<std::unique_ptr<NamedGrid>> namedGrids_;
    std::uint64_t namedShapesEpoch_ = 0;
    void namedShapesChanged() { ++namedShapesEpoch_; }
    NamedGrid& namedGrid(std::initializer_list<const std::vector<GameObject*>*> objects,
                         float radius) const;
    void buildNamedGrid(NamedGrid& g, float radius) const;
    /// Marks in the grid's `found` the entries that OverlapCircleAmong returns; null when
    /// there is nothing to look at.
    NamedGrid* findAmong(Vector2 point, float radius, int layerMask,
                         std::initializer_list<const std::vector<GameObject*>*> objects) const;
    /// The exact test of OverlapCircleAmong on one collider.
    static bool circleHits(const Collider2D& c, Vector2 point, float radius);

    std::vector<Joint2D*> joints_;
    bool jointsDirty_ = false;

    struct Pressed {
        GameObject* obj;
        std::shared_ptr<LifeToken> token;
    };
    std::vector<Pressed> pressed_;
};

}  // namespace kestrel
