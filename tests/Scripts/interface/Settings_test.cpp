// The start menu, the mode choices and the options, driven through the scene's controls.
#include <gtest/gtest.h>

#include "Scripts/GameEngine.h"
#include "Scripts/interface/InterfaceTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;
using namespace interface_test;
using kestrel::testing::SandboxGame;

namespace {

TEST(Settings, FirstLaunchStartsOnTheMenuWithMusicAndSaveOnExitOff) {
    Services sv;
    SandboxGame g;
    Settings& s = SettingsOf(g);

    EXPECT_FALSE(s.MusicON);
    EXPECT_EQ(TextOf(g, "MusicButton Text"), "Music: OFF");
    ASSERT_TRUE(s.musicer);
    EXPECT_TRUE(s.musicer->isPaused());
    EXPECT_FALSE(s.saveOnExit);
    EXPECT_EQ(TextOf(g, "SaveOnExitButton Text"), "Save/Load On Exit: OFF");
    // A load attempted with no saved world logs this message, as the next test shows, so its
    // absence means that no load ran.
    EXPECT_FALSE(Log::Contains("Settings Load Error")) << "nothing may be loaded";

    EXPECT_FALSE(s.OptionsON);
    EXPECT_TRUE(s.gravity);
    EXPECT_EQ(s.timefactor, 1.f);
    EXPECT_TRUE(Shown(g, "StartCanvas"));
    for (const char* hidden :
         {"ModeCanvas", "MapCanvas", "OrbitCanvas", "DestroyerCanvas", "MultiplayerCanvas",
          "AccountCanvas", "LeaderboardCanvas", "MainCanvas"})
        EXPECT_FALSE(Shown(g, hidden)) << hidden;
    EXPECT_FALSE(s.panel->activeSelf());
}

TEST(Settings, StoredPreferencesLoadDuringTheCreationStepWithTheStartWording) {
    Services sv;
    SandboxGame g;
    Prefs::SetInt("SON", 1);
    Prefs::SetInt("MusicON", 1);
    // The game was built before the preferences were set, so only a restart makes the scene read
    // them. The log is cleared between Restart and Step, which ties the load message below to the
    // first step.
    g.Restart("Sandbox");
    Log::Clear();
    g.Step();
    Settings& s = SettingsOf(g);

    EXPECT_TRUE(s.saveOnExit);
    EXPECT_EQ(TextOf(g, "SaveOnExitButton Text"), "Save/Load On Exit: ON");
    // No world has been saved, so the load reports the missing header; it ran at once,
    // while the start menu is still up.
    EXPECT_TRUE(Log::Contains("Settings Load Error"));
    EXPECT_TRUE(Shown(g, "StartCanvas"));
    EXPECT_TRUE(s.MusicON);
    EXPECT_EQ(TextOf(g, "MusicButton Text"), "Music: ON");
    EXPECT_TRUE(s.musicer->isPlaying());

    g.Click("StartOptionsButton");
    g.Click("SaveOnExitButton");
    EXPECT_FALSE(s.saveOnExit);
    // The click handler words the label differently from the start code: "Save/Load On Exit" at
    // creation, "Save Upon Exit" after a press. Both strings are matched exactly, so merging them
    // breaks this test.
    EXPECT_EQ(TextOf(g, "SaveOnExitButton Text"), "Save Upon Exit: OFF");
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs::GetInt("SON", -1), 0);
    g.Click("SaveOnExitButton");
    EXPECT_EQ(TextOf(g, "SaveOnExitButton Text"), "Save Upon Exit: ON");
    EXPECT_EQ(Prefs::GetInt("SON", -1), 1);
}

TEST(Settings, ASavedWorldComesBackAtStartOnlyWithSaveOnExit) {
    for (int son : {1, 0}) {
        SCOPED_TRACE(son);
        // Services and game are built inside the loop, so each round makes, saves and reloads its
        // own world.
        Services sv;
        SandboxGame g;
        EnterMap(g, "MediumMapButton");
        g.PlaceAt({-104, 0});
        g.PlaceAt({-100, 0});
        // JsonSave takes the world's name from this preference, so it has to be set before the
        // save.
        Prefs::SetString("saveid", "lastsave");
        g.world().JsonSave();
        // Both blocks must exist before the restart. Otherwise the count of 0 expected without
        // save on exit would prove nothing.
        ASSERT_EQ(g.Tagged("block").size(), 2u);
        Prefs::SetInt("SON", son);
        g.Restart("Sandbox");
        g.Step();
        EXPECT_EQ(g.Tagged("block").size(), son == 1 ? 2u : 0u);
        EXPECT_FALSE(Log::Contains("Settings Load Error"));
    }
}

