/*
 * Checks how a Rigidbody2D falls, rests, reacts to forces and enters or leaves the physics world.
 * Table-driven tests cover coming to rest and velocity changes; the others follow one body through
 * a change of type, transform, activity or scene. The usual pattern is to set properties, call
 * Step, then compare with a value worked out from the 0.02 s step. Checks made before any Step
 * matter as well: they show that a change takes effect at once and not at the next frame.
 */
#include "platform/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace kestrel::testing {
namespace {

using RigidbodyTest = PhysicsFixture;

// ---- Coming to rest -----------------------------------------------------------------

struct DropCase {
    const char* name;
    float restY;  // expected centre height on a ground whose top is y = 0
    // Builds the body inside the running test, since the scene exists only after SetUp. The
    // returned object must carry a Rigidbody2D, because the test dereferences it unchecked.
    std::function<GameObject&(PhysicsFixture&)> make;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by name when a
// test fails.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropTest : public PhysicsFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, DroppedBodyComesToRestOnStaticGround) {
    Ground(0.f);
    GameObject& body = GetParam().make(*this);
    auto& rb = *body.GetComponent<Rigidbody2D>();
    Step(1);
    EXPECT_LT(rb.velocity().y, 0.f) << "it falls";
    // Falling from y = 2 to 0.16 takes about 0.6 s; the rest of the time lets the body bounce, tip
    // over and settle.
    Step(250);  // 5 s
    EXPECT_LT(rb.velocity->magnitude(), 0.01f);
    EXPECT_NEAR(body.transform().position().y, GetParam().restY, 0.03f);
    EXPECT_NEAR(body.transform().position().x, 0.f, 0.05f);
    Step(100);
    EXPECT_TRUE(rb.IsSleeping()) << "a resting body falls asleep";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DropTest,
    ::testing::Values(DropCase{"box", 0.16f,
                               [](PhysicsFixture& f) -> GameObject& {
                                   return f.Box({0, 2});
                               }},
                      DropCase{"circle", 0.16f,
                               [](PhysicsFixture& f) -> GameObject& {
                                   return f.Ball({0, 2});
                               }},
                      DropCase{"largeBox", 0.5f,
                               [](PhysicsFixture& f) -> GameObject& {
                                   // Side 1, so the centre rests at 0.5; the larger mass must not
                                   // change where it stops.
                                   return f.Box({0, 3}, 1.f, 5.f);
                               }},
                      // A concave L lying on its long side, split into convex pieces.
                      DropCase{"concaveL", 0.f,
                               [](PhysicsFixture& f) -> GameObject& {
                                   GameObject& g = f.scene().CreateGameObject("L");
                                   g.transform().SetPosition({0, 2, 0});
                                   g.AddComponent<Rigidbody2D>();
                                   // The long side lies at local y = 0, so the transform itself
                                   // rests at height 0, not at half the shape's height as with the
                                   // boxes.
                                   g.AddComponent<PolygonCollider2D>().SetPoints({{-0.5f, 0},
                                                                                  {0.5f, 0},
                                                                                  {0.5f, 0.2f},
                                                                                  {-0.3f, 0.2f},
                                                                                  {-0.3f, 0.6f},
                                                                                  {-0.5f, 0.6f}});
                                   return g;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Forces and impulses -------------------------------------------------------------

struct ForceCase {
    ForceMode2D mode;
    float mass;
    Vector2 push;
    float gravityScale;
    Vector2 expectedAfterStep;  // velocity after one 0.02 s step, starting from (1, 0)
};

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << (c.mode == ForceMode2D::Force ? "force" : "impulse") << " m=" << c.mass << " ("
        << c.push.x << ", " << c.push.y << ") gravityScale=" << c.gravityScale;
}

class ForceTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceTest, VelocityChangeAfterOneStep) {
    const ForceCase& c = GetParam();
    // There is no ground, so nothing can touch the box during the two steps and spoil the
    // arithmetic.
    GameObject& g = Box({0, 10}, 0.32f, c.mass);
    auto& rb = *g.GetComponent<Rigidbody2D>();
    rb.gravityScale = c.gravityScale;
    rb.velocity = Vector2{1, 0};
    rb.AddForce(c.push, c.mode);
    if (c.mode == ForceMode2D::Impulse) {
        // An impulse changes the velocity at once.
        EXPECT_NEAR(rb.velocity().x, 1 + c.push.x / c.mass, 1e-4f);
        EXPECT_NEAR(rb.velocity().y, c.push.y / c.mass, 1e-4f);
    } else {
        // A force acts during the next step only.
        EXPECT_FLOAT_EQ(rb.velocity().x, 1.f);
        EXPECT_FLOAT_EQ(rb.velocity().y, 0.f);
    }
    // For mass 0.5 and force (3, 4) the step adds 3 * 0.02 / 0.5 = 0.12 and 4 * 0.02 / 0.5 = 0.16,
    // giving (1.12, 0.16).
    Step(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedAfterStep.x, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, c.expectedAfterStep.y, 1e-4f);
    // The force is used up: the next step adds only gravity.
    Step(1);
    // A force that stayed on would show here: 10 on mass 1 would reach 1.4 instead of staying at
    // 1.2.
    EXPECT_NEAR(rb.velocity().x, c.expectedAfterStep.x, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, c.expectedAfterStep.y - 9.81f * c.gravityScale * kStep, 1e-4f);
}

// Expected values include one step of gravity where gravityScale is 1. In the last row the impulse
// gives 1 / 0.25 = 4 upward and gravity takes 9.81 * 0.02 = 0.1962, leaving 3.8038. In the
// balanced row the force adds the same 0.1962 that gravity removes.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceTest,
    ::testing::Values(
        // dv = F dt / m
        ForceCase{ForceMode2D::Force, 1.f, {10, 0}, 0.f, {1.2f, 0}},
        ForceCase{ForceMode2D::Force, 2.f, {0, -4}, 0.f, {1.f, -0.04f}},
        ForceCase{ForceMode2D::Force, 0.5f, {3, 4}, 0.f, {1.12f, 0.16f}},
        // Gravity and an upward force that cancels it for a body of mass 2.
        ForceCase{ForceMode2D::Force, 2.f, {0, 2 * 9.81f}, 1.f, {1.f, 0.f}},
        // dv = J / m
        ForceCase{ForceMode2D::Impulse, 1.f, {10, 0}, 0.f, {11.f, 0}},
        ForceCase{ForceMode2D::Impulse, 4.f, {2, 2}, 0.f, {1.5f, 0.5f}},
        ForceCase{ForceMode2D::Impulse, 0.25f, {0, 1}, 1.f, {1.f, 4.f - 9.81f * 0.02f}}));

TEST_F(RigidbodyTest, TorqueAndAngularVelocityAreInDegrees) {
    GameObject& g = Box({0, 10});
    auto& rb = *g.GetComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    // Any drag would slow the spin, and neither the speed nor the angle below would come to 90.
    rb.angularDrag = 0;
    rb.angularVelocity = 90.f;
    Step(50);  // 1 s
    EXPECT_NEAR(rb.angularVelocity(), 90.f, 1e-3f);
    EXPECT_NEAR(g.transform().angle(), 90.f, 0.5f);
    // Freezing must also stop a spin already under way, not just prevent new ones.
    rb.freezeRotation = true;
    Step(1);
    EXPECT_FLOAT_EQ(rb.angularVelocity(), 0.f);
}

TEST_F(RigidbodyTest, MassIsExplicitAndSurvivesShapeAndTypeChanges) {
    GameObject& g = Box({0, 10}, 0.32f, 3.f);
    auto& rb = *g.GetComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    // The area grows from 0.1024 to 1, so a mass derived from a density would grow almost tenfold.
    g.GetComponent<BoxCollider2D>()->size = Vector2{1, 1};  // a larger shape, same mass
    // Switching type and back, and then freezing the rotation, are further points where the mass
    // could be recomputed or lost.
    rb.bodyType = RigidbodyType2D::Kinematic;
    rb.bodyType = RigidbodyType2D::Dynamic;
    rb.freezeRotation = true;
    // The impulse measures the mass the simulation really uses: 3 / 3 = 1 unit per second. Reading
    // rb.mass() would only return the stored number.
    rb.AddForce({3, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb.velocity().x, 1.f, 1e-5f);
    rb.mass = 0;  // refused: clamped and logged
    EXPECT_GT(rb.mass(), 0.f);
    EXPECT_TRUE(Log::Contains("mass 0 is too small"));
}

// ---- Templates, copies and the simulated flag ----------------------------------------

TEST_F(RigidbodyTest, TemplateHoldsDataAndTheCopyGetsTheBody) {
    // A template keeps its components' values but takes no part in the simulation, so a velocity
    // set on it must be stored for the copies.
    GameObject& tpl = scene().CreateTemplate("crate");
    auto& trb = tpl.AddComponent<Rigidbody2D>();
    trb.mass = 3;
    trb.gravityScale = 0;
    trb.velocity = Vector2{1, 0};
    trb.angularDrag = 0;
    tpl.AddComponent<BoxCollider2D>().size = Vector2{0.5f, 0.5f};
    EXPECT_FALSE(trb.hasBody());
    // Neither the template's body nor its collider may add anything to the world.
    EXPECT_EQ(world().bodyCount(), 0);

    GameObject& copy = scene().Instantiate(tpl, {2, 3, 0}, 0);
    auto& rb = *copy.GetComponent<Rigidbody2D>();
    EXPECT_TRUE(rb.hasBody());
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_FLOAT_EQ(rb.mass(), 3.f);
    EXPECT_FLOAT_EQ(rb.gravityScale(), 0.f);
    // Checked before any Step: the stored velocity has to be on the new body as soon as
    // Instantiate returns.
    EXPECT_EQ(rb.velocity(), Vector2(1, 0));
    EXPECT_EQ(copy.GetComponent<BoxCollider2D>()->shapeCount(), 1);
    EXPECT_EQ(rb.position(), Vector2(2, 3));
    Step(50);
    // 50 steps at 1 unit per second cover 1 unit, from x = 2 to 3. This needs both the copied
    // velocity and the copied gravityScale of 0.
    EXPECT_NEAR(copy.transform().position().x, 3.f, 1e-3f);
    EXPECT_FALSE(trb.hasBody());
}

TEST_F(RigidbodyTest, SimulatedOffHasNoBodyUntilSwitchedOn) {
    GameObject& tpl = scene().CreateTemplate("crate");
    // Switched off on the template, so the copy starts without a body instead of losing one later.
    tpl.AddComponent<Rigidbody2D>().simulated = false;
    tpl.AddComponent<BoxCollider2D>();
    Ground(0);
    GameObject& copy = scene().Instantiate(tpl, {0, 2, 0}, 0);
    auto& rb = *copy.GetComponent<Rigidbody2D>();
    EXPECT_FALSE(rb.hasBody());
    EXPECT_EQ(copy.GetComponent<BoxCollider2D>()->shapeCount(), 0);
    // The link from collider to Rigidbody2D does not depend on a live body; only the shapes do.
    EXPECT_EQ(copy.GetComponent<BoxCollider2D>()->attachedRigidbody(), &rb);
    Step(10);
    EXPECT_FLOAT_EQ(copy.transform().position().y, 2.f) << "not simulated: does not fall";
    rb.simulated = true;
    // The body and the collider's shape must both be back right after the switch, with no Step
    // between.
    EXPECT_TRUE(rb.hasBody());
    EXPECT_EQ(copy.GetComponent<BoxCollider2D>()->shapeCount(), 1);
    Step(10);
    EXPECT_LT(copy.transform().position().y, 2.f);
    rb.simulated = false;
    EXPECT_FALSE(rb.hasBody());
    // The ground has a collider and no Rigidbody2D, yet it counts as one body.
    EXPECT_EQ(world().bodyCount(), 1) << "only the ground is left";
}

TEST_F(RigidbodyTest, ObjectsBuiltBySceneBuilderGetBodiesAfterBuilding) {
    Load([](Scene& s) {
        GameObject& g = s.CreateGameObject("crate");
        g.transform().SetPosition({0, 5, 0});
        // Collider first, body second: attachment must not depend on the order.
        g.AddComponent<BoxCollider2D>();
        g.AddComponent<Rigidbody2D>();
    });
    // Looked up by name, since the builder's reference is local to the lambda and bodies are
    // checked only after the load is complete.
    GameObject* g = scene().Find("crate");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->GetComponent<Rigidbody2D>()->hasBody());
    EXPECT_EQ(g->GetComponent<BoxCollider2D>()->shapeCount(), 1);
    Step(1);
    EXPECT_LT(g->transform().position().y, 5.f);
}

// ---- Transforms and body types ---------------------------------------------------------

TEST_F(RigidbodyTest, TransformWritesTeleportTheBody) {
    Ground(0);
    GameObject& g = Box({0, 0.16f});
    auto& rb = *g.GetComponent<Rigidbody2D>();
    Step(100);
    // Must hold first, or the wake-up check below would pass for a body that never slept.
    ASSERT_TRUE(rb.IsSleeping());
    g.transform().SetPosition({3, 4, 0});
    g.transform().SetEulerAngles({0, 0, 30});
    // No Step has run since the transform was written, so the write itself must reach the body.
    EXPECT_NEAR(rb.position().x, 3.f, 1e-5f);
    EXPECT_NEAR(rb.position().y, 4.f, 1e-5f);
    EXPECT_NEAR(rb.rotation(), 30.f, 1e-4f);
    EXPECT_TRUE(rb.IsAwake()) << "a teleported body wakes and falls";
    Step(1);
    EXPECT_LT(g.transform().position().y, 4.f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsTransformAndPushesOthers) {
    Ground(0);
    // Centre 0.2 is half the side of 0.4, so the pusher starts resting on the ground with its
    // right edge at x = -1.8.
    GameObject& pusher = Box({-2, 0.2f}, 0.4f);
    auto& prb = *pusher.GetComponent<Rigidbody2D>();
    prb.bodyType = RigidbodyType2D::Kinematic;
    GameObject& crate = Box({0, 0.16f});
    Step(20);
    EXPECT_NEAR(pusher.transform().position().y, 0.2f, 1e-6f) << "kinematic: no gravity";
    // 60 moves of 0.03 carry the pusher 1.8 units, from x = -2 to -0.2, and its right edge to 0.
    // The crate's left edge started at -0.16, so its centre has to end near 0.16 or beyond.
    for (int i = 0; i < 60; ++i) {
        Vector3 p = pusher.transform().position();
        pusher.transform().SetPosition({p.x + 0.03f, p.y, 0});
        Step(1);
        // The body must be where the transform put it after the step too: not left behind, and not
        // pushed back by the crate.
        EXPECT_NEAR(prb.position().x, p.x + 0.03f, 1e-4f);
    }
    EXPECT_GT(crate.transform().position().x, 0.05f) << "the moved kinematic body pushed it";
}

TEST_F(RigidbodyTest, SleepWakeAndKinematicHold) {
    GameObject& g = Box({0, 5});
    auto& rb = *g.GetComponent<Rigidbody2D>();
    // Lets the box pick up falling speed, so the zero velocity after Sleep means something.
    Step(5);
    rb.bodyType = RigidbodyType2D::Kinematic;
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_EQ(rb.velocity(), Vector2(0, 0));
    // Taken after the fall has been stopped; ten steps on, the height must be unchanged.
    float y = g.transform().position().y;
    Step(10);
    EXPECT_FLOAT_EQ(g.transform().position().y, y);
    rb.bodyType = RigidbodyType2D::Dynamic;
    // Changing the type back is followed by an explicit wake, so that the body is free to fall
    // again.
    rb.WakeUp();
    EXPECT_TRUE(rb.IsAwake());
    Step(5);
    EXPECT_LT(g.transform().position().y, y);
}

TEST_F(RigidbodyTest, InactiveObjectLeavesTheWorldAndComesBack) {
    Ground(0);
    GameObject& g = Box({0, 3});
    GameObject& child = scene().CreateGameObject("part", &g);
    child.transform().SetLocalPosition({0.5f, 0, 0});
    child.AddComponent<CircleCollider2D>().radius = 0.1f;
    // The ground and the box. The child has a collider but no Rigidbody2D, so its shape joins the
    // parent's body and adds none.
    EXPECT_EQ(world().bodyCount(), 2);
    // Deactivating the parent must take the child's shape out too, as that shape lives on the
    // parent's body.
    g.SetActive(false);
    EXPECT_FALSE(g.GetComponent<Rigidbody2D>()->hasBody());
    EXPECT_EQ(child.GetComponent<CircleCollider2D>()->shapeCount(), 0);
    EXPECT_EQ(world().bodyCount(), 1);
    Step(10);
    EXPECT_FLOAT_EQ(g.transform().position().y, 3.f);
    g.SetActive(true);
    EXPECT_TRUE(g.GetComponent<Rigidbody2D>()->hasBody());
    EXPECT_EQ(child.GetComponent<CircleCollider2D>()->shapeCount(), 1);
    // The child must be linked to the same Rigidbody2D again, not given a static body of its own.
    EXPECT_EQ(child.GetComponent<CircleCollider2D>()->attachedRigidbody(),
              g.GetComponent<Rigidbody2D>());
    Step(10);
    EXPECT_LT(g.transform().position().y, 3.f);
}

TEST_F(RigidbodyTest, DestroyedObjectLeavesTheWorldAtOnce) {
    Ground(0);
    GameObject& a = Box({0, 1});
    // A bystander, to show that destroying the other box removes just that one.
    Box({1, 1});
    EXPECT_EQ(world().bodyCount(), 3);
    scene().Destroy(a);
    // Counted before any Step: the body goes with the Destroy call, not at the end of a frame.
    EXPECT_EQ(world().bodyCount(), 2);
    Step(5);
    // Later steps must not take away a second body for the same object.
    EXPECT_EQ(world().bodyCount(), 2);
}

TEST_F(RigidbodyTest, ContinuousDetectionIsOptInAndStopsTunnelling) {
    // The third case: a second body opted in and out again leaves the first one's pass on.
    for (int variant : {0, 1, 2}) {
        const bool continuous = variant > 0;
        SCOPED_TRACE(variant);
        // Each variant starts in an empty scene, so no wall or ball is left over from the one
        // before.
        Load([](Scene&) {});
        GameObject& wall = scene().CreateGameObject("wall");
        wall.AddComponent<BoxCollider2D>().size = Vector2{0.05f, 4};
        GameObject& bullet = Ball({-3, 0}, 0.05f);
        auto& rb = *bullet.GetComponent<Rigidbody2D>();
        rb.gravityScale = 0;
        rb.continuous = continuous;
        if (variant == 2) {
            // Placed at y = 20, far from the wall and the bullet, so it can affect the result only
            // through its continuous flag.
            auto& other = *Ball({-3, 20}, 0.05f).GetComponent<Rigidbody2D>();
            other.gravityScale = 0;
            other.continuous = true;
            other.continuous = false;
        }
        rb.velocity = Vector2{150, 0};  // 3 units per step: far more than the wall is thick
        Step(5);
        if (continuous)
            EXPECT_LT(bullet.transform().position().x, 0.f) << "stopped at the wall";
        else
            EXPECT_GT(bullet.transform().position().x, 5.f) << "discrete: passes through";
        Destroy(bullet);
        Step(1);
    }
}

TEST_F(RigidbodyTest, GravityIsGlobalAndKeptAcrossScenes) {
    // The default, which also shows that changes made by other tests have been reset.
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    GameObject& g = Box({0, 5});
    Step(10);
    auto& rb = *g.GetComponent<Rigidbody2D>();
    Physics2D::SetGravity({0, 0});
    // Speed after ten steps of falling. With gravity at zero it must stay the same: switching
    // gravity off stops the acceleration, not the motion.
    Vector2 v = rb.velocity;
    Step(10);
    EXPECT_NEAR(rb.velocity().y, v.y, 1e-5f);
    Physics2D::SetGravity({2, 0});
    Load([](Scene&) {});
    EXPECT_EQ(Physics2D::gravity(), Vector2(2, 0));
    // The first box belonged to the replaced scene, so a new one is needed to feel the gravity
    // that was kept.
    GameObject& h = Box({0, 5});
    Step(50);
    // 50 steps of 0.02 s at 2 units per second squared give 2 units per second sideways; y stays 0
    // because the new gravity has no vertical part.
    EXPECT_NEAR(h.GetComponent<Rigidbody2D>()->velocity().x, 2.f, 1e-3f);
    EXPECT_NEAR(h.GetComponent<Rigidbody2D>()->velocity().y, 0.f, 1e-5f);
}

}  // namespace
}  // namespace kestrel::testing
