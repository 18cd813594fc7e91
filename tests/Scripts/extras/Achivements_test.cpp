/*
 * Checks when achievements are awarded, that they are stored in Prefs and announced by a sound,
 * and how the banner slides in and out. Each test builds a World around the running sandbox, adds
 * or drops blocks, steps the game and reads the flags, labels and banner position. Block counts
 * are checked only while no banner shows and the game is not paused, whereas the fan award comes
 * through at once. Sounds and banner heights are compared with a reading taken earlier in the same
 * test.
 */
#include "Scripts/Achivements.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/GameEngine.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Prefs.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

/// The screen height for one test, put back afterwards.
struct ScreenHeight {
    // Saves the old height before overwriting it. Declare it ahead of the World, so that the world
    // is built at the new height and torn down before the old one returns.
    explicit ScreenHeight(int h) : old(Screen::height) { Screen::height = h; }
    ~ScreenHeight() { Screen::height = old; }
    int old;
};

struct World : kestrel::testing::SandboxWorld {
    Achivements& ach() { return *scene().FindWithTag("game")->GetComponent<Achivements>(); }
    /// Adds plain objects tagged "block" until `n` exist (cheaper than pressing n times).
    void FillBlocks(std::size_t n) {
        while (Tagged("block").size() < n) scene().CreateGameObject("filler").tag = "block";
    }
    float bannerY() { return scene().Find("AchievementBanner")->transform().position().y; }
    std::string bannerName() { return LabelText("AchievementName"); }
    static int sounds() {
        // The -1 stands for no active silent backend and cannot be mistaken for a real count.
        // Tests use the difference between two readings, so the starting count does not matter.
        auto* a = SilentAudioBackend::active();
        return a ? a->Count(AudioRequest::Play, "achievement") : -1;
    }
    /// Long enough for a whole banner: 0.5 s down, 6 s, 0.5 s up, with room.
    void WholeBanner() { StepSeconds(8); }
    /// Drops an (open) box on the ground and waits until it rests; its place.
    Vector3 DropBox() {
        // Selects and places the box through the game's own controls, so it is a real box block
        // with its own name, then gives it 1.5 s to settle before its position is taken.
        Select("change08Box");
        PlaceAt(Spot(0, 0));
        StepSeconds(1.5f);
        for (GameObject* o : Tagged("block"))
            if (o->name == "box(Clone)") return o->transform().position();
        // Records a failure and returns the origin, so the calling test runs on but cannot pass.
        ADD_FAILURE() << "no box was placed";
        return {};
    }
};