TEST(Settings, MusicSwitchPausesResumesAndRemembers) {
    Services sv;
    SandboxGame g;
    Settings& s = SettingsOf(g);
    g.Click("StartOptionsButton");

    g.Click("MusicButton");
    EXPECT_TRUE(s.MusicON);
    EXPECT_EQ(TextOf(g, "MusicButton Text"), "Music: ON");
    EXPECT_TRUE(s.musicer->isPlaying());
    EXPECT_EQ(Prefs::GetInt("MusicON", -1), 1);

    g.Click("MusicButton");
    EXPECT_FALSE(s.MusicON);
    EXPECT_EQ(TextOf(g, "MusicButton Text"), "Music: OFF");
    EXPECT_TRUE(s.musicer->isPaused());
    EXPECT_EQ(Prefs::GetInt("MusicON", -1), 0);

    // The next start follows the stored choice.
    g.Click("MusicButton");
    // Three presses starting from OFF leave the music ON, the opposite of the first-launch state,
    // so a start that ignored the stored value would show up here.
    g.Restart("Sandbox");
    g.Step();
    EXPECT_TRUE(SettingsOf(g).MusicON);
    EXPECT_EQ(TextOf(g, "MusicButton Text"), "Music: ON");
}

TEST(Settings, TimeFactorCyclesThroughSixFactors) {
    Services sv;
    SandboxGame g;
    Settings& s = SettingsOf(g);
    g.Click("StartOptionsButton");
    const struct {
        float factor;
        const char* label;
    } cycle[] = {{2, "Time Factor: 2x"},      {4, "Time Factor: 4x"},
                 {0.1f, "Time Factor: 0.1x"}, {0.25f, "Time Factor: 0.25x"},
                 {0.5f, "Time Factor: 0.5x"}, {1, "Time Factor: 1x"}};
    // The game starts at 1x, so the table begins with the factor after that: 1 to 2 to 4, then a
    // wrap to 0.1, up through 0.25 and 0.5, and the sixth press is back at 1.
    for (const auto& c : cycle) {
        g.Click("TimeFactorButton");
        // This is an exact float comparison. It holds for 0.1f because the setting and the table
        // must carry the same float, not a product or a rounded double.
        EXPECT_EQ(s.timefactor, c.factor);
        EXPECT_EQ(TextOf(g, "TimeFactorButton Text"), c.label);
        EXPECT_EQ(Time::timeScale, c.factor);
    }
}

TEST(Settings, TimeFactorWhilePausedWaitsForTheResume) {
    Services sv;
    SandboxGame g;
    Settings& s = SettingsOf(g);
    // Pause is a toggle: this call stops time, and the same call at the end of the test resumes
    // it.
    g.world().Pause();
    ASSERT_EQ(Time::timeScale, 0.f);
    g.Click("StartOptionsButton");
    g.Click("TimeFactorButton");
    EXPECT_EQ(s.timefactor, 2.f);
    EXPECT_EQ(TextOf(g, "TimeFactorButton Text"), "Time Factor: 2x");
    // A press while paused changes the stored factor and the label but must leave the time scale
    // at 0, or choosing a speed would unpause the world.
    EXPECT_EQ(Time::timeScale, 0.f);
    g.Click("TimeFactorButton");
    EXPECT_EQ(TextOf(g, "TimeFactorButton Text"), "Time Factor: 4x");
    EXPECT_EQ(Time::timeScale, 0.f);
    g.world().Pause();
    // Two presses took the factor from 1 to 2 to 4. The resume applies the latest factor, not the
    // one in force when the pause began.
    EXPECT_EQ(Time::timeScale, 4.f);
}

