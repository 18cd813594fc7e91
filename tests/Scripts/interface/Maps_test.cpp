// The five map choices, their grounds, and the small map's sand picture.
#include <gtest/gtest.h>

#include "Scripts/GameEngine.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/image/PngCodec.h"
#include "platform/image/PolygonColliderGenerator.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

/// Writes a 640 x 360 sand picture whose bottom `sandRows` rows are opaque.
void writeSandPicture(int sandRows) {
    Texture t(640, 360);
    // Row 0 is the bottom of the picture, so the sand is filled upward from there, and the rows
    // from sandRows up keep what a new texture holds.
    for (int y = 0; y < sandRows; ++y)
        for (int x = 0; x < 640; ++x) t.SetPixel(x, y, Color32{222, 196, 120, 255});
    const std::string dir = Files::persistentDataPath() + "/SaveData";
    // A failed ASSERT returns from this helper only: the calling test is marked as failed but
    // still runs on.
    ASSERT_TRUE(Files::CreateDirectory(dir));
    ASSERT_TRUE(Files::WriteBytes(dir + "/sandimg.png", PngCodec::Encode(t)));
}

// One row per map. A null button marks the map that is reached through a submenu, so check it
// before making a string of it.
struct MapCase {
    const char* button;
    void (PanZoom::*choose)();
    float zoomMin, zoomMax;
    Vector3 camera;
    // Limits for the camera's position. The tests compare them exactly, so a row needs the same
    // float value as the game, not a rounded one.
    float xLeft, xRight, yDown, yUp;
    bool mainShown;
};

// Each row's camera position lies inside its own bounds: the medium map starts at x -100, between
// -163 and -43, and at y 0, between -5.3 and 217.
const MapCase kMaps[] = {
    {"SmallMapButton",
     &PanZoom::SelectSmallMap,
     1,
     8,
     {-917, 0, -10},
     -940.1f,
     -893.3f,
     -5.3f,
     16.3f,
     true},
    {"MediumMapButton",
     &PanZoom::SelectMediumMap,
     1,
     20,
     {-100, 0, -10},
     -163,
     -43,
     -5.3f,
     217,
     true},
    {"LargeMapButton",
     &PanZoom::SelectLargeMap,
     1,
     50,
     {-1928, 0, -10},
     -2451,
     -1324.9f,
     -5.3f,
     1353,
     true},
    {"VoidMapButton",
     &PanZoom::SelectVoidMap,
     1,
     100,
     {-5000, 0, -10},
     -8000,
     -2000,
     -3000,
     3000,
     true},
    {nullptr,
     &PanZoom::SelectOrbitMap,
     1,
     100,
     {-18000, 0, -10},
     -21000,
     -15000,
     -3000,
     3000,
     false},
};

TEST(Maps, EachChoiceSetsItsValuesAndClosesTheMenu) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.button ? m.button : "orbit");
        // A new set of services and a new game for each row, so the single advert counted below
        // belongs to this choice alone.
        Services sv;
        SandboxGame g;
        // Written for every row to keep the loop uniform; the small map is the one that stops
        // without it.
        writeSandPicture(40);
        PanZoom& pz = PanZoomOf(g);
        // 6.5 lies inside every row's zoom range, the narrowest being 1 to 8, so clamping cannot
        // alter it and a changed size would come from the choice itself.
        CameraOf(g).orthographicSize = 6.5f;
        if (m.button) {
            EnterMap(g, m.button);
        } else {
            g.Click("PlayButton");
            g.Click("OrbitButton");
            g.Click("OrbitMapButton");
        }
        EXPECT_EQ(sv.ads->shows.size(), 1u);
        EXPECT_EQ(pz.zoomOutMin, m.zoomMin);
        EXPECT_EQ(pz.zoomOutMax, m.zoomMax);
        EXPECT_EQ(CameraOf(g).transform().position(), m.camera);
        EXPECT_EQ(CameraOf(g).orthographicSize, 6.5f) << "a map choice keeps the size";
        EXPECT_EQ(pz.mapXleft, m.xLeft);
        EXPECT_EQ(pz.mapXRight, m.xRight);
        EXPECT_EQ(pz.mapYdown, m.yDown);
        EXPECT_EQ(pz.mapYup, m.yUp);
        EXPECT_EQ(Shown(g, "MainCanvas"), m.mainShown);
        EXPECT_FALSE(Exists(g, "MapCanvas"));
        EXPECT_FALSE(Exists(g, "Title"));
        EXPECT_FALSE(pz.mapui);
    }
}

