// The sand scene as a player meets it: a tap paints, a quick stroke erased by another
// quick stroke leaves nothing behind, the chosen kind is shown, and Save says it saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image/PngCodec.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "sand/SandFixture.h"

namespace sandtest {
namespace {

using kestrel::Input;

// Screen 1280 x 720 over 640 x 360 cells: two pixels a cell. Cell (320, 180) is the
// middle of the screen, far from every control.
constexpr Vector2 kMiddle{641, 361};

TEST_F(SandSceneTest, APressLetGoWithinOneFramePaintsTheWholeCircle) {
    Input::state().PressPointer(kMiddle);
    Input::state().ReleasePointer();
    game.Step();
    // A circle of radius 10 holds 317 cells.
    EXPECT_EQ(count(SandEngine::kSand), 317);
    game.Step(3);
    // A release ends the stroke: nothing more is painted.
    EXPECT_EQ(count(SandEngine::kSand), 317);
}

TEST_F(SandSceneTest, AQuickStrokeIsABandThatAQuickErasingStrokeRemovesWhole) {
    click("SolidButton");
    // Painting: across 200 cells in four frames (50 cells a frame, five radii).
    game.PointerDown({241, 361});
    game.Step();
    for (int k = 1; k <= 4; ++k) {
        game.PointerMove({241.f + 100.f * static_cast<float>(k), 361});
        game.Step();
    }
    game.PointerUp();
    game.Step();
    const int painted = count(SandEngine::kSolid);
    // A smooth band: every cell within 10 of the line from x = 120 to x = 320 at y = 180.
    EXPECT_EQ(cell(145, 189), SandEngine::kSolid);  // between two frames' circles
    EXPECT_EQ(cell(275, 171), SandEngine::kSolid);
    // Its edges are whole lines, not the dots at the top of each frame's circle.
    for (int x = 120; x <= 320; ++x) {
        EXPECT_EQ(cell(x, 190), SandEngine::kSolid) << x;
        EXPECT_EQ(cell(x, 170), SandEngine::kSolid) << x;
    }
    EXPECT_EQ(cell(200, 191), SandEngine::kEmpty);
    // 201 columns of 21 cells, and the two round ends (317 cells less their middle 21).
    EXPECT_EQ(painted, 201 * 21 + 317 - 21);

    click("EraseButton");
    // Erasing along the same line at another speed: three frames, not four.
    game.PointerDown({241, 361});
    game.Step();
    for (int k = 1; k <= 3; ++k) {
        game.PointerMove({241.f + 133.4f * static_cast<float>(k), 361});
        game.Step();
    }
    game.PointerUp();
    game.Step();
    EXPECT_EQ(count(SandEngine::kSolid), 0) << "erasing left cells of the band behind";
}

TEST_F(SandSceneTest, TheChosenKindIsShownAndFollowsTheButtons) {
    EXPECT_EQ(label("SandKind"), "Brush: Sand");
    auto lit = [&](const char* name) {
        return game.scene().Find(name)->GetComponent<kestrel::Image>()->color;
    };
    const kestrel::Color sandLit = lit("SandButton");
    EXPECT_NE(sandLit, lit("WaterButton"));
    EXPECT_EQ(lit("WaterButton"), lit("SolidButton"));
    click("WaterButton");
    EXPECT_EQ(label("SandKind"), "Brush: Water");
    EXPECT_EQ(lit("WaterButton"), sandLit);
    EXPECT_NE(lit("SandButton"), sandLit);
    EXPECT_EQ(brush->kind(), SandEngine::kWater);
    click("SolidButton");
    EXPECT_EQ(label("SandKind"), "Brush: Solid");
    EXPECT_EQ(brush->kind(), SandEngine::kSolid);
}

TEST_F(SandSceneTest, SaveSaysThatItSavedAndThePictureIsThere) {
    EXPECT_EQ(label("SaveMessage"), "");
    game.Tap(kMiddle);
    game.Step(2);
    click("SaveButton");
    EXPECT_EQ(label("SaveMessage"), "Saved: the small map's ground is this picture");
    EXPECT_TRUE(std::filesystem::exists(game.dataDir() + "/SaveData/sandimg.png"));
    EXPECT_TRUE(game.LogHas("Sand picture saved to " + game.dataDir() + "/SaveData/sandimg.png"));
}

TEST_F(SandSceneTest, SaveSaysSoWhenThePictureCannotBeWritten) {
    // The save folder's place is taken by a file: nothing can be written there.
    {
        std::FILE* f = std::fopen((game.dataDir() + "/SaveData").c_str(), "w");
        std::fclose(f);
    }
    click("SaveButton");
    EXPECT_EQ(label("SaveMessage"), "Could not save the picture (see the log)");
}

}  // namespace
}  // namespace sandtest