TEST(Settings, GravitySwitchTwice) {
    Services sv;
    SandboxGame g;
    g.Click("StartOptionsButton");
    EXPECT_EQ(TextOf(g, "GravityButton Text"), "Gravity: ON");
    g.Click("GravityButton");
    EXPECT_FALSE(SettingsOf(g).gravity);
    EXPECT_EQ(TextOf(g, "GravityButton Text"), "Gravity: OFF");
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, 0}));
    g.Click("GravityButton");
    EXPECT_TRUE(SettingsOf(g).gravity);
    EXPECT_EQ(TextOf(g, "GravityButton Text"), "Gravity: ON");
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
}

TEST(Settings, OrbitTurnsGravityOffAndTheSwitchBackOn) {
    Services sv;
    SandboxGame g;
    g.Click("PlayButton");
    g.Click("OrbitButton");
    Settings& s = SettingsOf(g);
    EXPECT_EQ(g.world().Gamemode, GameEngine::OrbitMode);
    EXPECT_FALSE(s.gravity);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, 0}));
    EXPECT_TRUE(Shown(g, "OrbitCanvas"));
    EXPECT_FALSE(Shown(g, "ModeCanvas"));
    EXPECT_EQ(TextOf(g, "GravityButton Text"), "Gravity: OFF");

    // The mode choice has already switched gravity off, so a single press must turn it on. This
    // fails if the mode changes the physics without also updating the flag that the switch
    // toggles.
    g.Click("OrbitOptionsButton");
    g.Click("GravityButton");
    EXPECT_EQ(TextOf(g, "GravityButton Text"), "Gravity: ON");
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
}

TEST(Settings, PlayTintsTheMultiplayerButtonBySignInEachTime) {
    Services sv(true, true);
    SandboxGame g;
    Settings& s = SettingsOf(g);
    Button& mp = *s.MultiplayerB;
    Image& img = *mp.gameObject().GetComponent<Image>();

    g.Click("PlayButton");
    EXPECT_TRUE(Shown(g, "ModeCanvas"));
    EXPECT_FALSE(Shown(g, "StartCanvas"));
    EXPECT_FALSE(mp.interactable);
    EXPECT_EQ(img.color, (Color{0.735849f, 0.735849f, 0.735849f, 1}));
    // The grey button takes the press and does nothing.
    g.Click("MultiplayerButton");
    EXPECT_FALSE(Shown(g, "MultiplayerCanvas"));

    sv.auth->signedIn = true;
    // The start menu is already hidden, so Play is called directly. It has to ask for the sign-in
    // state again on each call, not keep the answer from the first.
    s.Play();
    EXPECT_TRUE(mp.interactable);
    EXPECT_EQ(img.color, (Color{0.454902f, 0.3215686f, 0.2705882f, 1}));
    g.Click("MultiplayerButton");
    EXPECT_TRUE(Shown(g, "MultiplayerCanvas"));
    EXPECT_FALSE(s.startButtons->activeSelf());
    EXPECT_FALSE(s.titleText->activeSelf());
    EXPECT_FALSE(Shown(g, "ModeCanvas"));
}

