#include <gtest/gtest.h>

#include <algorithm>

#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

// How far a kind climbs back up after it first lands, dropped from 1.2 units above the view's
// centre onto the medium map's floor.
float rebound(const char* selector) {
    kestrel::testing::SandboxWorld g;
    g.Select(selector);
    g.PlaceAt(g.Spot(0, 1.2f));
    GameObject* b = g.Tagged("block").at(0);
    float prev = b->transform().position().y, lowest = prev, highestAfter = -1e9f;
    bool landed = false;
    for (int i = 0; i < 240; ++i) {
        g.Step();
        float y = b->transform().position().y;
        if (!landed && y > prev + 1e-4f) landed = true;  // started going up: it hit the floor
        if (!landed) lowest = std::min(lowest, y);
        if (landed) highestAfter = std::max(highestAfter, y);
        prev = y;
    }
    return landed ? highestAfter - lowest : 0.f;
}

TEST(BlockTemplates, BouncyKindsBounceAndPlainOnesDoNot) {
    EXPECT_GT(rebound("change30BouncingBall"), 2.f);
    EXPECT_GT(rebound("change07Bump"), 0.5f);
    EXPECT_LT(rebound("change00Grass"), 0.2f);
}

}  // namespace
