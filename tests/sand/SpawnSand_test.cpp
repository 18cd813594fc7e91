// The brush as a player uses it: hold the pointer on the screen, press the scene's buttons.
#include "sand/SpawnSand.h"

#include <gtest/gtest.h>

#include "sand/SandFixture.h"

namespace sandtest {
namespace {

using kestrel::Color32;

// The screen is 1280 x 720, so a screen pixel is half a cell: (640, 360) is cell (320, 180).
constexpr Vector2 kMiddle{640, 360};
constexpr int kCx = 320, kCy = 180;

// Lets the real buttons and pointer drive the brush while the grid stands still, so cell counts
// after a stroke are exact. A test that needs falling grains turns the engine on again.
class Brush : public SandSceneTest {
  protected:
    void SetUp() override {
        SandSceneTest::SetUp();
        if (se) se->enabled = false;  // keep painted cells where the brush put them
    }
    // The edge is included: offset (8, 6) gives 64 + 36 = 100 and is inside radius 10, while (8,
    // 7) gives 113 and is outside.
    static bool inCircle(int x, int y, int cx, int cy, int r = 10) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    }
    // Press and release each get their own frame, and the second frame ends the stroke so that a
    // following call starts a new one.
    void paintOnce(Vector2 at) {
        game.PointerDown(at);
        game.Step();
        game.PointerUp();
        game.Step();
    }
};

struct KindCase {
    const char* button;
    std::uint16_t value;
    // A plain function pointer is enough because the lambdas in the case table capture nothing.
    bool (*shade)(Color32);
};

bool inRange(std::uint8_t v) {
    return v >= 200 && v <= 254;
}

class BrushKinds : public Brush, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BrushKinds, AStrokeFillsTheCircleWithShadesOfTheKind) {
    const KindCase k = GetParam();
    // A null button leaves the brush as the scene starts it, which the first case expects to be
    // sand.
    if (k.button) click(k.button);
    EXPECT_EQ(count(0), 640 * 360) << "a press on a button paints nothing";
    paintOnce(kMiddle);
    EXPECT_EQ(count(k.value), 317);
    int shades = 0;
    Color32 first = colour(kCx, kCy);
    // The scan goes one cell beyond the radius on each side, so paint spilling over the edge is
    // caught as well.
    for (int x = kCx - 11; x <= kCx + 11; ++x)
        for (int y = kCy - 11; y <= kCy + 11; ++y) {
            if (!inCircle(x, y, kCx, kCy)) {
                EXPECT_EQ(cell(x, y), 0) << x << "," << y;
                continue;
            }
            ASSERT_EQ(cell(x, y), k.value) << x << "," << y;
            EXPECT_TRUE(k.shade(colour(x, y))) << x << "," << y;
            // Counts cells that differ from the centre's shade. Water and solid vary in one
            // channel with 55 possible values, so an even draw would repeat the centre in only
            // about 6 of the other 316 cells, well clear of the limit of 200.
            shades += colour(x, y) == first ? 0 : 1;
        }
    EXPECT_GT(shades, 200) << "every cell draws its own shade";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BrushKinds,
    ::testing::Values(
        KindCase{nullptr, SandEngine::kSand,
                 [](Color32 c) { return inRange(c.r) && inRange(c.g) && c.b == 0 && c.a == 255; }},
        KindCase{"SandButton", SandEngine::kSand,
                 [](Color32 c) { return inRange(c.r) && inRange(c.g) && c.b == 0 && c.a == 255; }},
        KindCase{"WaterButton", SandEngine::kWater,
                 [](Color32 c) { return c.r == 0 && c.g == 0 && inRange(c.b) && c.a == 255; }},
        KindCase{"SolidButton", SandEngine::kSolid,
                 [](Color32 c) { return inRange(c.r) && c.g == 125 && c.b == 0 && c.a == 255; }}));

TEST_F(Brush, NothingIsPaintedWithoutAHeldPointer) {
    game.PointerMove(kMiddle);
    game.Step(5);
    EXPECT_EQ(count(0), 640 * 360);
}