TEST(Settings, PlayWithoutAnAuthenticationServiceLogsAndKeepsTheButton) {
    Services sv;  // the local default: not initialised
    SandboxGame g;
    Settings& s = SettingsOf(g);
    Image& img = *s.MultiplayerB->gameObject().GetComponent<Image>();
    // The button's look is read before the click instead of being written in as constants, so the
    // test asks only that a failed sign-in query changes nothing.
    const bool before = s.MultiplayerB->interactable;
    const Color tint = img.color;

    g.Click("PlayButton");
    EXPECT_TRUE(Shown(g, "ModeCanvas"));
    EXPECT_FALSE(Shown(g, "StartCanvas"));
    EXPECT_EQ(s.MultiplayerB->interactable, before);
    EXPECT_EQ(img.color, tint);
    bool logged = false;
    // Both fragments have to appear in the same error entry; two separate messages with one
    // fragment each do not count.
    for (const auto& e : Log::Entries())
        logged |= e.level == LogLevel::Error && e.text.find("signed in") != std::string::npos &&
                  e.text.find("not initialised") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Settings, BaseDestroyerRunsTheMapChoiceThenOpensWithBlastAndASecondAdvert) {
    Services sv;
    SandboxGame g;
    std::vector<bool> destroyerShownAtRequest;
    // The hook runs at each advert request and notes whether the destroyer canvas is up. The
    // expected false, true puts the first request before the canvas opens and the second after it.
    sv.ads->onShow = [&](const std::string&) {
        destroyerShownAtRequest.push_back(Shown(g, "DestroyerCanvas"));
    };
    g.Click("PlayButton");
    g.Click("BaseDestroyerButton");

    // This stops the test before shows[0] is read from a list that may be empty.
    ASSERT_EQ(sv.ads->shows.size(), 2u);
    EXPECT_EQ(sv.ads->shows[0], "Interstitial_Default");
    EXPECT_EQ(destroyerShownAtRequest, (std::vector<bool>{false, true}));
    // The medium map was chosen by its own button's handler.
    PanZoom& pz = PanZoomOf(g);
    EXPECT_EQ(CameraOf(g).transform().position(), (Vector3{-100, 0, -10}));
    EXPECT_EQ(pz.zoomOutMax, 20.f);
    // Exists, not Shown: after a map choice the map canvas is gone from the scene, not just
    // hidden.
    EXPECT_FALSE(Exists(g, "MapCanvas"));
    EXPECT_TRUE(Shown(g, "DestroyerCanvas"));
    EXPECT_TRUE(Shown(g, "MainCanvas"));
    EXPECT_FALSE(Shown(g, "ModeCanvas"));
    EXPECT_EQ(g.world().item, 10);
    // With a start position of 0, rfind can match only at index 0, so this is a prefix test.
    EXPECT_EQ(g.world().desc->text.rfind("Name: Blast", 0), 0u);
    EXPECT_EQ(g.world().Gamemode, GameEngine::BlockMode);

    // The destroyer's label mirrors the description every physics step.
    g.Step(2);
    EXPECT_EQ(g.LabelText("DestroyerDesc"), g.world().desc->text);
    // A second selection shows that the label keeps following the description and was not just
    // filled once when the canvas opened.
    g.Select("change11tnt");
    g.Step(2);
    EXPECT_EQ(g.LabelText("DestroyerDesc"), g.world().desc->text);
}

TEST(Settings, BaseDestroyerWithTheHouseAdvertLogsTheSecondRequest) {
    Services sv(false);
    SandboxGame g;
    Log::Clear();
    g.Click("PlayButton");
    g.Click("BaseDestroyerButton");
    EXPECT_TRUE(Shown(g, "AdvertCanvas"));
    int failures = 0;
    for (const auto& e : Log::Entries())
        if (e.level == LogLevel::Info &&
            e.text.rfind("Error showing Ad Unit Interstitial_Default: ALREADY_SHOWING - ", 0) == 0)
            ++failures;
    // Two adverts are requested. The first puts up the house advert, which is still showing when
    // the second request arrives, so exactly one request fails.
    EXPECT_EQ(failures, 1);
}

TEST(Settings, OptionsPanelOpensClosesAndHoldsPlacementMeanwhile) {
    Services sv;
    SandboxGame g;
    EnterMap(g, "MediumMapButton");
    Settings& s = SettingsOf(g);
    const Vector2 spot{-100, 0};

    g.Click("OptionsButton");
    EXPECT_TRUE(s.OptionsON);
    EXPECT_TRUE(s.panel->activeSelf());
    const int before = g.world().placedBlockCount;
    g.PlaceAt({-104, 0});  // beside the panel, in open air
    EXPECT_EQ(g.world().placedBlockCount, before);

    g.Click("OptionsCloseButton");
    EXPECT_FALSE(s.OptionsON);
    EXPECT_FALSE(s.panel->activeSelf());
    g.PlaceAt(spot);
    // Placement working again after the close shows that the refusal above came from the open
    // panel and not from a game that could not place at all.
    EXPECT_EQ(g.world().placedBlockCount, before + 1);
}

