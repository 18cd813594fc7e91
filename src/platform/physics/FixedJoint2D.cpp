/*
 * Makes the rigid Box2D weld between the two bodies and anchors that the base class has worked
 * out.
 */
#include "platform/physics/FixedJoint2D.h"

#include "platform/physics/detail/B2Math.h"

namespace kestrel {

b2Joint* FixedJoint2D::createJoint(b2World& world, b2Body* a, b2Body* b, const Setup& setup) {
    b2WeldJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA = detail::ToB2(setup.localA);
    def.localAnchorB = detail::ToB2(setup.localB);
    // Box2D measures a joint's angle as B minus A: bodies at 0.5 and 0.2 radians are held 0.3
    // apart.
    def.referenceAngle = b->GetAngle() - a->GetAngle();
    // Zero stiffness makes the weld rigid.
    def.stiffness = 0.f;
    def.damping = 0.f;
    def.collideConnected = setup.collide;
    return world.CreateJoint(&def);
}

}  // namespace kestrel
