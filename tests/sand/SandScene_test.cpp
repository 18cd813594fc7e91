// The scene "sandtest" as a whole: its controls, the saved sand picture and the way back.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scripts/PanZoom.h"
#include "platform/core/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/render/Camera.h"
#include "sand/SandFixture.h"

namespace sandtest {
namespace {

using kestrel::Color32;
using kestrel::Files;

std::string picturePath(const kestrel::testing::Game& g) {
    return g.dataDir() + "/SaveData/sandimg.png";
}

TEST_F(SandSceneTest, TheSceneShowsTheGridOverTheWholeScreen) {
    EXPECT_NE(kestrel::Camera::main(), nullptr);
    ASSERT_TRUE(se->texture);
    EXPECT_EQ(se->texture->width(), 640);
    EXPECT_EQ(se->texture->height(), 360);
    EXPECT_EQ(se->border, 640);
    ASSERT_TRUE(se->texturemap);
    // The picture's corners are the screen's corners.
    const kestrel::Bounds b = se->texturemap->bounds();
    // Projecting the picture's world bounds through the main camera tests camera and grid
    // placement together; half a pixel is allowed for rounding.
    const kestrel::Vector3 lo =
        kestrel::Camera::main()->WorldToScreenPoint({b.min().x, b.min().y, 0});
    const kestrel::Vector3 hi =
        kestrel::Camera::main()->WorldToScreenPoint({b.max().x, b.max().y, 0});
    EXPECT_NEAR(lo.x, 0, 0.5);
    EXPECT_NEAR(lo.y, 0, 0.5);
    EXPECT_NEAR(hi.x, 1280, 0.5);
    EXPECT_NEAR(hi.y, 720, 0.5);
    for (const char* name :
         {"SandButton", "WaterButton", "SolidButton", "EraseButton", "SaveButton", "MenuButton"}) {
        kestrel::GameObject* o = game.scene().Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->tag, "UI") << name;
    }
}

TEST_F(SandSceneTest, SaveWritesTheLastDrawnGridAsA640By360Picture) {
    // Makes sure the folder is absent, so that the read after the click proves the save created
    // it.
    ASSERT_FALSE(Files::DirectoryExists(game.dataDir() + "/SaveData"));
    // The click below runs frames. With the engine on, those would move the two cells and redraw
    // the texture before it is saved.
    se->enabled = false;
    put(5, 0, SandEngine::kSolid);      // bottom-left region
    put(600, 300, SandEngine::kWater);  // top-right region
    // The save takes its pixels from the texture, not from the cells, so the grid has to be drawn
    // by hand while the engine is off.
    se->Draw();
    click("SaveButton");
    auto bytes = Files::ReadBytes(picturePath(game));
    ASSERT_TRUE(bytes) << "the save folder is created on a first run";
    kestrel::Texture back(1, 1);
    ASSERT_TRUE(kestrel::PngCodec::Decode(*bytes, back));
    ASSERT_EQ(back.width(), 640);
    ASSERT_EQ(back.height(), 360);
    // Two cells far from the middle, in opposite regions, would show a picture that came back
    // flipped or mirrored, since the same coordinates are used on both sides.
    EXPECT_EQ(back.GetPixel32(5, 0), colour(5, 0));
    EXPECT_EQ(back.GetPixel32(600, 300), colour(600, 300));
    EXPECT_EQ(back.GetPixel32(5, 0).a, 255);
    EXPECT_EQ(back.GetPixel32(100, 100), Color32(0, 0, 0, 0));
    // Cells changed after the last draw are not in the picture.
    put(100, 100, SandEngine::kSand);
    // The engine is still off and Draw was not called again, so the second file must hold the same
    // clear pixel at (100, 100).
    click("SaveButton");
    bytes = Files::ReadBytes(picturePath(game));
    ASSERT_TRUE(bytes && kestrel::PngCodec::Decode(*bytes, back));
    EXPECT_EQ(back.GetPixel32(100, 100), Color32(0, 0, 0, 0));
}

TEST_F(SandSceneTest, SaveReplacesAnEarlierOrBrokenPicture) {
    ASSERT_TRUE(Files::CreateDirectory(game.dataDir() + "/SaveData"));
    // This text cannot be decoded as a PNG, so a successful decode below means the file was really
    // replaced.
    ASSERT_TRUE(Files::WriteText(picturePath(game), "not a picture"));
    se->saveimage();
    auto bytes = Files::ReadBytes(picturePath(game));
    ASSERT_TRUE(bytes);
    kestrel::Texture back(1, 1);
    EXPECT_TRUE(kestrel::PngCodec::Decode(*bytes, back));
    EXPECT_EQ(back.width(), 640);
}

TEST_F(SandSceneTest, ASaveFolderThatCannotBeMadeIsLoggedAndNothingBreaks) {
    // A plain file where the folder should be.
    ASSERT_TRUE(Files::WriteText(game.dataDir() + "/SaveData", "in the way"));
    se->saveimage();
    EXPECT_TRUE(kestrel::testing::Game::LogContains("Cannot create the save folder"));
    // The blocking file must keep its content: a failed save may not delete or overwrite it to
    // make room.
    EXPECT_EQ(Files::ReadText(game.dataDir() + "/SaveData"), "in the way");
    game.Step(3);  // the scene carries on
    EXPECT_NE(game.scene().Find("SandGrid"), nullptr);
}

TEST_F(SandSceneTest, TheMenuButtonGoesBackToTheSandbox) {
    // After this click se and brush belong to the scene that was left, so the checks go through
    // game.scene() instead.
    click("MenuButton");
    game.Step();
    EXPECT_EQ(game.scene().name(), "Sandbox");
    EXPECT_EQ(game.scene().Find("SandGrid"), nullptr);
}

TEST_F(SandSceneTest, TheSmallMapOfTheSandboxTakesTheSavedPictureAsItsGround) {
    se->enabled = false;
    // One solid line in row 10, from column 2 to 637, is a mark that can be recognised later in
    // the other scene.
    for (int x = 2; x < 638; ++x) put(x, 10, SandEngine::kSolid);
    se->Draw();
    // Saving has to come before the scene change, because the drawn texture belongs to the sand
    // scene and the picture file carries it over.
    click("SaveButton");
    click("MenuButton");
    game.Step();
    ASSERT_EQ(game.scene().name(), "Sandbox");
    auto* pz = game.scene().FindObjectOfType<PanZoom>();
    ASSERT_NE(pz, nullptr);
    ASSERT_TRUE(pz->sandboxmaptexture);
    // The small map is selected before its sprite is read, so the check covers the ground that
    // this choice puts up.
    pz->SelectSmallMap();
    ASSERT_TRUE(pz->sandboxmaptexture->sprite);
    const auto& tex = pz->sandboxmaptexture->sprite->texture;
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 640);
    EXPECT_EQ(tex->height(), 360);
    // Opaque at row 10 and clear at row 11 shows both that this is the saved picture and that its
    // rows are the right way up.
    EXPECT_EQ(tex->GetPixel32(300, 10).a, 255);
    EXPECT_EQ(tex->GetPixel32(300, 11).a, 0);
}

}  // namespace
}  // namespace sandtest