TEST(Maps, BlocksPlacedOnAMapWithAFloorComeToRest) {
    for (const MapCase& m : kMaps) {
        // The null test comes first because building a std::string from a null pointer is
        // undefined. The small map is left out because its ground needs the sand picture.
        if (!m.button || std::string(m.button) == "SmallMapButton") continue;
        SCOPED_TRACE(m.button);
        Services sv;
        SandboxGame g;
        EnterMap(g, m.button);
        // Height 0 is above the floor's top at -2.5, so the block has a short fall before it
        // rests.
        const Vector2 spot{m.camera.x, 0};
        g.PlaceAt(spot);
        ASSERT_EQ(g.Tagged("block").size(), 1u);
        GameObject* b = g.Tagged("block")[0];
        g.StepSeconds(4);
        const float y = b->transform().position().y;
        if (std::string(m.button) == "VoidMapButton") {
            EXPECT_LT(y, -40) << "the void has nothing to stand on";
        } else {
            // 0.16 is the distance from the block's centre to its underside, so the centre should
            // settle at -2.34.
            EXPECT_NEAR(y, -2.5f + 0.16f, 0.05f) << "resting on the floor's top at y -2.5";
            EXPECT_GT(y, m.yDown);
        }
    }
}

TEST(Maps, SmallMapWithoutAPictureStopsAfterTheAdvert) {
    Services sv;
    SandboxGame g;
    PanZoom& pz = PanZoomOf(g);
    g.Click("PlayButton");
    g.Click("BlockSandboxButton");
    // Cleared just before the map choice, so an error found below was logged by that choice and
    // not by the menus.
    Log::Clear();
    g.Click("SmallMapButton");

    EXPECT_EQ(sv.ads->shows.size(), 1u);
    EXPECT_TRUE(pz.sandboxButton->activeSelf());
    bool logged = false;
    // The flag gathers over all entries, so other messages may stand before or after the expected
    // one.
    for (const auto& e : Log::Entries())
        logged |= e.level == LogLevel::Error && e.text.find("sandimg.png") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(Exists(g, "Title"));
    EXPECT_TRUE(Exists(g, "MapCanvas"));
    EXPECT_TRUE(Shown(g, "MapCanvas"));
    EXPECT_FALSE(Shown(g, "MainCanvas"));
    EXPECT_EQ(pz.zoomOutMax, 8.f);
    // A completed choice would have left -940.1 here and the camera at x -917. The zoom limit of 8
    // equals the small map's own, so it cannot tell the two outcomes apart.
    EXPECT_EQ(pz.mapXleft, -163.f);
    EXPECT_EQ(CameraOf(g).transform().position(), (Vector3{0, 0, -10}));
}

TEST(Maps, SmallMapTurnsTheSandPictureIntoGround) {
    Services sv;
    SandboxGame g;
    // The picture must be on disk before the map is chosen, since the choice is what reads it.
    writeSandPicture(60);
    EnterMap(g, "SmallMapButton");
    PanZoom& pz = PanZoomOf(g);
    ASSERT_TRUE(pz.sandboxmaptexture);
    SpriteRenderer& sr = *pz.sandboxmaptexture;
    ASSERT_TRUE(sr.sprite);
    EXPECT_EQ(sr.sprite->pixelWidth(), 640);
    EXPECT_EQ(sr.sprite->pixelHeight(), 360);
    EXPECT_EQ(sr.sprite->pivot, (Vector2{0, 0}));
    // At 100 pixels per unit and with its pivot in the corner, the picture measures 6.4 by 3.6
    // units before scaling.
    EXPECT_EQ(sr.sprite->pixelsPerUnit, 100.f);
    GameObject& pic = sr.gameObject();
    g.Step();
    EXPECT_NE(pic.GetComponent<PolygonColliderGenerator>(), nullptr);

    // One second of real time later the generator goes, even while paused; the collider
    // stays.
    g.world().Pause();
    // 1.1 seconds steps just past the generator's one-second life.
    g.StepSeconds(1.1f);
    EXPECT_EQ(pic.GetComponent<PolygonColliderGenerator>(), nullptr);
    auto* col = pic.GetComponent<PolygonCollider2D>();
    ASSERT_NE(col, nullptr);
    EXPECT_GT(col->pathCount(), 0);
    // The second call lets the world run again; the block placed below could not fall while it was
    // paused.
    g.world().Pause();

    // The opaque rows reach 60 px × scale / 100 above the picture's bottom at y -2.5.
    const float scale = pic.transform().lossyScale().y;
    const float sandTop = -2.5f + 0.6f * scale;
    // This holds only if the scale is above about 5.84, since 3.5 units divided by 0.6 is 5.83. It
    // keeps a block on the sand well apart from one on the bare floor.
    EXPECT_GT(sandTop, 1.f) << "well above the floor";
    const Vector2 spot{-917, sandTop + 2};
    g.PlaceAt(spot);
    ASSERT_EQ(g.Tagged("block").size(), 1u);
    GameObject* b = g.Tagged("block")[0];
    g.StepSeconds(4);
    // Without a working collider the block would drop past this height, to about -2.34 if the
    // floor caught it.
    EXPECT_NEAR(b->transform().position().y, sandTop + 0.16f, 0.06f);
    EXPECT_NEAR(b->transform().position().x, -917, 0.1f);
}

}  // namespace