TEST(Achivements, BlockCountThresholds) {
    struct Case {
        std::size_t blocks;
        int ach01, ach02;
        const char* banner;
    };
    // Both limits are strict: 1000 blocks earn nothing and 1001 the first award; 5000 leave the
    // second open and 5001 earn it.
    const Case cases[] = {
        {1000, 0, 0, ""},
        {1001, 1, 0, "Blocks'o Plenty"},
        {5000, 1, 0, "Blocks'o Plenty"},
        // A jump past 5000 awards both in one step; the banner shows the later one.
        {5001, 1, 1, "Too Many Blocks!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.blocks) + " blocks");
        // A fresh world for each case. The first award is expected, with its sound, in three cases
        // running, so no world may start with it already stored.
        World g;
        const int sounds = World::sounds();
        g.FillBlocks(c.blocks);
        g.Step();
        EXPECT_EQ(g.ach().ach01Got, c.ach01);
        EXPECT_EQ(g.ach().ach02Got, c.ach02);
        EXPECT_EQ(Prefs::GetInt("ach01", 0), c.ach01);
        EXPECT_EQ(Prefs::GetInt("ach02", 0), c.ach02);
        EXPECT_EQ(g.bannerName(), c.banner);
        EXPECT_EQ(g.ach().achActive, c.ach01 == 1);
        // One sound for each award, so the jump to 5001 plays two although only one banner text
        // can be seen.
        EXPECT_EQ(World::sounds() - sounds, c.ach01 + c.ach02);
    }
}

TEST(Achivements, DescriptionsMatchTheirAwards) {
    World g;
    g.FillBlocks(1001);
    g.Step();
    EXPECT_EQ(g.LabelText("AchievementDesc"), "Place 1000 Blocks in a single world.");
    // Five hundred nuked blocks would be costly to stage, so the flag is set by hand and the award
    // called directly. It takes over the banner of the first award and writes the flag to Prefs.
    g.ach().ach04Got = 1;
    g.ach().BoomShagalaga();
    EXPECT_EQ(g.bannerName(), "Boom Shagalaga!");
    EXPECT_EQ(g.LabelText("AchievementDesc"), "Nuke 500 or more blocks at once!");
    EXPECT_EQ(Prefs::GetInt("ach04", 0), 1);
}

TEST(Achivements, BannerSlidesByScreenHeightAndReturns) {
    for (int h : {720, 1080, 1440}) {
        SCOPED_TRACE("screen height " + std::to_string(h));
        ScreenHeight screen(h);
        World g;
        g.Step();
        const float y0 = g.bannerY();
        g.FillBlocks(1001);
        g.Step();
        g.StepSeconds(1.5f);
        // The slide is 200 units at a height of 1080 and grows with the screen: 133.3 at 720 and
        // 266.7 at 1440.
        EXPECT_NEAR(g.bannerY(), y0 - 200.f * static_cast<float>(h) / 1080.f, 0.05f);
        EXPECT_TRUE(g.ach().achActive);
        // The banner takes about 7 s in all. This look comes 5.5 s after the award, and the one
        // after the next call at 8.5 s, when it must be back and inactive.
        g.StepSeconds(4);
        EXPECT_TRUE(g.ach().achActive) << "still in its six seconds";
        g.StepSeconds(3);
        EXPECT_NEAR(g.bannerY(), y0, 0.05f);
        EXPECT_FALSE(g.ach().achActive);
    }
}

TEST(Achivements, CountCheckWaitsForTheBanner) {
    World g;
    g.ach().ach03Got = 1;
    g.ach().FanInABox();
    g.FillBlocks(1001);
    g.StepSeconds(3);
    // The blocks have been over the limit for three seconds by now, so only the fan banner can be
    // holding the award back.
    EXPECT_EQ(g.ach().ach01Got, 0) << "checked during a banner";
    g.WholeBanner();
    EXPECT_EQ(g.ach().ach01Got, 1) << "checked at the first step after the banner";
    EXPECT_EQ(g.bannerName(), "Blocks'o Plenty");
}

TEST(Achivements, EarnedInAnEarlierRunNeverShowsAgain) {
    World g;
    g.FillBlocks(1001);
    g.Step();
    ASSERT_EQ(Prefs::GetInt("ach01", 0), 1);
    // The restart loads the scene anew while Prefs stay, and the flag read back from there is what
    // keeps the award from being given again.
    g.Restart("Sandbox");
    g.Step();
    EXPECT_EQ(g.ach().ach01Got, 1);
    const int before = World::sounds();
    g.FillBlocks(1001);
    g.Step(5);
    EXPECT_FALSE(g.ach().achActive);
    EXPECT_EQ(g.bannerName(), "");
    EXPECT_EQ(World::sounds(), before);
}

TEST(Achivements, EarnedAchievementIsNotAwardedTwiceInARun) {
    World g;
    g.FillBlocks(1001);
    g.Step();
    g.WholeBanner();
    const int sounds = World::sounds();
    // 2000 is over the first limit but below the second, so any sound or banner here could only be
    // a repeat.
    g.FillBlocks(2000);
    g.Step(5);
    EXPECT_FALSE(g.ach().achActive);
    EXPECT_EQ(World::sounds(), sounds);
}

TEST(Achivements, PauseFreezesTheBannerAndTheCountCheck) {
    World g;
    g.Step();
    const float y0 = g.bannerY();
    g.FillBlocks(1001);
    g.Step();
    g.Step(10);
    // Pause toggles, so the second call further down resumes the game.
    g.world().Pause();
    const float y = g.bannerY();
    ASSERT_LT(y, y0);
    g.StepSeconds(10);
    // Compared exactly, since a paused banner may not move at all, not even by a rounding step.
    EXPECT_EQ(g.bannerY(), y);
    EXPECT_TRUE(g.ach().achActive);
    g.world().Pause();
    g.WholeBanner();
    EXPECT_NEAR(g.bannerY(), y0, 0.05f);

    // No count checks while paused, even with no banner showing.
    g.world().Pause();
    g.FillBlocks(5001);
    g.StepSeconds(1);
    EXPECT_EQ(g.ach().ach02Got, 0);
    g.world().Pause();
    // One step after resuming is enough, as the count has been over the limit since the pause.
    g.Step();
    EXPECT_EQ(g.ach().ach02Got, 1);
}

TEST(FanAchivementChecker, FanTouchingABoxNamedObject) {
    struct Case {
        const char* name;
        int earned;
    };
    // The name only has to contain "box" in lower case, at any place: "lunchbox" counts, "Box" and
    // "BOX crate" do not.
    const Case cases[] = {{"box", 1}, {"megabox(Clone)", 1}, {"lunchbox", 1},
                          {"Box", 0}, {"BOX crate", 0},      {"crate", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World g;
        // A bare object with a collider and no block behaviour, so nothing but its name can earn
        // the award.
        GameObject& crate = g.scene().CreateGameObject(c.name);
        const Vector2 at = g.Spot(0, 0);
        crate.transform().SetPosition({at.x, at.y, 0});
        crate.AddComponent<BoxCollider2D>().size = {1, 1};
        g.Step();
        g.Select("change15fan");
        g.PlaceAt(g.Spot(0, 0.5f));
        g.Step(30);
        EXPECT_EQ(g.ach().ach03Got, c.earned);
        EXPECT_EQ(Prefs::GetInt("ach03", 0), c.earned);
        EXPECT_EQ(g.bannerName(), c.earned ? "A Fan in a Box" : "");
    }
}

TEST(FanAchivementChecker, EveryFanKindCarriesTheCheck) {
    struct Case {
        const char* selector;
        int earned;
    };
    // Grass and metal are the counter-check: dropped into the same box in the same way, they must
    // earn nothing.
    const Case cases[] = {{"change15fan", 1},    {"change25MegaFan", 1}, {"change44Vacum", 1},
                          {"change47Blower", 1}, {"change00Grass", 0},   {"change02Metal", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        World g;
        const Vector3 box = g.DropBox();
        g.Select(c.selector);
        // Dropped into the open box: it lands on the box's floor.
        g.PlaceAt({box.x, box.y + 0.3f});
        // Enough steps for the block to fall from 0.3 above the box's position and touch it.
        g.Step(60);
        EXPECT_EQ(g.ach().ach03Got, c.earned);
    }
}

TEST(FanAchivementChecker, FanAwardDoesNotWaitForABanner) {
    World g;
    g.FillBlocks(1001);
    g.Step();
    // The banner of the block count is showing, which would hold back another count check; the fan
    // award must come through regardless and replace its text.
    ASSERT_TRUE(g.ach().achActive);
    const Vector3 box = g.DropBox();
    g.Select("change15fan");
    g.PlaceAt({box.x, box.y + 0.3f});
    g.Step(60);
    EXPECT_EQ(g.ach().ach03Got, 1);
    EXPECT_EQ(g.bannerName(), "A Fan in a Box");
}

}  // namespace