TEST_F(Brush, AStrokeAtTheScreenCornerStaysInsideTheBounds) {
    // Top-left pixel: cell (0, 359); column 0 and row 359 are never painted.
    paintOnce({0, 719.5f});
    // Only the quarter right of column 0 and below row 359 remains. Of 317 cells, the centre and
    // the four arms of 10 lie on the axes, leaving 276, and a quarter of that is 69.
    int expected = 0;
    for (int x = 1; x <= 10; ++x)
        for (int y = 349; y <= 358; ++y) expected += inCircle(x, y, 0, 359) ? 1 : 0;
    EXPECT_EQ(count(SandEngine::kSand), expected);
    for (int y = 0; y < 360; ++y) EXPECT_EQ(cell(0, y), 0);
    for (int x = 0; x < 640; ++x) EXPECT_EQ(cell(x, 359), 0);
    EXPECT_EQ(cell(1, 358), SandEngine::kSand);
}

TEST_F(Brush, BoundsAreColumnsOneToTheEndAndRowsBelowTheTop) {
    struct Case {
        int x, y;
        bool ok;
    };
    // The limits are not symmetric: column 0 is refused but row 0 is allowed, and the last column,
    // 639, is allowed but the top row, 359, is refused.
    for (Case c : {Case{0, 10, false}, Case{1, 10, true}, Case{639, 10, true}, Case{640, 10, false},
                   Case{10, -1, false}, Case{10, 0, true}, Case{10, 358, true},
                   Case{10, 359, false}, Case{-5, -5, false}})
        EXPECT_EQ(SpawnSand::IsWithinBounds({c.x, c.y}), c.ok) << c.x << "," << c.y;
}

TEST_F(Brush, SandOverWaterFillsOnlyTheGaps) {
    // Lays a chequerboard of water. The centre's sum, 320 + 180 = 500, is even, so the centre is
    // water and its colour can be compared after the stroke.
    for (int x = kCx - 10; x <= kCx + 10; ++x)
        for (int y = kCy - 10; y <= kCy + 10; ++y)
            if ((x + y) % 2 == 0) put(x, y, SandEngine::kWater);
    const Color32 waterColour = colour(kCx, kCy);
    paintOnce(kMiddle);
    for (int x = kCx - 10; x <= kCx + 10; ++x)
        for (int y = kCy - 10; y <= kCy + 10; ++y) {
            if ((x + y) % 2 == 0) {
                EXPECT_EQ(cell(x, y), SandEngine::kWater) << x << "," << y;
            } else if (inCircle(x, y, kCx, kCy)) {
                EXPECT_EQ(cell(x, y), SandEngine::kSand) << x << "," << y;
            }
        }
    EXPECT_EQ(colour(kCx, kCy), waterColour);
}

TEST_F(Brush, EraseModeEmptiesEveryKindInTheCircleAndTheButtonShowsIt) {
    EXPECT_EQ(label("EraseMode"), "EraseMode: False");
    // Fills a square larger than the circle with the values 1 to 3 in diagonal stripes; the centre
    // gets 1 + 500 % 3 = 3. The same formula later tells what the untouched cells must still hold.
    for (int x = kCx - 15; x <= kCx + 15; ++x)
        for (int y = kCy - 15; y <= kCy + 15; ++y)
            put(x, y, static_cast<std::uint16_t>(1 + (x + y) % 3));
    click("EraseButton");
    EXPECT_TRUE(brush->erasemode);
    EXPECT_EQ(label("EraseMode"), "EraseMode: True");
    paintOnce(kMiddle);
    for (int x = kCx - 15; x <= kCx + 15; ++x)
        for (int y = kCy - 15; y <= kCy + 15; ++y) {
            if (inCircle(x, y, kCx, kCy)) {
                EXPECT_EQ(cell(x, y), 0) << x << "," << y;
                EXPECT_EQ(colour(x, y), Color32(0, 0, 0, 0));
            } else {
                EXPECT_EQ(cell(x, y), 1 + (x + y) % 3) << x << "," << y;
            }
        }
    click("EraseButton");
    EXPECT_FALSE(brush->erasemode);
    EXPECT_EQ(label("EraseMode"), "EraseMode: False");
    // Erasing did not change the chosen kind, so once the mode is off the same tap fills the
    // emptied circle with sand.
    paintOnce(kMiddle);
    EXPECT_EQ(cell(kCx, kCy), SandEngine::kSand);
}