TEST(Settings, FallingSandSelectsBlastAndLoadsItsScene) {
    Services sv;
    SandboxGame g;
    g.Click("PlayButton");
    // What the button leaves behind just before the scene switch at the end of the frame.
    Button* button = g.scene().Find("FallingSandButton")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The starting values are the opposite of the expected ones, so a listener that never ran
    // fails each check.
    int item = -1;
    bool modeShown = true, destroyerShown = true, destroyerSelected = true;
    // The state has to be read inside the click, because by the time Click returns the scene is
    // already sandtest.
    button->onClick.AddListener([&] {
        item = g.world().item;
        modeShown = Shown(g, "ModeCanvas");
        destroyerShown = Shown(g, "DestroyerCanvas");
        destroyerSelected = SettingsOf(g).destroyerSelected();
    });
    g.Click("FallingSandButton");
    EXPECT_EQ(item, 10);
    EXPECT_FALSE(modeShown);
    EXPECT_FALSE(destroyerShown);
    EXPECT_FALSE(destroyerSelected);
    EXPECT_EQ(g.scene().name(), "sandtest");
}

TEST(Settings, EnterMultiWorldUsesTheMediumMapValues) {
    Services sv(true, true);
    sv.auth->signedIn = true;
    SandboxGame g;
    g.Click("PlayButton");
    g.Click("BlockSandboxButton");
    // A block from an earlier game, and one tagged otherwise.
    GameEngine& w = g.world();
    GameObject& old = g.scene().Instantiate(*w.blocks[0]);
    old.tag = "block";
    g.Step();
    SettingsOf(g).SelectMultiplayer();
    // The multiplayer canvas replaces the mode menu and takes the start buttons and the title
    // away.
    EXPECT_TRUE(Shown(g, "MultiplayerCanvas"));
    EXPECT_FALSE(Shown(g, "ModeCanvas"));
    ASSERT_TRUE(SettingsOf(g).startButtons);
    EXPECT_FALSE(SettingsOf(g).startButtons->activeSelf());
    ASSERT_TRUE(SettingsOf(g).titleText);
    EXPECT_FALSE(SettingsOf(g).titleText->activeSelf());
    // Entering the sandbox may already have requested adverts, so only the increase caused by
    // EnterWorldButton is checked.
    const size_t adsBefore = sv.ads->shows.size();
    g.Click("EnterWorldButton");

    EXPECT_EQ(w.Gamemode, GameEngine::MultiplayerMode);
    EXPECT_TRUE(g.Tagged("block").empty());
    EXPECT_EQ(sv.ads->shows.size(), adsBefore + 1);
    PanZoom& pz = PanZoomOf(g);
    EXPECT_EQ(pz.zoomOutMin, 1.f);
    EXPECT_EQ(pz.zoomOutMax, 20.f);
    // The camera's x of -100 lies inside these limits, 63 from the left edge and 57 from the
    // right. Its y of 0 is 5.3 above the lower one.
    EXPECT_EQ(pz.mapXleft, -163.f);
    EXPECT_EQ(pz.mapXRight, -43.f);
    EXPECT_EQ(pz.mapYdown, -5.3f);
    EXPECT_EQ(pz.mapYup, 217.f);
    EXPECT_EQ(CameraOf(g).transform().position(), (Vector3{-100, 0, -10}));
    EXPECT_TRUE(Shown(g, "MainCanvas"));
    EXPECT_FALSE(Exists(g, "MapCanvas"));
    // The widget is parked at y 80000, far beyond the map's upper limit of 217.
    EXPECT_EQ(SettingsOf(g).widget->transform().position(), (Vector3{0, 80000, 100}));
    // Unlike a map choice, the multiplayer world keeps the title object.
    EXPECT_TRUE(SettingsOf(g).titleText);
}

TEST(Settings, ReturnToMenuClosesTheAccountAndLeaderboardPanels) {
    Services sv;
    SandboxGame g;
    Settings& s = SettingsOf(g);
    // The canvases are switched by hand to imitate an open panel, so the back button is tested
    // without going through the account flow.
    s.starteruimenu->enabled = false;
    s.AccountUI->enabled = true;
    g.Click("AccountBackButton");
    EXPECT_FALSE(Shown(g, "AccountCanvas"));
    EXPECT_TRUE(Shown(g, "StartCanvas"));
    // The first return showed the start menu again. It must be hidden once more, or the last check
    // would pass even if the leaderboard button did nothing.
    s.starteruimenu->enabled = false;
    s.LBMenu->enabled = true;
    g.Click("LeaderboardBackButton");
    EXPECT_FALSE(Shown(g, "LeaderboardCanvas"));
    EXPECT_TRUE(Shown(g, "StartCanvas"));
}

}  // namespace
