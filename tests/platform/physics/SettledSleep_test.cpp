// Settled islands fall asleep although Box2D alone keeps deep piles awake; anything that
// still moves visibly stays awake, and a sleeping pile wakes when something hits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"

namespace kestrel::testing {
namespace {

using SettledSleepTest = PhysicsFixture;

/// A walled pit, 8 blocks wide, filled `rows` deep with 0.32 boxes.
std::vector<GameObject*> Pile(PhysicsFixture& f, int rows) {
    f.Ground(0, 6);
    for (float x : {-1.5f, 1.5f}) {
        GameObject& wall = f.scene().CreateGameObject("wall");
        wall.transform().SetPosition({x, 10, 0});
        wall.AddComponent<BoxCollider2D>().size = Vector2{0.2f, 20};
    }
    std::vector<GameObject*> blocks;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c)
            blocks.push_back(&f.Box({-1.19f + c * 0.34f, 0.17f + r * 0.34f}));
    return blocks;
}

int Awake(const std::vector<GameObject*>& blocks) {
    int n = 0;
    for (auto* b : blocks) n += b->GetComponent<Rigidbody2D>()->IsAwake() ? 1 : 0;
    return n;
}

TEST_F(SettledSleepTest, DeepPileFallsAsleepAndWakesWhenHit) {
    auto pile = Pile(*this, 30);
    int frames = 0;
    while (Awake(pile) > 0 && frames < 15 * 50) {
        Step(1);
        ++frames;
    }
    ASSERT_EQ(Awake(pile), 0) << "still awake after 15 s";
    EXPECT_EQ(world().awakeBodyCount(), 0);
    // Asleep where it stood: one more second moves nothing.
    GameObject& top = *pile.back();
    const Vector3 before = top.transform().position();
    Step(50);
    EXPECT_EQ(top.transform().position().y, before.y);

    // A heavy ball dropped on the pile wakes it, and the blocks under it give way.
    GameObject& ball = Ball({before.x, before.y + 1.f}, 0.3f, 20.f);
    Step(40);
    EXPECT_GT(Awake(pile), 8) << "the hit wakes more than the top row";
    EXPECT_LT(ball.transform().position().y, before.y + 0.5f) << "the ball landed";
    Step(100);
    EXPECT_LT(top.transform().position().y, before.y - 0.01f) << "the top block was pushed";

    // And it settles again afterwards.
    frames = 0;
    while (world().awakeBodyCount() > 0 && frames < 30 * 50) {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(world().awakeBodyCount(), 0);
}

TEST_F(SettledSleepTest, TeleportedSleeperWakesAndFalls) {
    auto pile = Pile(*this, 30);
    Step(20 * 50);
    ASSERT_EQ(Awake(pile), 0);
    GameObject& top = *pile.back();
    top.transform().SetPosition({0, 15, 0});
    Step(25);
    EXPECT_TRUE(top.GetComponent<Rigidbody2D>()->IsAwake());
    EXPECT_LT(top.transform().position().y, 15.f - 0.5f) << "falls under gravity again";
}

struct SlowMotion {
    const char* what;
    Vector2 velocity;  // units per second
    float turn;        // degrees per second
    bool onFloor;      // resting on a frictionless floor, else floating in no gravity
};

class SlowMotionTest : public PhysicsFixture, public ::testing::WithParamInterface<SlowMotion> {};

TEST_P(SlowMotionTest, NeverFallsAsleep) {
    const SlowMotion m = GetParam();
    if (m.onFloor) {
        GameObject& floor = Ground(0, 200);
        floor.GetComponent<BoxCollider2D>()->friction = 0;
    }
    GameObject& b = scene().CreateGameObject("slider");
    b.transform().SetPosition({0, 0.16f, 0});
    auto& box = b.AddComponent<BoxCollider2D>();
    box.size = Vector2{0.32f, 0.32f};
    box.friction = 0;
    auto& rb = b.AddComponent<Rigidbody2D>();
    if (!m.onFloor) rb.gravityScale = 0;
    rb.angularDrag = 0;  // so it keeps turning at the speed it was given
    Step(5);
    rb.velocity = m.velocity;
    rb.angularVelocity = m.turn;
    const Vector3 start = b.transform().position();
    const float angle0 = b.transform().angle();
    for (int i = 0; i < 10 * 50; ++i) {
        Step(1);
        ASSERT_TRUE(rb.IsAwake()) << m.what << ": asleep after " << (i + 1) * 0.02f << " s";
    }
    EXPECT_NEAR(b.transform().position().x - start.x, m.velocity.x * 10, 0.02f) << m.what;
    EXPECT_NEAR(b.transform().position().y - start.y, m.velocity.y * 10, 0.02f) << m.what;
    EXPECT_NEAR(b.transform().angle() - angle0, m.turn * 10, 1.f) << m.what;
}

// Each just faster than a pixel a second, or than Box2D's own two degrees a second: visibly
// moving over time.
INSTANTIATE_TEST_SUITE_P(Slow, SlowMotionTest,
                         ::testing::Values(SlowMotion{"sliding", {0.015f, 0}, 0, true},
                                           SlowMotion{"drifting up", {0, 0.015f}, 0, false},
                                           SlowMotion{"turning", {0, 0}, 3.f, false}));

struct BackAndForth {
    const char* what;
    float speed;  // units per second
    int steps;    // each way, then back; the rule looks every 13 steps of 0.02 s
};

class BackAndForthTest : public PhysicsFixture,
                         public ::testing::WithParamInterface<BackAndForth> {};

// Motion that is back where it was at every look, or at every look a window apart, is still
// motion: a ball bouncing in time, a slow swing.
TEST_P(BackAndForthTest, NeverFallsAsleep) {
    const BackAndForth m = GetParam();
    GameObject& b = scene().CreateGameObject("swinger");
    b.AddComponent<BoxCollider2D>().size = Vector2{0.32f, 0.32f};
    auto& rb = b.AddComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    Step(1);
    const float start = b.transform().position().x;
    float farthest = start;
    for (int i = 0; i < 10 * 50; ++i) {
        const int phase = i % (2 * m.steps + (m.steps % 13 ? 1 : 0));
        rb.velocity = Vector2{phase < m.steps ? m.speed : phase < 2 * m.steps ? -m.speed : 0, 0};
        Step(1);
        ASSERT_TRUE(rb.IsAwake()) << m.what << ": asleep after " << (i + 1) * 0.02f << " s";
        farthest = std::max(farthest, b.transform().position().x);
    }
    EXPECT_NEAR(farthest - start, m.speed * m.steps * 0.02f, 1e-3f)
        << m.what << ": how far it went";
}

INSTANTIATE_TEST_SUITE_P(
    InTimeWithTheLooks, BackAndForthTest,
    ::testing::Values(BackAndForth{"there and back between two looks", 0.5f, 6},
                      BackAndForth{"there and back once a window", 0.05f, 26}));

}  // namespace
}  // namespace kestrel::testing