TEST_F(Brush, AHeldPointerIsASteadySource) {
    // Grains must fall out of the circle here, or the brush would find no empty cells to refill.
    se->enabled = true;
    game.PointerDown(kMiddle);
    game.Step();
    // A grid step moves grains without changing their number, so the first frame gives exactly 317
    // whether the brush or the grid runs first.
    EXPECT_EQ(count(SandEngine::kSand), 317);
    game.Step(20);
    game.PointerUp();
    game.Step();
    // The grains below drained away and the brush refilled the circle every frame.
    EXPECT_GT(count(SandEngine::kSand), 317 + 20 * 10);
    // The circle's lowest row is 170, so sand found in the rows below it has fallen there and was
    // not painted.
    int belowTheBrush = 0;
    for (int x = kCx - 12; x <= kCx + 12; ++x)
        for (int y = 0; y < kCy - 10; ++y) belowTheBrush += cell(x, y) == SandEngine::kSand ? 1 : 0;
    EXPECT_GT(belowTheBrush, 100);
}

TEST_F(Brush, APressOnAControlTaggedUIPaintsNothing) {
    const Vector2 onButton = centreOf("SaveButton");
    // Before the press the pointer is not on a control, so the true result below comes from the
    // press.
    EXPECT_TRUE(SpawnSand::IsPointerOverUI("UI") == false);
    game.PointerDown(onButton);
    game.Step(3);
    // Asked while the pointer is still held on the button; the second call shows that the
    // control's tag has to match, not just that some control is hit.
    EXPECT_TRUE(SpawnSand::IsPointerOverUI("UI"));
    EXPECT_FALSE(SpawnSand::IsPointerOverUI("no such tag"));
    game.PointerUp();
    game.Step();
    EXPECT_EQ(count(0), 640 * 360);
}

TEST_F(Brush, TheMappingKeepsTheRatiosTakenAtStart) {
    // The size changes after SetUp has started the brush at 1280 x 720, two pixels a cell. Pixel
    // (640, 360) must therefore still mean cell (320, 180); ratios taken anew would give (640,
    // 360), outside the grid.
    kestrel::Screen::width = 640;
    kestrel::Screen::height = 360;
    paintOnce(kMiddle);
    EXPECT_EQ(cell(kCx, kCy), SandEngine::kSand);
    EXPECT_EQ(count(SandEngine::kSand), 317);
}

TEST_F(Brush, RadiusAndOnlyTheLowBitsOfTheKindCount) {
    // Radius 2 covers rows of 1, 3, 5, 3 and 1 cells, 13 in all.
    brush->radius = 2;
    // 0x10000 sets only bit 16, which is lost when the kind is cut to 16 bits, leaving kWater.
    brush->changeType(0x10000 + SandEngine::kWater);
    paintOnce(kMiddle);
    EXPECT_EQ(count(SandEngine::kWater), 13);
}

TEST_F(Brush, ABrushWithoutAGridSaysSoAndPaintsNothing) {
    kestrel::GameObject& o = game.scene().CreateGameObject("Lonely brush");
    SpawnSand& lonely = o.AddComponent<SpawnSand>();
    game.Step();
    EXPECT_TRUE(kestrel::testing::Game::LogContains("SpawnSand needs a SandEngine"));
    // Called directly, both methods must return without a grid to work on; the held pointer below
    // then takes the lonely brush through its frame update too.
    lonely.PlaceSand({kCx, kCy});
    lonely.RemoveSand({kCx, kCy});
    game.PointerDown({100, 100});
    game.Step();
    game.PointerUp();
    game.Step();
    // Only the scene's own brush painted.
    EXPECT_EQ(count(SandEngine::kSand), 317);
}

}  // namespace
}  // namespace sandtest
