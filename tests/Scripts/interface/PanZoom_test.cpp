// Pan view (drag, bounds, pinch, wheel, height readout) and the map choices.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/GameEngine.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

// Converts with the camera as it stands at the call, so the same screen point gives another world
// point once the camera has moved.
Vector3 worldUnder(Vector2 screen) {
    return Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
}

/// On the medium map with pan view on.
struct PanView {
    // Declared before the game, so the services are built first and destroyed last.
    Services sv;
    SandboxGame g;
    PanView() {
        EnterMap(g, "MediumMapButton");
        // The button is a switch: this one click turns pan view on, and a second click in a test
        // turns it off.
        g.Click("PanViewButton");
    }
};

TEST(PanZoom, PanViewSwitchNamesItsState) {
    PanView p;
    EXPECT_TRUE(PanZoomOf(p.g).zoomEnabled);
    EXPECT_EQ(p.g.LabelText("PanViewButton Text"), "Pan View: On");
    p.g.Click("PanViewButton");
    EXPECT_FALSE(PanZoomOf(p.g).zoomEnabled);
    EXPECT_EQ(p.g.LabelText("PanViewButton Text"), "Pan View: Off");
}

TEST(PanZoom, DragKeepsTheGrabbedPointUnderTheFinger) {
    PanView p;
    const Vector2 a{700, 400}, b{500, 300};
    // Taken before the press, while the camera is still at its start; every later position is
    // compared with this one point, so small errors cannot add up unseen.
    const Vector3 grabbed = worldUnder(a);
    p.g.PointerDown(a);
    p.g.Step();
    for (Vector2 at : {Vector2{650, 380}, Vector2{580, 330}, b}) {
        p.g.PointerMove(at);
        p.g.Step();
        Vector3 under = worldUnder(at);
        EXPECT_NEAR(under.x, grabbed.x, 1e-3);
        EXPECT_NEAR(under.y, grabbed.y, 1e-3);
    }
    // A drag may shift x and y only; the depth of -10 has to survive it.
    EXPECT_EQ(CameraOf(p.g).transform().position().z, -10.f);
    p.g.PointerUp();
    p.g.Step();
}

TEST(PanZoom, EachBoundClampsTheDrag) {
    // The camera moves against the pointer, so pulling right reaches the left bound and pulling up
    // reaches the lower one. The upper bound gets the longest pull because it is farthest from the
    // start at (-100, 0): 217 units, against 63, 57 and 5.3.
    const struct {
        const char* bound;
        Vector2 move;  // pointer movement in screen pixels
        bool xAxis;
        float expected;
    } cases[] = {{"left", {+10000, 0}, true, -163},
                 {"right", {-10000, 0}, true, -43},
                 {"down", {0, +10000}, false, -5.3f},
                 {"up", {0, -20000}, false, 217}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        // A new game for each case, so every drag starts from the same camera position.
        PanView p;
        const Vector2 a{640, 360};
        p.g.PointerDown(a);
        p.g.Step();
        p.g.PointerMove(a + c.move);
        p.g.Step();
        Vector3 pos = CameraOf(p.g).transform().position();
        // Exact equality works because a clamped coordinate takes the bound's own value.
        EXPECT_EQ(c.xAxis ? pos.x : pos.y, c.expected);
        // Past the bound the grabbed point no longer stays under the finger.
        EXPECT_EQ(c.xAxis ? pos.y : pos.x, c.xAxis ? 0.f : -100.f);
        p.g.PointerUp();
        p.g.Step();
    }
}

TEST(PanZoom, PinchApartBy100PixelsZoomsInByOneWithoutDragging) {
    PanView p;
    Camera& cam = CameraOf(p.g);
    // 10 leaves room inside the medium map's range of 1 to 20 for both pinches, so neither result
    // is a clamped one.
    cam.orthographicSize = 10;
    // The primary pointer is held and moves during the pinch: a drag would move the camera.
    const Vector2 a{640, 360};
    p.g.PointerDown(a);
    p.g.Step();
    const Vector3 before = cam.transform().position();
    auto& touches = Input::state().touches;
    // The fingers are 300 pixels apart now. Taking off their deltas puts them at 550 and 750, 200
    // apart, so the gap grew by 100 and the size falls by 1, from 10 to 9.
    touches = {Touch{0, {500, 360}, {-50, 0}, TouchPhase::Moved},
               Touch{1, {800, 360}, {50, 0}, TouchPhase::Moved}};
    p.g.PointerMove(a + Vector2{150, 80});
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 9);
    EXPECT_EQ(cam.transform().position(), before);
    // Fingers held still: nothing changes.
    touches[0].deltaPosition = {0, 0};
    // With both deltas at zero the earlier gap equals the present 300, so the size has no reason
    // to change even though the held pointer moves.
    touches[1].deltaPosition = {0, 0};
    p.g.PointerMove(a + Vector2{-120, 40});
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 9);
    EXPECT_EQ(cam.transform().position(), before);
    // One finger lifted: the held pointer drags again, and a 300-pixel pinch of two fingers
    // that come together zooms out by 3.
    touches.clear();
    p.g.PointerMove(a + Vector2{-60, 0});
    p.g.Step();
    EXPECT_NE(cam.transform().position().x, before.x) << "the drag moves the camera";
    // Before their deltas the fingers were at 450 and 850, 400 apart; now they are 100 apart. The
    // gap shrank by 300 pixels, which takes the size from 9 to 12.
    touches = {Touch{0, {600, 360}, {150, 0}, TouchPhase::Moved},
               Touch{1, {700, 360}, {-150, 0}, TouchPhase::Moved}};
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 12);
    touches.clear();
    p.g.PointerUp();
    p.g.Step();
}

