// Blowers and wheels run only while they touch an energy block, and the short-lived objects
// remove themselves on time.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Blower.h"
#include "Scripts/Die.h"
#include "Scripts/DieIn3.h"
#include "Scripts/contacts/ContactLab.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/WheelJoint2D.h"

using namespace kestrel;
using behaviours_test::BodySpec;

namespace contacts_test {
namespace {

// Energy blocks go to the left of or below a blower, and probes to its right, which is the side it
// blows towards.
class Energy : public ContactLab {
  protected:
    static Blower& Nozzle(const GameObject& blower) {
        auto* b = blower.GetComponentInChildren<Blower>(true);
        EXPECT_NE(b, nullptr) << "the blower has no nozzle";
        return *b;
    }
    static WheelJoint2D& Joint(const GameObject& wheel) {
        return *wheel.GetComponentInChildren<WheelJoint2D>(true);
    }
    /// Moves an object far away, ending its contacts at the next physics step.
    static void Away(GameObject& o) { o.transform().SetPosition({kLab.x + 50, kLab.y + 50, 0}); }
};

// ---- Blower switching ------------------------------------------------------------------

TEST_F(Energy, BlowerRunsWhileItTouchesAnEnergyBlock) {
    GameObject& blower = Place(kBlower, At(0));
    StepFixed();
    // Checked before any energy block exists, so a nozzle that starts switched on would not pass
    // for one that the contact switched on.
    EXPECT_FALSE(Nozzle(blower).isActive);

    GameObject& energy = Place(kEnergy, At(-0.3f));
    StepFixed(2);
    EXPECT_TRUE(Nozzle(blower).isActive);

    Away(energy);
    // Moving the block does not end the contact by itself; the next physics step notices the
    // separation, and the second step leaves room for the nozzle to follow.
    StepFixed(2);
    EXPECT_FALSE(Nozzle(blower).isActive);
}

TEST_F(Energy, BlowerIgnoresObjectsNotNamedEnergised) {
    GameObject& blower = Place(kBlower, At(0));
    // Same spot as the energy block in the test above, so what differs is the object touched and
    // not the contact.
    Place(kGrass, At(-0.3f));
    StepFixed(3);
    EXPECT_FALSE(Nozzle(blower).isActive);
}

// Only the lower block is moved away; the left one goes on touching the blower. The nozzle must
// still stop, because the end of a single contact switches it off whatever else is touching.
TEST_F(Energy, BlowerStopsWhenItLeavesEitherOfTwoEnergyBlocks) {
    GameObject& blower = Place(kBlower, At(0));
    GameObject& below = Place(kEnergy, At(0, -0.3f));
    Place(kEnergy, At(-0.3f));
    StepFixed(2);
    ASSERT_TRUE(Nozzle(blower).isActive);

    Away(below);
    StepFixed(2);
    EXPECT_FALSE(Nozzle(blower).isActive) << "contacts are not counted";
}

// ---- Blowing ---------------------------------------------------------------------------

struct BlowCase {
    float distance;
    float mass;
};

class BlowerPush : public Energy, public ::testing::WithParamInterface<BlowCase> {};

// The speed gained in one step is the impulse divided by the mass, 1 / distance / mass, and is
// measured over a single step after the nozzle is known to be running.
TEST_P(BlowerPush, GivesAnImpulseOfOneOverTheDistance) {
    const BlowCase& c = GetParam();
    GameObject& blower = Place(kBlower, At(0));
    Place(kEnergy, At(-0.3f));
    GameObject& probe = Body({.at = {At(c.distance).x, kLab.y, 0}, .mass = c.mass, .size = 0.1f});
    StepFixed(2);
    ASSERT_TRUE(Nozzle(blower).isActive);

    const Vector2 before = Velocity(probe);
    StepFixed();
    // Read from the scene after the step and not taken from the case, since the steps that started
    // the blower may already have pushed the probe further out.
    const float len = probe.transform().position().x - blower.transform().position().x;
    const Vector2 dv = Velocity(probe) - before;
    EXPECT_NEAR(dv.x, 1.f / len / c.mass, 0.02f);
    // Probe and blower share one height, so the push has no vertical part.
    EXPECT_NEAR(dv.y, 0.f, 0.02f);
}

// At the starting distances the gains would be 1 / 0.5 = 2, 1 / 0.8 = 1.25 and, with twice the
// mass, 1 / 0.5 / 2 = 1. The first two vary the distance, the first and last the mass.
INSTANTIATE_TEST_SUITE_P(Distances, BlowerPush,
                         ::testing::Values(BlowCase{0.5f, 1}, BlowCase{0.8f, 1},
                                           BlowCase{0.5f, 2}));

TEST_F(Energy, SwitchedOffBlowerLetsBodiesPassUntouched) {
    Place(kBlower, At(0));
    // Placed where the running blower of the test above pushes hardest. With gravity off nothing
    // else acts on the probe, so exact zeros can be expected.
    GameObject& probe = Body({.at = {At(0.5f).x, kLab.y, 0}, .size = 0.1f});
    StepFixed(5);
    EXPECT_FLOAT_EQ(Velocity(probe).x, 0.f);
    EXPECT_FLOAT_EQ(Velocity(probe).y, 0.f);
}

TEST_F(Energy, ABodyAtTheBlowersOwnPositionGetsNoImpulse) {
    // Near the origin, where a float keeps positions to well under 0.00001, so the probe
    // stays exactly on the blower's centre (far out, rounding alone would part them).
    const Vector2 spot{-6, 9};
    // This spot lies away from the lab's centre, so it has to be checked for other colliders,
    // which could shove the blower or the probe.
    ASSERT_TRUE(Physics2D::OverlapCircleAll(spot, 2).empty()) << "the spot is not clear";
    GameObject& blower = Place(kBlower, spot);
    // Within touching distance but clear of the shapes' skins, so the contact does not
    // shove the blower off the probe.
    Place(kEnergy, {spot.x - 0.338f, spot.y});
    // A trigger probe on the blower's centre, reaching into the nozzle; nothing shoves it.
    GameObject& probe = Body({.at = blower.transform().position(), .size = 0.5f, .trigger = true});
    StepFixed(4);
    ASSERT_TRUE(Nozzle(blower).isActive);
    // One over the distance has no value at distance 0, so this case has to be left out of the
    // push. An infinite or NaN speed would fail the comparison as well.
    EXPECT_FLOAT_EQ(Velocity(probe).x, 0.f);
    EXPECT_FLOAT_EQ(Velocity(probe).y, 0.f);
}

// ---- Wheel -----------------------------------------------------------------------------

TEST_F(Energy, WheelMotorRunsOnlyWhileOnAnEnergyBlock) {
    GameObject& wheel = Place(kWheel, At(0));
    StepFixed();
    EXPECT_FALSE(Joint(wheel).useMotor()) << "the template leaves the motor off";

    GameObject& energy = Place(kEnergy, At(0.45f));
    StepFixed(2);
    EXPECT_TRUE(Joint(wheel).useMotor());
    EXPECT_FLOAT_EQ(Joint(wheel).motor().motorSpeed, 500.f);
    EXPECT_FLOAT_EQ(Joint(wheel).motor().maxMotorTorque, 10000.f);

    Away(energy);
    StepFixed(2);
    // Speed and torque go back to zero together with the flag, so the joint keeps no leftover
    // setting from its last run.
    EXPECT_FALSE(Joint(wheel).useMotor());
    EXPECT_FLOAT_EQ(Joint(wheel).motor().motorSpeed, 0.f);
    EXPECT_FLOAT_EQ(Joint(wheel).motor().maxMotorTorque, 0.f);

    // Back on: the motor starts again.
    energy.transform().SetPosition({At(0.45f).x, kLab.y, 0});
    // The returning block makes a new contact, which must set the full speed again after the zeros
    // written when it left.
    StepFixed(2);
    EXPECT_TRUE(Joint(wheel).useMotor());
    EXPECT_FLOAT_EQ(Joint(wheel).motor().motorSpeed, 500.f);
}

TEST_F(Energy, WheelIgnoresObjectsOffTheEnergyLayer) {
    GameObject& wheel = Place(kWheel, At(0));
    // Grass in the place where the energy block starts the motor, so touching something is not
    // enough.
    Place(kGrass, At(0.45f));
    StepFixed(3);
    EXPECT_FALSE(Joint(wheel).useMotor());
    EXPECT_FLOAT_EQ(Joint(wheel).motor().motorSpeed, 0.f);
}

// ---- Short-lived objects ---------------------------------------------------------------

TEST_F(Energy, DieRemovesItsObjectAtOnce) {
    Ref<GameObject> o = &scene().CreateGameObject("puff");
    o->AddComponent<Die>();
    // A single step suffices, in contrast to the timed removal tested below.
    StepFixed();
    EXPECT_FALSE(Alive(o));
}

struct DieCase {
    const char* what;
    float pausedSeconds;  // real seconds spent paused after the object appears
};

class DieLater : public Energy, public ::testing::WithParamInterface<DieCase> {};

TEST_P(DieLater, RemovesItsObjectAfterThreeSecondsOfGameTime) {
    const DieCase& c = GetParam();
    // The pause starts before the component is added, so the whole wait of ten real seconds falls
    // under scale 0. If real time counted, the object would be gone long before the first check.
    if (c.pausedSeconds > 0) Time::timeScale = 0;
    Ref<GameObject> o = &scene().CreateGameObject("spark");
    o->AddComponent<DieIn3>();
    const float dt = 0.05f;
    // In the "running" case this comes to zero steps, and the countdown begins with the next call.
    game().Step(static_cast<int>(c.pausedSeconds / dt), dt);
    Time::timeScale = 1;
    // After at most 2.85 s of game time the object must still be there; the further 0.3 s carry it
    // past the three seconds.
    game().Step(static_cast<int>(2.85f / dt), dt);
    EXPECT_TRUE(Alive(o)) << c.what;
    game().Step(static_cast<int>(0.3f / dt), dt);
    EXPECT_FALSE(Alive(o)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Pauses, DieLater,
                         ::testing::Values(DieCase{"running", 0}, DieCase{"paused first", 10}));

}  // namespace
}  // namespace contacts_test
