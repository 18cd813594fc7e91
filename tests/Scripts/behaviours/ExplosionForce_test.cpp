// The radial force rule on its own, in a scene that holds nothing but the probed body.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Scripts/Rigidbody2DExt.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace kestrel;

namespace {

constexpr float kDt = 0.02f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ForceCase {
    const char* what;
    Vector3 offset;  // body position minus explosion centre
    float force, radius;
    Vector2 expected;
};

// Runs each table row as its own test, in a new game whose scene has a PhysicsWorld and no
// gravity, so the applied force alone changes the probe's velocity.
class ExplosionForceRule : public ::testing::TestWithParam<ForceCase> {
  protected:
    void SetUp() override {
        // The scene must be registered before the game is built, since the game is given it by
        // name.
        Engine::RegisterScene("behaviours-force-rule",
                              [](Scene& s) { s.GetOrAddSystem<PhysicsWorld>(); });
        game = std::make_unique<kestrel::testing::Game>("behaviours-force-rule");
        Physics2D::SetGravity({0, 0});
    }
    void TearDown() override {
        game.reset();
        Physics2D::ResetSettings();
    }

    /// The force the rule gives a body of mass 2 at `offset`, as measured over one step.
    Vector2 measure(Vector3 offset, float force, float radius) {
        GameObject& o = game->scene().CreateGameObject("probe");
        // The body takes its z from the offset, so the centre ends up at z 0: offset {2, 0, 1}
        // puts the body at {40, 25, 1} and the centre at {38, 25, 0}. Small coordinates matter, as
        // floats near 40 lie about 0.000004 apart and an offset of 0.00002 survives the
        // subtraction; near 3000 it would round away.
        const Vector3 at{40, 25, offset.z};
        o.transform().SetPosition(at);
        auto& rb = o.AddComponent<Rigidbody2D>();
        rb.mass = 2;
        o.AddComponent<BoxCollider2D>().size = {0.32f, 0.32f};
        // One step passes before the baseline is read, so whatever it does to the new body is not
        // counted as force.
        game->Step(1, kDt);
        const Vector2 before = rb.velocity();
        Rigidbody2DExt::AddExplosionForce(rb, force, at - offset, radius);
        game->Step(1, kDt);
        return (rb.velocity() - before) * (rb.mass() / kDt);
    }

    std::unique_ptr<kestrel::testing::Game> game;
};

// Expected values follow force x (1 - distance / radius) along the direction from centre to body,
// with z counted in the distance. Offset {3, 4, 0} with force 10 and radius 10 gives 10 x 0.5 = 5,
// split as (3, 4); at 6 units with radius 5 the factor is -0.2, so 50 becomes -10.
TEST_P(ExplosionForceRule, GivesTheWorkedForce) {
    const ForceCase& c = GetParam();
    const Vector2 f = measure(c.offset, c.force, c.radius);
    // Infinity times a zero direction is NaN, so the distance-0 rows with infinite or NaN force
    // pass only if the rule drops the force before multiplying.
    ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y)) << c.what;
    // The tolerance is a thousandth of the expected size, 0.04 for (40, 0), but no less than
    // 0.001, so rows expecting zero keep some slack.
    const float tol = 1e-3f * std::max(1.f, std::abs(c.expected.x) + std::abs(c.expected.y));
    EXPECT_NEAR(f.x, c.expected.x, tol) << c.what;
    EXPECT_NEAR(f.y, c.expected.y, tol) << c.what;
}

// clang-format off
const ForceCase kCases[] = {
    // what                                    offset                 force   radius  expected force
    {"1 unit from a blast: 50 x 0.8",          {1, 0, 0},             50,     5,      {40, 0}},
    {"halfway out along y",                    {0, 2, 0},             10,     4,      {0, 5}},
    {"diagonal keeps the direction",           {3, 4, 0},             10,     10,     {3, 4}},
    {"beyond the radius the force turns",      {6, 0, 0},             50,     5,      {-10, 0}},
    {"a negative force pulls in",              {-2, 0, 0},            -20,    4,      {10, 0}},
    {"planar distance 2, z equal",             {2, 0, 0},             50,     5,      {30, 0}},
    {"planar distance 2, z 1: weaker",         {2, 0, 1},             50,     5,
     {50 * (2 / std::sqrt(5.f)) * (1 - std::sqrt(5.f) / 5), 0}},
    {"just beyond the threshold",              {0.00002f, 0, 0},      50,     5,      {50, 0}},
    {"within the threshold: nothing",          {0.000005f, 0, 0},     50,     5,      {0, 0}},
    {"within the threshold, z only",           {0, 0, 0.000005f},     50,     5,      {0, 0}},
    {"distance 0: nothing",                    {0, 0, 0},             50,     5,      {0, 0}},
    {"distance 0, infinite force: nothing",    {0, 0, 0},             kInf,   5,      {0, 0}},
    {"distance 0, -infinite force: nothing",   {0, 0, 0},             -kInf,  5,      {0, 0}},
    {"distance 0, NaN force: nothing",         {0, 0, 0},             kNaN,   5,      {0, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ExplosionForceRule, ::testing::ValuesIn(kCases));

}  // namespace