TEST(PanZoom, WheelZoomsWithinTheMapRange) {
    PanView p;
    Camera& cam = CameraOf(p.g);
    cam.orthographicSize = 5;
    // Scroll is set before the step so that this frame reads it. One unit of scroll is one unit of
    // size: 5 - 2 = 3.
    Input::state().scroll = 2;
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 3);
    // 3 - 10 would be -7, so the lower limit of 1 holds. The next scroll would give 101 and stops
    // at 20.
    Input::state().scroll = 10;
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 1);
    Input::state().scroll = -100;
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 20);
    // A size outside the range comes back into it at the next frame of pan view.
    cam.orthographicSize = 30;
    p.g.Step();
    EXPECT_FLOAT_EQ(cam.orthographicSize, 20);
}

TEST(PanZoom, HeightReadoutTruncatesTowardZero) {
    PanView p;
    // These values tell truncation from its neighbours: flooring -5.3 gives -6, rounding 12.7
    // gives 13, and -0.6 must read 0 with no minus sign.
    const struct {
        float y;
        const char* text;
    } cases[] = {
        {-5.3f, "Height: -5"}, {0.9f, "Height: 0"}, {12.7f, "Height: 12"}, {-0.6f, "Height: 0"}};
    for (const auto& c : cases) {
        // Each height lies within the medium map's bounds, so clamping does not change the number
        // under test.
        CameraOf(p.g).transform().SetPosition({-100, c.y, -10});
        p.g.Step();
        EXPECT_EQ(p.g.LabelText("HeightText"), c.text);
    }
}

TEST(PanZoom, PanViewOffLeavesTheCameraAndReadoutAlone) {
    Services sv;
    SandboxGame g;
    EnterMap(g, "MediumMapButton");
    Camera& cam = CameraOf(g);
    // 30 is outside the map's range of 1 to 20, so any clamping would show as a changed size.
    cam.orthographicSize = 30;
    // Read before the camera moves to 7.5, where a refreshed readout would say 7.
    const std::string readout = g.LabelText("HeightText");
    cam.transform().SetPosition({-100, 7.5f, -10});
    Input::state().scroll = 3;
    g.Step();
    g.PointerDown({600, 300});
    g.Step();
    g.PointerMove({300, 200});
    g.Step();
    g.PointerUp();
    g.Step();
    EXPECT_EQ(cam.transform().position(), (Vector3{-100, 7.5f, -10}));
    EXPECT_EQ(cam.orthographicSize, 30.f);
    EXPECT_EQ(g.LabelText("HeightText"), readout);
}

TEST(PanZoom, ReloadLoadsOnlyWithSaveOnExit) {
    Services sv;
    SandboxGame g;
    EnterMap(g, "MediumMapButton");
    // A saved world of two blocks; then a third block joins the running world.
    Prefs::SetString("saveid", "reloaded");
    g.PlaceAt({-104, 0});
    g.PlaceAt({-100, 0});
    // The save holds two blocks and the third is placed after it, so the block count alone tells
    // whether a reload took place.
    g.world().JsonSave();
    g.PlaceAt({-96, 0});
    g.Step();
    ASSERT_EQ(g.Tagged("block").size(), 3u);
    // The position is copied because a reload can replace the block objects, which makes a kept
    // pointer unsafe to use.
    const Vector3 third = g.Tagged("block").back()->transform().position();

    Log::Clear();
    g.Click("ReloadButton");
    g.Step();
    EXPECT_EQ(g.Tagged("block").size(), 3u) << "save on exit off: the world stays";
    EXPECT_FALSE(Log::Contains("Settings Load Error"));

    // The same button now loads: three blocks become the two that were saved, and none stands
    // where the third did.
    SettingsOf(g).saveOnExit = true;
    g.Click("ReloadButton");
    g.Step();
    const auto blocks = g.Tagged("block");
    ASSERT_EQ(blocks.size(), 2u) << "the saved world came back";
    for (GameObject* b : blocks) EXPECT_NE(b->transform().position().x, third.x);
    EXPECT_FALSE(Log::Contains("Settings Load Error"));

    // With no save under the current name the reload clears the world and says so.
    Prefs::SetString("saveid", "never saved");
    g.Click("ReloadButton");
    g.Step();
    EXPECT_TRUE(g.Tagged("block").empty());
    EXPECT_TRUE(Log::Contains("Settings Load Error"));
}

TEST(PanZoom, SandboxSwitchStopsTheWorldAndBringsItsObject) {
    Services sv;
    SandboxGame g;
    EnterMap(g, "MediumMapButton");
    PanZoomOf(g).enableSandboxMode();
    g.Step();
    EXPECT_FALSE(g.world().enabled);
    EXPECT_TRUE(Exists(g, "SandboxMode(Clone)"));
    EXPECT_FALSE(Shown(g, "MainCanvas"));
    // The count is compared before and after, so the check holds whatever number of blocks the
    // world had placed already.
    const int before = g.world().placedBlockCount;
    // The reload test places a block at this same spot on this map, so a refusal here comes from
    // the mode and not from the place.
    g.PlaceAt({-100, 0});
    EXPECT_EQ(g.world().placedBlockCount, before);
}

}  // namespace
