// The block-category canvases, the selection markers and the two readouts.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Scripts/BlockCatalogue.h"
#include "Scripts/GameEngine.h"
#include "Scripts/UpanDown.h"
#include "Scripts/blockmenuswitch.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "Scripts/tps.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

// Scene object names, to be kept exactly as spelled. The order matters: index i here belongs to
// the button at index i in kCategoryButtons, and index 0 is the canvas open at the start.
const char* const kCanvases[] = {"NormalBlocks",  "ExplosiveBlocks", "MiscBlocks",   "ForceBlocks",
                                 "UtilityBlocks", "CustomBlocks",    "DisaterBlocks"};
const char* const kCategoryButtons[] = {"NormalCategory",  "ExplosiveCategory", "MiscCategory",
                                        "ForceCategory",   "UtilityCategory",   "CustomCategory",
                                        "DisasterCategory"};

// The member order matters: sv is built first, so its advertising double is in place when the game
// starts, and it is destroyed after the game. The double completes a show at once, so no advert
// covers the menus.
struct InPlay {
    Services sv;
    SandboxGame g;
    InPlay() { EnterMap(g, "MediumMapButton"); }
};

/// The category canvas a block button sits in.
GameObject* canvasOf(GameObject* o) {
    // Walks up from the object itself using the parameter as cursor. The result is null when the
    // root is passed without a match, or when the argument was null.
    for (; o; o = o->parent())
        for (const char* c : kCanvases)
            if (o->name == c) return o;
    return nullptr;
}

TEST(BlockMenus, NormalBlocksShowFirstAndEachCategoryShowsOnlyItself) {
    InPlay p;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown(p.g, kCanvases[i]), i == 0) << kCanvases[i];
    // Visits each of the seven categories. The repeated 1 checks that pressing the button of an
    // open category leaves it open.
    for (int pick : {3, 6, 1, 1, 0, 5, 2, 4}) {
        p.g.Click(kCategoryButtons[pick]);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Shown(p.g, kCanvases[i]), i == pick)
                << "after " << kCategoryButtons[pick] << ": " << kCanvases[i];
    }
}

TEST(BlockMenus, EverySelectorHasOneButtonInACategory) {
    InPlay p;
    // A multiset keeps duplicates, so a selector with two buttons is noticed. Together with the
    // size comparison at the end, this also rules out buttons without a selector.
    std::multiset<std::string> names;
    for (GameObject* o : p.g.Tagged("uiButton")) {
        names.insert(o->name);
        EXPECT_NE(canvasOf(o), nullptr) << o->name;
        EXPECT_NE(o->GetComponent<Button>(), nullptr) << o->name;
    }
    for (const auto& s : BlockCatalogue::Selectors())
        EXPECT_EQ(names.count(s.selector), 1u) << s.selector;
    EXPECT_EQ(names.size(), BlockCatalogue::Selectors().size());
}

TEST(BlockMenus, TheFirstBlockButtonStartsMarkedAndShrunk) {
    InPlay p;
    GameObject* grass = p.g.scene().Find("change00Grass");
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->transform().localScale(), (Vector3{0.82f, 0.82f, 0}));
    GameObject* marker = p.g.scene().Find("NormalBlocks Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->tag, "uiSelector");
    // Only x and y are compared, so the marker may lie at a different depth from its button.
    EXPECT_EQ(marker->transform().position().xy(), grass->transform().position().xy());
}

TEST(BlockMenus, ChoosingABlockMovesTheMarkersAndRescalesEveryButton) {
    InPlay p;
    p.g.Click("ExplosiveCategory");
    GameObject* tnt = p.g.scene().Find("change11tnt");
    ASSERT_NE(tnt, nullptr);
    const int placedBefore = p.g.world().placedBlockCount;
    p.g.Click("change11tnt");

    EXPECT_EQ(p.g.world().item, 11);
    EXPECT_EQ(p.g.world().placedBlockCount, placedBefore) << "the button press places nothing";
    EXPECT_EQ(tnt->transform().localScale(), (Vector3{0.82f, 0.82f, 0}));
    // Covers buttons in the hidden categories too: choosing one block has to undo the shrink of a
    // button whichever canvas it sits in.
    for (GameObject* b : p.g.Tagged("uiButton"))
        if (b != tnt) {
            EXPECT_EQ(b->transform().localScale(), (Vector3{1, 1, 0})) << b->name;
        }
    for (GameObject* m : p.g.Tagged("uiSelector")) {
        if (m->name == "ExplosiveBlocks Marker") {
            EXPECT_EQ(m->transform().position().xy(), tnt->transform().position().xy());
        } else {
            // Markers of the other categories are parked far away instead of being hidden, so one
            // marker is at a button at a time.
            EXPECT_EQ(m->transform().position(), (Vector3{10000, 10000, 0})) << m->name;
        }
    }
    EXPECT_EQ(p.g.Tagged("uiSelector").size(), 7u);

    // Back in the normal blocks, Grass lost its mark and its shrink.
    p.g.Click("NormalCategory");
    EXPECT_EQ(p.g.scene().Find("change00Grass")->transform().localScale(), (Vector3{1, 1, 0}));
}

