/*
 * Checks how UI rectangles become screen pixels: a test sets the screen size, builds a canvas,
 * lets layout run, then compares screenRect and the transform position with numbers worked out by
 * hand. The scale is the screen height over 1080, and y grows upwards. Data flows both ways:
 * layout writes the transform position, and a transform moved by hand is carried back into
 * anchoredPosition on the next step. Layout is triggered by ForceUpdateCanvases, by a game step,
 * or by the building of a registered scene.
 */
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/ui/DefaultControls.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace kestrel {
namespace {

// The screen size is static and shared by all tests, so the old values are kept here and put back
// on destruction, also when an ASSERT leaves the test early.
struct ScreenSize {
    int w = Screen::width, h = Screen::height;
    ScreenSize(int nw, int nh) {
        Screen::width = nw;
        Screen::height = nh;
    }
    ~ScreenSize() {
        Screen::width = w;
        Screen::height = h;
    }
};

struct LayoutCase {
    int width, height;
    Vector2 anchor;  // anchors and pivot at one point
    // Position and size are in reference units and get multiplied by the scale; only the expected
    // rect is in real pixels.
    Vector2 position;
    Vector2 size;
    Rect expected;  // screen pixels
};

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayout, ScalesFromTheReferenceResolutionMatchingHeight) {
    const LayoutCase& c = GetParam();
    ScreenSize screen(c.width, c.height);
    testing::Game game;
    Canvas& canvas = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    RectTransform& rt = DefaultControls::CreateRect(canvas.gameObject(), "box", c.position, c.size);
    // With both anchors at one point nothing stretches, so the size stays the one given. The
    // shared pivot makes the position an offset from that screen point to the same point of the
    // box.
    rt.anchorMin = rt.anchorMax = rt.pivot = c.anchor;
    Canvas::ForceUpdateCanvases();
    Rect r = rt.screenRect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-2);
    EXPECT_NEAR(r.y, c.expected.y, 1e-2);
    EXPECT_NEAR(r.width, c.expected.width, 1e-2);
    EXPECT_NEAR(r.height, c.expected.height, 1e-2);
    // A UI object's transform position is its pivot in screen pixels.
    Vector3 p = rt.transform().position();
    // The pivot equals the anchor here, so it lies that fraction of the way across the rect. For
    // the top-left case this gives y = 666.667 + 1 x 40 = 706.667.
    EXPECT_NEAR(p.x, c.expected.x + c.anchor.x * c.expected.width, 1e-2);
    EXPECT_NEAR(p.y, c.expected.y + c.anchor.y * c.expected.height, 1e-2);
}

// Each expected x is anchor.x x width + (position.x - anchor.x x size.x) x scale, and y works
// alike. In the 1280x720 case the scale is 2/3, so 20 becomes 13.333 and 300x60 becomes 200x40. On
// the wide window the scale stays 1, so x is 2560 - 10 - 100 = 2450.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayout,
    ::testing::Values(
        // Reference resolution: scale 1.
        LayoutCase{1920, 1080, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
        // Half height: everything halves, centred.
        LayoutCase{960, 540, {0.5f, 0.5f}, {100, 0}, {200, 100}, {480 - 50 + 50, 245, 100, 50}},
        // Top-left corner of a 1280x720 window, 20 reference pixels in.
        LayoutCase{1280, 720, {0, 1}, {20, -20}, {300, 60}, {13.333f, 720 - 13.333f - 40, 200, 40}},
        // Bottom-right on a wide window: the height decides the scale.
        LayoutCase{2560, 1080, {1, 0}, {-10, 10}, {100, 100}, {2560 - 110, 10, 100, 100}}));

TEST(Canvas, StretchedRectsFollowAWindowResize) {
    ScreenSize screen(1920, 1080);
    testing::Game game;
    Canvas& canvas = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    // The 40 is a margin on each side, so the width at scale 1 is 1920 - 2 x 40 = 1840.
    Image& panel = DefaultControls::CreatePanel(canvas.gameObject(), "panel", Color::white(), 40);
    Canvas::ForceUpdateCanvases();
    Rect r = panel.gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, 40, 1e-3);
    EXPECT_NEAR(r.width, 1840, 1e-3);
    // The width ratio, 1000 / 1920, is about 0.52, so the values below hold only if height alone
    // sets the scale: the margin becomes 20, leaving 1000 - 40 = 960 by 540 - 40 = 500.
    Screen::width = 1000;
    Screen::height = 540;  // scale 0.5
    Canvas::ForceUpdateCanvases();
    r = panel.gameObject().GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(r.x, 20, 1e-3);
    EXPECT_NEAR(r.width, 960, 1e-3);
    EXPECT_NEAR(r.height, 500, 1e-3);
}

