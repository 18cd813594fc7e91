/*
 * Checks the global physics calls: layer pairs that ignore each other, overlap queries, and
 * repeatability of a whole simulation. The tests build objects through the fixture's helpers or a
 * scene builder, advance time with Step where motion matters, then read positions, recorded
 * contacts or query results. Layer pairs are changed through static calls, so the tests rely on
 * the fixture's ResetSettings to start from a known state.
 */
#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/core/Log.h"

namespace kestrel::testing {
namespace {

using Physics2DTest = PhysicsFixture;

TEST_F(Physics2DTest, IgnoredLayerPairDoesNotCollide) {
    Physics2D::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 10));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(9, 9));

    GameObject& ground = Ground(0, 40, 8);
    auto& gr = ground.AddComponent<ContactRecorder>();
    GameObject& ghost = Box({-1, 1});
    ghost.layer = 9;
    GameObject& solid = Box({1, 1});
    solid.layer = 10;
    Step(100);
    EXPECT_LT(ghost.transform().position().y, -2.f) << "fell through";
    // A 0.32 box rests with its centre half its size above the ground's top: 0 + 0.16.
    EXPECT_NEAR(solid.transform().position().y, 0.16f, 0.03f);
    EXPECT_EQ(ContactRecorder::CountWith(gr.enters, &ghost), 0);
    EXPECT_EQ(ContactRecorder::CountWith(gr.enters, &solid), 1);

    // Ignoring a pair that already touches ends the contact at the next step, even for a
    // body that has fallen asleep on it.
    Step(100);
    // Must hold before going on: with an awake body the next lines would not show that the ignore
    // call also reaches a sleeping one.
    ASSERT_TRUE(solid.GetComponent<Rigidbody2D>()->IsSleeping());
    Physics2D::IgnoreLayerCollision(8, 10);
    Step(1);
    EXPECT_EQ(ContactRecorder::CountWith(gr.exits, &solid), 1);
    Step(50);
    EXPECT_LT(solid.transform().position().y, -1.f);

    // And collisions come back when the pair is allowed again.
    Physics2D::IgnoreLayerCollision(8, 9, false);
    ghost.transform().SetPosition({-1, 1, 0});
    // The ghost has been falling for 251 steps, about 5 s; zeroing the velocity makes this a fresh
    // drop from y = 1.
    ghost.GetComponent<Rigidbody2D>()->velocity = Vector2{0, 0};
    Step(100);
    EXPECT_NEAR(ghost.transform().position().y, 0.16f, 0.03f);
}

TEST_F(Physics2DTest, BadLayerNumbersAreRefusedWithALogLine) {
    Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(Log::Contains("layers run from 0 to 31 (got 3 and 40)"));
    // Shows that 40 was not clamped to 31, which would have set the pair (3, 31).
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(3, 31));
}

TEST_F(Physics2DTest, QueriesWithoutAPhysicsWorldAreEmpty) {
    // Do not call world() in this test: it uses GetOrAddSystem and would create the very world
    // that has to be absent.
    Load([](Scene&) {});
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 10).empty());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1), nullptr);
}

TEST_F(Physics2DTest, OverlapCircleSeesPileOnceEachAndSkipsDestroyed) {
    Ground(0);
    std::vector<GameObject*> boxes;
    // Ten columns and five rows, 0.33 apart, so 0.32 boxes start with a 0.01 gap. Box 23 starts at
    // x = 3 * 0.33 - 1.5 = -0.51, y = 0.2 + 2 * 0.33 = 0.86.
    for (int i = 0; i < 50; ++i)
        boxes.push_back(&Box({(i % 10) * 0.33f - 1.5f, 0.2f + (i / 10) * 0.33f}));
    Step(100);
    auto all = Physics2D::OverlapCircleAll({0, 1}, 10.f);
    EXPECT_EQ(all.size(), 51u) << "50 boxes and the ground";
    // Destroys the 25 even boxes, leaving 25 and the ground. No Step follows, so the query itself
    // must leave out destroyed objects.
    for (int i = 0; i < 50; i += 2) Destroy(boxes[static_cast<size_t>(i)]);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 1}, 10.f).size(), 26u);
}

// The same scene stepped the same way ends in the same state, to the bit.
TEST_F(Physics2DTest, SameScenarioEndsInTheSameState) {
    auto run = [this]() {
        Load([](Scene& s) {
            GameObject& g = s.CreateGameObject("ground");
            g.transform().SetPosition({0, -0.5f, 0});
            g.AddComponent<BoxCollider2D>().size = Vector2{20, 1};
            for (int i = 0; i < 200; ++i) {
                GameObject& b = s.CreateGameObject("b");
                b.transform().SetPosition({(i % 20) * 0.34f - 3.4f, 0.2f + (i / 20) * 0.34f});
                b.transform().SetEulerAngles({0, 0, float(i * 7 % 30)});
                b.AddComponent<Rigidbody2D>().mass = 1 + (i % 3);
                if (i % 2)
                    b.AddComponent<CircleCollider2D>().radius = 0.16f;
                else
                    b.AddComponent<BoxCollider2D>().size = Vector2{0.32f, 0.32f};
            }
        });
        Step(300);
        std::uint64_t h = 1469598103934665603ull;
        // Hashes the bits of the float, so even a difference in the last place changes the result;
        // the multiply makes the order of the values count too.
        auto mix = [&h](float f) {
            std::uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        };
        for (GameObject* o : scene().AllObjects()) {
            Vector3 p = o->transform().position();
            mix(p.x);
            mix(p.y);
            mix(o->transform().angle());
        }
        return h;
    };
    const std::uint64_t first = run();
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace kestrel::testing