TEST(BlockMenus, CategoryMarkerFollowsTheCategoryButton) {
    InPlay p;
    GameObject* marker = p.g.scene().Find("CategoryMarker");
    ASSERT_NE(marker, nullptr);
    // This tag differs from the block markers' "uiSelector", which keeps the category marker out
    // of their count and out of the loop over them.
    EXPECT_EQ(marker->tag, "uiMenuSelector");
    for (const char* b : {"ForceCategory", "DisasterCategory", "NormalCategory"}) {
        p.g.Click(b);
        EXPECT_EQ(marker->transform().position().xy(),
                  p.g.scene().Find(b)->transform().position().xy())
            << b;
    }
}

TEST(Readouts, FrameRateIsCappedAt60AndSmoothed) {
    InPlay p;
    tps& r = *p.g.scene().Find("FPSText")->GetComponent<tps>();
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 60");
    r.deltaTime = 0;
    // From a smoothed time of 0, one frame adds a tenth of 1/120 s. That is 1/1200 s, or 1200
    // frames per second without the cap.
    p.g.Step(1, 1.f / 120);
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 60") << "never above 60";
    // Settling from slower frames: the smoothed time comes down to 1/30 s from above.
    p.g.Step(100, 1.f / 20);
    EXPECT_NEAR(r.deltaTime, 1.f / 20, 1e-5);
    // The direction matters because the readout rounds up: a smoothed time just under 1/30 s would
    // show 31. After 200 frames at a factor of 0.9 each, practically nothing of the old 1/20 s
    // remains.
    p.g.Step(200, 1.f / 30);
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 30");
    EXPECT_NEAR(r.deltaTime, 1.f / 30, 1e-6);

    // At a time factor of 2 it shows half the real rate.
    SettingsOf(p.g).TimeFactor();
    p.g.Step(100, 1.f / 10);
    // A real frame of 1/20 s counts as 1/10 s of game time at factor 2, hence the 10 below.
    p.g.Step(200, 1.f / 20);
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 10");
}

TEST(Readouts, FrameRateClimbsTo60WhilePaused) {
    InPlay p;
    p.g.Step(100, 1.f / 20);
    p.g.Step(200, 1.f / 30);
    ASSERT_EQ(p.g.LabelText("FPSText"), "FPS: 30");
    p.g.world().Pause();
    p.g.Step(1, 1.f / 30);
    // 0.9 × 1/30 s: 33.3 rounds up to 34.
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 34");
    // A paused frame adds no game time, so the smoothed time shrinks by 0.9 per frame. After 11
    // frames it is about 0.31 of 1/30 s, roughly 96 frames per second, which the cap shows as 60.
    p.g.Step(10, 1.f / 30);
    EXPECT_EQ(p.g.LabelText("FPSText"), "FPS: 60");
}

TEST(Readouts, TitleBobTurnsAtStep41OnA1920PixelScreen) {
    const struct {
        int width;
        float step;
    } screens[] = {{1920, 0.01f}, {960, 0.005f}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.width);
        Services sv;
        // Restores the width even when an assertion leaves the test early. It is declared before
        // the game, so the game is destroyed first.
        struct WidthGuard {
            int saved = Screen::width;
            ~WidthGuard() { Screen::width = saved; }
        } guard;
        Screen::width = sc.width;
        SandboxGame g;
        UpanDown& up = *g.scene().Find("TitleCanvas")->GetComponent<UpanDown>();
        GameObject& title = *up.Obj;
        // Frames of one physics step each, run by the engine; the steps the title scene has
        // already had are read from the speed, which grows by one step's worth each step.
        const auto stepOnce = [&] { g.Step(1, Time::fixedDeltaTime); };
        ASSERT_TRUE(up.nn);
        // Speed divided by the step size gives the number of steps already run; rounding absorbs
        // the float error of the repeated additions.
        const int done = static_cast<int>(std::lround(up.n / sc.step));
        // Leaves at least a few rising steps to observe before the turn at step 41.
        ASSERT_LT(done, 30);
        const float y0 = title.transform().position().y;
        float sum = 0;
        for (int step = done + 1; step <= 40; ++step) {
            stepOnce();
            // The speed is read after the step, because a step moves the title by its updated
            // speed. The sum is therefore the distance the title should have covered.
            sum += up.n;
        }
        EXPECT_TRUE(up.nn) << "still rising after 40 steps";
        EXPECT_NEAR(up.n, 40 * sc.step, 1e-5);
        stepOnce();
        sum += up.n;
        EXPECT_FALSE(up.nn) << "turns at step 41";
        EXPECT_NEAR(up.n, 41 * sc.step, 1e-5);
        EXPECT_NEAR(title.transform().position().y - y0, sum, 1e-3);
        // The next turn comes 82 steps later, at step 123.
        for (int step = 42; step < 123; ++step) stepOnce();
        // Steps 42 to 122 are 81 falling steps, so the speed goes from 41 to 41 - 81 = -40 step
        // sizes. One more step reaches -41 and turns the title upwards again.
        EXPECT_FALSE(up.nn);
        EXPECT_NEAR(up.n, -40 * sc.step, 1e-4);
        stepOnce();
        EXPECT_TRUE(up.nn);
    }
}

}  // namespace
