// The grid's rules, driven step by step through Move(), and its step timer in real frames.
#include "sand/SandEngine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sand/SandFixture.h"

namespace sandtest {
namespace {

using kestrel::Color32;

// Grid rules are checked one Move() at a time; the per-frame timer is kept out of the way.
class GridRules : public SandSceneTest {
  protected:
    void SetUp() override {
        SandSceneTest::SetUp();
        if (se) se->enabled = false;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) se->Move();
    }
};

TEST_F(GridRules, SandAndWaterFallOneRowPerStepCarryingTheirColour) {
    for (std::uint16_t kind : {SandEngine::kSand, SandEngine::kWater}) {
        put(100, 200, kind);
        const Color32 c = colour(100, 200);
        steps(1);
        EXPECT_EQ(cell(100, 200), 0) << kind;
        EXPECT_EQ(colour(100, 200), Color32(0, 0, 0, 0)) << kind;
        EXPECT_EQ(cell(100, 199), kind) << kind;
        EXPECT_EQ(colour(100, 199), c) << kind;
        put(100, 199, 0);
    }
}

TEST_F(GridRules, SolidNeverMovesAndHoldsUpSandAndWater) {
    for (int x = 49; x <= 51; ++x) put(x, 100, SandEngine::kSolid);
    put(50, 101, SandEngine::kSand);
    put(200, 100, SandEngine::kSolid);
    steps(20);
    EXPECT_EQ(cell(200, 100), SandEngine::kSolid);
    EXPECT_EQ(cell(50, 101), SandEngine::kSand);
    for (int x = 49; x <= 51; ++x) EXPECT_EQ(cell(x, 100), SandEngine::kSolid);
}

TEST_F(GridRules, SandPilesIntoAHeapOnTheFloor) {
    for (int y = 1; y <= 40; ++y) put(300, y, SandEngine::kSand);
    steps(400);
    EXPECT_EQ(count(SandEngine::kSand), 40);
    // A heap, not a tower: the column has slumped, and the grains spread to both sides.
    int top = 0, left = 640, right = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 360; ++y)
            if (cell(x, y) == SandEngine::kSand) {
                top = std::max(top, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LT(top, 20);
    EXPECT_LT(left, 300);
    EXPECT_GT(right, 300);
    // Every grain rests on something: nothing floats once the heap has settled.
    for (int x = 0; x < 640; ++x)
        for (int y = 1; y < 360; ++y)
            if (cell(x, y) == SandEngine::kSand) {
                EXPECT_NE(cell(x, y - 1), 0) << x << "," << y;
            }
}

TEST_F(GridRules, SandSlidesDiagonallyOnlyIntoEmptyCells) {
    // Blocked below and on the left: the grain always takes the right-hand slope.
    put(20, 1, SandEngine::kSand);
    put(20, 0, SandEngine::kSolid);
    put(19, 0, SandEngine::kSolid);
    steps(1);
    EXPECT_EQ(cell(21, 0), SandEngine::kSand);
    // Water beside and below-beside never lets sand in diagonally.
    put(40, 1, SandEngine::kSand);
    put(40, 0, SandEngine::kSolid);
    put(39, 0, SandEngine::kWater);
    put(41, 0, SandEngine::kWater);
    steps(30);
    EXPECT_EQ(cell(40, 1), SandEngine::kSand);
}

TEST_F(GridRules, SandSinksThroughWaterOneRowPerStepWhileWaterRises) {
    // A well one cell wide: solid walls at columns 9 and 11, a solid bottom at row 0.
    for (int y = 0; y <= 30; ++y) {
        put(9, y, SandEngine::kSolid);
        put(11, y, SandEngine::kSolid);
    }
    put(10, 0, SandEngine::kSolid);
    for (int y = 1; y <= 3; ++y) put(10, y, SandEngine::kWater);
    put(10, 4, SandEngine::kSand);
    const Color32 sandColour = colour(10, 4);
    for (int expected = 3; expected >= 1; --expected) {
        steps(1);
        EXPECT_EQ(cell(10, expected), SandEngine::kSand) << "row " << expected;
        EXPECT_EQ(colour(10, expected), sandColour);
        EXPECT_EQ(cell(10, expected + 1), SandEngine::kWater);
    }
    EXPECT_EQ(count(SandEngine::kWater), 3);
}

TEST_F(GridRules, WaterSpreadsSidewaysOverAFloor) {
    for (int x = 2; x < 638; ++x) put(x, 5, SandEngine::kSolid);
    for (int x = 300; x < 305; ++x)
        for (int y = 6; y < 11; ++y) put(x, y, SandEngine::kWater);
    steps(300);
    EXPECT_EQ(count(SandEngine::kWater), 25);
    int left = 640, right = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 6; y < 360; ++y)
            if (cell(x, y) == SandEngine::kWater) {
                EXPECT_LT(y, 8) << "water should lie flat, found at " << x << "," << y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(right - left + 1, 13);  // at most two rows deep
}

TEST_F(GridRules, ADropMovingRightMayMoveAgainInTheSameStep) {
    // Down-right from (10, 3) to (11, 2), then column 11 is scanned and it falls to (11, 1).
    put(10, 3, SandEngine::kSand);
    put(10, 2, SandEngine::kSolid);
    put(9, 2, SandEngine::kSolid);
    steps(1);
    EXPECT_EQ(cell(11, 1), SandEngine::kSand);
    EXPECT_EQ(count(SandEngine::kSand), 1);
}

struct SlopeCase {
    const char* what;
    std::uint16_t kind;
    std::vector<std::pair<int, int>> solids;  // offsets from the cell
    std::pair<int, int> target;               // where half of the cells go
};

TEST_F(GridRules, OnlyTheDrawnSideIsTriedSoHalfTheCellsMove) {
    // 150 cells far apart, each with one way out on its left; the rule draws a side, and on
    // the other side it finds a wall and stays. Four standard deviations: 51 to 99 move.
    const SlopeCase cases[] = {
        {"sand, right slope blocked", SandEngine::kSand, {{0, -1}, {1, -1}, {-1, -2}}, {-1, -1}},
        {"water, right side and both slopes blocked",
         SandEngine::kWater,
         {{0, -1}, {1, 0}, {1, -1}, {-1, -1}},
         {-1, 0}},
        {"water, both sides and the right slope blocked",
         SandEngine::kWater,
         {{0, -1}, {1, 0}, {-1, 0}, {1, -1}},
         {-1, -1}},
    };
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& column : se->filled) column.fill(0);
        const int y = 10;
        for (int x = 4; x < 604; x += 4) {
            for (auto [dx, dy] : c.solids) put(x + dx, y + dy, SandEngine::kSolid);
            put(x, y, c.kind);
        }
        steps(1);
        int moved = 0, stayed = 0;
        for (int x = 4; x < 604; x += 4) {
            moved += cell(x + c.target.first, y + c.target.second) == c.kind ? 1 : 0;
            stayed += cell(x, y) == c.kind ? 1 : 0;
        }
        EXPECT_EQ(moved + stayed, 150) << "no other way is taken";
        EXPECT_GE(moved, 51);
        EXPECT_LE(moved, 99);
    }
}

