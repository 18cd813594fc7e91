#pragma once
// Box2D's callbacks for one PhysicsWorld: contact begin/end are recorded (never dispatched
// here, as they arrive inside b2World::Step), the layer table filters pairs, and joints and
// fixtures that Box2D removes along with a body are forgotten by their components.
#include <box2d/box2d.h>

namespace kestrel {
class Collider2D;
class PhysicsWorld;
}  // namespace kestrel

namespace kestrel::detail {

class WorldCallbacks : public b2ContactListener,
                       public b2ContactFilter,
                       public b2DestructionListener {
  public:
    explicit WorldCallbacks(PhysicsWorld& world) : world_(world) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    static Collider2D* ColliderOf(const b2Fixture* f) {
        return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }

  private:
    PhysicsWorld& world_;
};

}  // namespace kestrel::detail