TEST(RectTransform, MovingTheTransformMovesTheRect) {
    ScreenSize screen(1920, 1080);
    testing::Game game;
    Canvas& canvas = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Image& banner = DefaultControls::CreateImage(canvas.gameObject(), "banner", Color::white(),
                                                 {0, 400}, {600, 120});
    Image& marker = DefaultControls::CreateImage(canvas.gameObject(), "marker", Color::white(),
                                                 {-700, -300}, {50, 50});
    // Layout has to run first, because the banner's transform position is read next and moved
    // relative to what it holds.
    Canvas::ForceUpdateCanvases();
    RectTransform* rt = banner.gameObject().GetComponent<RectTransform>();
    // Slide the banner down by 200 screen pixels through its transform, as game code does.
    Vector3 p = banner.transform().position();
    banner.transform().SetPosition({p.x, p.y - 200, 0});
    // The step carries the moved transform back into the rect: 400 - 200 leaves an anchored y of
    // 200.
    game.Step();
    EXPECT_NEAR(rt->anchoredPosition.y, 200, 1e-3);
    EXPECT_NEAR(rt->screenRect().center().y, 540 + 200, 1e-3);
    // Move a marker onto a button's position.
    marker.transform().SetPosition(banner.transform().position());
    game.Step();
    // Banner and marker are siblings on the same canvas, so sharing a screen position gives them
    // the same anchored position, (0, 200).
    EXPECT_NEAR(marker.gameObject().GetComponent<RectTransform>()->anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(marker.gameObject().GetComponent<RectTransform>()->anchoredPosition.y, 200, 1e-3);
}

TEST(RectTransform, PositionsAreRightAsSoonAsTheSceneIsBuilt) {
    ScreenSize screen(1920, 1080);
    Engine::RegisterScene("ui-built", [](Scene& s) {
        Canvas& c = DefaultControls::CreateCanvas(s, "Canvas");
        GameObject& group =
            DefaultControls::CreateRect(c.gameObject(), "Group", {0, 0}, {800, 400}).gameObject();
        // Re-anchors the group from the centre to the top-left, so its top-left corner lies 100 in
        // from the left and 100 down.
        group.GetComponent<RectTransform>()->Anchor({0, 1}, {100, -100}, {800, 400});
        DefaultControls::CreateButton(group, "Go", "Go", {50, 0}, {100, 50});
    });
    testing::Game game("ui-built");
    // No frame has run yet: the transform already holds the laid-out place (screen pixels).
    GameObject* go = game.scene().Find("Go");
    ASSERT_NE(go, nullptr);
    Vector3 p = go->transform().position();
    // Group left edge 100, plus half its width 400, plus the button's own offset 50, gives 550.
    // The y below is the group's centre, 1080 - 100 - 200 = 780.
    EXPECT_NEAR(p.x, 100 + 400 + 50, 1e-3);
    EXPECT_NEAR(p.y, 1080 - 100 - 200, 1e-3);
}

TEST(VerticalLayoutGroup, StacksChildrenAddedAtRunTime) {
    ScreenSize screen(1920, 1080);
    testing::Game game;
    Canvas& canvas = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    RectTransform& list =
        DefaultControls::CreateRect(canvas.gameObject(), "list", {0, 0}, {400, 600});
    auto& group = list.gameObject().AddComponent<VerticalLayoutGroup>();
    group.spacing = 10;
    // The third value is the top padding; the two fives narrow the rows from 400 to 390.
    group.padding = {5, 5, 20, 0};
    // The rows are given no width, only a height of 50; the group has to supply the width.
    for (int i = 0; i < 3; ++i)
        DefaultControls::CreateText(list.gameObject(), "row" + std::to_string(i), "row", 20, {},
                                    {0, 50});
    game.Step();
    for (int i = 0; i < 3; ++i) {
        Rect r = game.scene()
                     .Find("row" + std::to_string(i))
                     ->GetComponent<RectTransform>()
                     ->screenRect();
        // The list's top edge is 840. Less the padding of 20, and 50 + 10 for each earlier row,
        // the row tops are 820, 760 and 700.
        EXPECT_NEAR(r.yMax(), 540 + 300 - 20 - i * 60, 1e-3) << i;
        EXPECT_NEAR(r.height, 50, 1e-3);
        EXPECT_NEAR(r.x, 960 - 200 + 5, 1e-3);
        EXPECT_NEAR(r.width, 390, 1e-3);
    }
}

}  // namespace
}  // namespace kestrel