struct BorderCase {
    int border;
    int x;
    int y;
    bool moves;
};

class BorderRule : public GridRules, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BorderRule, OnlyCellsInsideTheMovingAreaFall) {
    const BorderCase c = GetParam();
    se->border = c.border;
    for (std::uint16_t kind : {SandEngine::kSand, SandEngine::kWater}) {
        put(c.x, c.y, kind);
        steps(1);
        const bool stayed = cell(c.x, c.y) == kind;
        EXPECT_EQ(!stayed, c.moves)
            << "kind " << kind << " border " << c.border << " at " << c.x << "," << c.y;
        EXPECT_EQ(count(kind), 1);
        for (auto& column : se->filled) column.fill(0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, BorderRule,
    ::testing::Values(BorderCase{640, 0, 100, false}, BorderCase{640, 1, 100, false},
                      BorderCase{640, 2, 100, true}, BorderCase{640, 638, 100, true},
                      BorderCase{640, 639, 100, false},
                      BorderCase{640, 300, 0, false},  // row 0 is a floor
                      BorderCase{640, 300, 359, true}, BorderCase{100, 98, 100, true},
                      BorderCase{100, 99, 100, false}, BorderCase{3, 2, 100, false},
                      BorderCase{0, 300, 100, false},
                      // wider than the grid counts as the grid's width
                      BorderCase{5000, 638, 100, true}, BorderCase{5000, 639, 100, false}));

// The step timer, through real frames of the scene.
TEST_F(SandSceneTest, GridStepsOnceEveryHundredthOfASecondOfGameTime) {
    put(100, 200, SandEngine::kSand);
    game.Step(2, 0.004f);  // 0.008 s gathered: no step yet
    EXPECT_EQ(cell(100, 200), SandEngine::kSand);
    game.Step(1, 0.004f);  // 0.012 s: one step, and the extra 0.002 s is dropped
    EXPECT_EQ(cell(100, 199), SandEngine::kSand);
    game.Step(2, 0.004f);
    EXPECT_EQ(cell(100, 199), SandEngine::kSand);
    game.Step(1, 0.004f);
    EXPECT_EQ(cell(100, 198), SandEngine::kSand);
    // Exactly one interval is enough.
    game.Step(1, 0.01f);
    EXPECT_EQ(cell(100, 197), SandEngine::kSand);
}

TEST_F(SandSceneTest, ALongFrameRunsOneStepNotTwo) {
    put(100, 200, SandEngine::kSand);
    game.Step(1, 0.025f);
    EXPECT_EQ(cell(100, 199), SandEngine::kSand);
    game.Step(1, 0.025f);
    EXPECT_EQ(cell(100, 198), SandEngine::kSand);
}

TEST_F(SandSceneTest, PausedGameTimeFreezesTheGrid) {
    put(100, 200, SandEngine::kSand);
    kestrel::Time::timeScale = 0;
    game.Step(30, 0.02f);
    EXPECT_EQ(cell(100, 200), SandEngine::kSand);
    kestrel::Time::timeScale = 1;
    game.Step(1, 0.02f);
    EXPECT_EQ(cell(100, 199), SandEngine::kSand);
}

TEST_F(SandSceneTest, EachStepDrawsTheGridIntoTheShownTexture) {
    put(100, 200, SandEngine::kSand);
    const Color32 c = colour(100, 200);
    const auto version = se->texture->version();
    game.Step(1, 0.02f);
    EXPECT_GT(se->texture->version(), version);
    EXPECT_EQ(se->texture->GetPixel32(100, 199), c);
    EXPECT_EQ(se->texture->GetPixel32(100, 200), Color32(0, 0, 0, 0));
    ASSERT_TRUE(se->texturemap);
    EXPECT_EQ(se->texturemap->material.mainTexture, se->texture);
}

TEST_F(SandSceneTest, AGridWithoutATextureStillStepsAndSaysWhy) {
    // The scene's own grid has its texture and says nothing.
    EXPECT_FALSE(kestrel::testing::Game::LogContains("needs a 640x360 texture"));
    kestrel::GameObject& o = game.scene().CreateGameObject("Bare grid");
    SandEngine& bare = o.AddComponent<SandEngine>();
    game.Step();
    EXPECT_TRUE(kestrel::testing::Game::LogContains("needs a 640x360 texture"));
    bare.filled[100][200] = SandEngine::kSand;
    game.Step(1, 0.02f);
    EXPECT_EQ(bare.filled[100][199], SandEngine::kSand);
    bare.saveimage();
    EXPECT_TRUE(kestrel::testing::Game::LogContains("Cannot save the sand picture"));
}

}  // namespace
}  // namespace sandtest
