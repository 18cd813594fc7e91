/*
 * These tests build bodies through the fixture, link them with a weld or wheel joint, step the
 * world and then read transforms, velocities and the world's joint count. The joint count is the
 * main witness that a component and its physics joint appear and vanish together. Contact
 * recorders on welded bodies show whether the two collided. A joint is set up before the first
 * step, and its link is checked after that step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/WheelJoint2D.h"

namespace kestrel::testing {
namespace {

using JointsTest = PhysicsFixture;

float distance(GameObject& a, GameObject& b) {
    // Depth is left out: only x and y count.
    return Vector2::Distance(a.transform().position().xy(), b.transform().position().xy());
}

TEST_F(JointsTest, WeldHoldsTwoBodiesTogetherWithoutCollisionBetweenThem) {
    Ground(0);
    GameObject& a = Box({0, 2});
    GameObject& b = Box({0.3f, 2.1f});  // overlapping a little: they would push apart
    b.transform().SetEulerAngles({0, 0, 20});
    auto& ra = a.AddComponent<ContactRecorder>();
    auto& rbRec = b.AddComponent<ContactRecorder>();
    // Fields set right after AddComponent, in the order game code sets them.
    auto& j = a.AddComponent<FixedJoint2D>();
    j.connectedAnchor = Vector2{0.1f, 2.f};
    j.connectedBody = b.GetComponent<Rigidbody2D>();
    j.enableCollision = false;
    a.GetComponent<Rigidbody2D>()->angularVelocity = 200.f;  // make the pair tumble

    // Taken before any step, so a jump while the joint is being made would also fail the checks.
    // Here d0 is sqrt(0.3² + 0.1²), about 0.316, and angle0 is about 20.
    const float d0 = distance(a, b);
    const float angle0 = b.transform().angle() - a.transform().angle();
    Step(1);
    EXPECT_TRUE(j.isLinked());
    EXPECT_EQ(world().jointCount(), 1);
    for (int i = 0; i < 150; ++i) {
        Step(1);
        // Checked at every step, so a brief stretch on landing is caught as well as a lasting one.
        ASSERT_NEAR(distance(a, b), d0, 0.01f) << "step " << i;
        ASSERT_NEAR(b.transform().angle() - a.transform().angle(), angle0, 1.f);
    }
    EXPECT_EQ(ContactRecorder::CountWith(ra.enters, &b), 0);
    EXPECT_EQ(ContactRecorder::CountWith(rbRec.enters, &a), 0);
    // Summed because either box may be the one that lands; with the pair's own contacts ruled out
    // above, what remains is the ground.
    EXPECT_GE(ra.enters.size() + rbRec.enters.size(), 1u) << "they did land";

    // Removing the joint component removes the Box2D joint at once.
    Destroy(&j);
    EXPECT_EQ(world().jointCount(), 0);
    Step(5);
    EXPECT_EQ(world().jointCount(), 0);
}

TEST_F(JointsTest, DestroyingEitherBodyRemovesTheJoint) {
    for (int which = 0; which < 2; ++which) {
        // Each round starts from a newly loaded scene, so the count of 1 below belongs to this
        // round's joint.
        Load([](Scene&) {});
        GameObject& a = Box({0, 2});
        GameObject& b = Box({0.32f, 2});
        auto& j = a.AddComponent<FixedJoint2D>();
        j.connectedBody = b.GetComponent<Rigidbody2D>();
        Step(1);
        ASSERT_EQ(world().jointCount(), 1);
        // Round 0 destroys the connected body, round 1 the object that carries the joint.
        Destroy(which == 0 ? &b : &a);
        EXPECT_EQ(world().jointCount(), 0);
        Step(5);
        EXPECT_EQ(world().jointCount(), 0) << "a joint with a destroyed body is not made again";
        // The joint component lives on a, so it can be read afterwards only in the round that
        // destroyed b.
        if (which == 0) {
            EXPECT_FALSE(j.isLinked());
            EXPECT_EQ(j.connectedBody(), nullptr);
        }
    }
}

TEST_F(JointsTest, CopyOfATemplateJoinsTheCopiesBodies) {
    GameObject& tpl = scene().CreateTemplate("pair");
    tpl.AddComponent<Rigidbody2D>();
    tpl.AddComponent<BoxCollider2D>().size = Vector2{0.3f, 0.3f};
    GameObject& part = scene().CreateTemplate("part", &tpl);
    part.transform().SetLocalPosition({0.3f, 0, 0});
    auto& prb = part.AddComponent<Rigidbody2D>();
    part.AddComponent<BoxCollider2D>().size = Vector2{0.3f, 0.3f};
    // Points at the template's own child; the copy must point at its own child instead, or it
    // would be tied to the template.
    tpl.AddComponent<FixedJoint2D>().connectedBody = &prb;

    Ground(0);
    GameObject& copy = scene().Instantiate(tpl, {0, 1, 0}, 0);
    GameObject& copyPart = *copy.GetChild(0);
    EXPECT_EQ(copy.GetComponent<FixedJoint2D>()->connectedBody(),
              copyPart.GetComponent<Rigidbody2D>());
    copy.GetComponent<Rigidbody2D>()->angularVelocity = 300;
    Step(100);
    // Exactly one: the template's joint must not show up in the world beside the copy's.
    EXPECT_EQ(world().jointCount(), 1);
    EXPECT_NEAR(distance(copy, copyPart), 0.3f, 0.01f);
}

struct WheelCase {
    float speed;  // degrees per second
    float torque;
};

// GoogleTest uses this to print the parameter in its messages.
void PrintTo(const WheelCase& c, std::ostream* os) {
    *os << c.speed << " deg/s, torque " << c.torque;
}

class WheelTest : public PhysicsFixture, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelTest, MotorTurnsTheWheelAtTheSetSpeed) {
    // Without gravity, and with a static chassis that cannot turn in reaction, the motor alone
    // decides the wheel's speed.
    Physics2D::SetGravity({0, 0});
    GameObject& chassis = scene().CreateGameObject("chassis");
    chassis.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Static;
    GameObject& wheel = Ball({0, 0}, 0.3f, 2.f);
    auto& j = chassis.AddComponent<WheelJoint2D>();
    j.connectedBody = wheel.GetComponent<Rigidbody2D>();
    JointMotor2D m = j.motor;
    m.motorSpeed = GetParam().speed;
    m.maxMotorTorque = GetParam().torque;
    // m is a copy, so the changed settings have to be assigned back.
    j.motor = m;
    j.useMotor = true;
    Step(60);
    EXPECT_NEAR(wheel.GetComponent<Rigidbody2D>()->angularVelocity(), GetParam().speed, 0.5f);
    EXPECT_NEAR(j.jointSpeed(), GetParam().speed, 0.5f);
    EXPECT_NEAR(wheel.transform().position().x, 0.f, 1e-3f) << "it turns in place";

    // Motor off, speed 0: the wheel is left to itself; motor on again restarts it.
    j.useMotor = false;
    j.motor = JointMotor2D{0, 0};
    wheel.GetComponent<Rigidbody2D>()->angularVelocity = 0;
    // A motor still running would bring the wheel back up to speed in these steps.
    Step(10);
    EXPECT_NEAR(wheel.GetComponent<Rigidbody2D>()->angularVelocity(), 0.f, 0.5f);
    j.motor = JointMotor2D{GetParam().speed, GetParam().torque};
    j.useMotor = true;
    Step(60);
    EXPECT_NEAR(wheel.GetComponent<Rigidbody2D>()->angularVelocity(), GetParam().speed, 0.5f);
}

// Both turning directions are covered, and the fastest case gets ten times the torque.
INSTANTIATE_TEST_SUITE_P(Speeds, WheelTest,
                         ::testing::Values(WheelCase{90, 1000}, WheelCase{-180, 1000},
                                           WheelCase{500, 10000}));

TEST_F(JointsTest, WheelCarriesABodyOnItsSuspension) {
    Ground(0);
    GameObject& car = Box({0, 1.f}, 0.6f, 4.f);
    GameObject& wheel = Ball({0, 0.6f}, 0.2f);
    auto& j = car.AddComponent<WheelJoint2D>();
    // Matches the wheel's starting place: 1 - 0.4 = 0.6, so the suspension starts unstretched.
    j.anchor = Vector2{0, -0.4f};
    j.connectedBody = wheel.GetComponent<Rigidbody2D>();
    j.motor = JointMotor2D{-360, 50};
    j.useMotor = true;
    Step(200);
    // A 0.6 box lying flat on the ground would have its centre at about 0.3.
    EXPECT_GT(car.transform().position().y, 0.3f) << "held up by the wheel";
    EXPECT_GT(car.transform().position().x, 0.5f) << "clockwise wheel drives it to the right";
}

TEST_F(JointsTest, JointWithoutBodyIsLoggedOnceAndDoesNothing) {
    GameObject& g = scene().CreateGameObject("lonely");
    g.AddComponent<FixedJoint2D>();
    // Several steps, so a message repeated on each one would push the count below past 1.
    Step(3);
    EXPECT_EQ(world().jointCount(), 0);
    EXPECT_EQ(
        Log::Count(
            "FixedJoint2D on \"lonely\" does nothing: its object has no Rigidbody2D; add one"),
        1);
}

}  // namespace
}  // namespace kestrel::testing
