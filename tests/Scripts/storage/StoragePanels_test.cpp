// The save and load panels driven as a player does: toggle buttons, typed names, the save
// and load buttons, the recent saves, pausing through the world and refused names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/Type.h"
#include "Scripts/storage/StorageTestSupport.h"
#include "platform/core/JsonRecord.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"

using namespace storage_test;

namespace {

// Both panels' message labels are compared with this whole sentence, so any change to the game's
// wording has to be made here too.
const std::string kRefused =
    "That name can't be used: leave out \"/\", \"\\\" and \"..\", and don't call it \".\"";

// Open air over the medium map, clear of the panels and every control.
constexpr Vector2 kSpot{-100, 3};

// SaveFolder() already ends in a slash, so the path holds a doubled one, which the file system
// reads as one. A missing header comes back as empty text and fails the comparison instead of
// stopping the test.
std::string header(const std::string& name) {
    return FileText(SaveFolder() + "/" + name + "/Maindata.txt");
}

// Counts the two tags that a load clears; objects tagged "antivirus" or "cure" are not included.
int liveBlocks(SandboxGame& g) {
    return static_cast<int>(g.Tagged("block").size() + g.Tagged("virus").size());
}

// SavePanel(g) and LoadPanel(g) reach a panel through the world even while it is closed, but Find
// is expected to return null then. That makes this a test of being shown, not of existing.
bool panelShown(SandboxGame& g, const std::string& name) {
    return g.scene().Find(name) != nullptr;
}

/// The save panel's whole save: open it, type, press save.
void saveThroughPanel(SandboxGame& g, const std::string& name) {
    // The button is a toggle, so pressing it with the panel already open would close it. The check
    // lets callers save several times in a row, and the panel is left open after each save.
    if (!SavePanel(g).OptionsON) g.Click("SavePanelButton");
    TypeInto(g, "SaveNameInput", name);
    g.Click("SaveWorldButton");
}

// Newest first: lastSave1 is the latest save and lastSave6 the oldest one kept.
std::vector<std::string> recentSaves() {
    std::vector<std::string> out;
    for (int i = 1; i <= 6; ++i) out.push_back(Prefs::GetString("lastSave" + std::to_string(i)));
    return out;
}

// The object names of one panel's controls, so one test body can run for either panel. otherToggle
// is the button that must stop responding while this panel is open.
struct PanelNames {
    const char* toggle;
    const char* panel;
    const char* otherToggle;
};
const PanelNames kSave{"SavePanelButton", "SavePanel", "LoadPanelButton"};
const PanelNames kLoad{"LoadPanelButton", "LoadPanel", "SavePanelButton"};

TEST(StoragePanels, PanelsStartClosedAndWired) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    EXPECT_FALSE(SavePanel(g).OptionsON);
    EXPECT_FALSE(LoadPanel(g).OptionsON);
    EXPECT_FALSE(panelShown(g, "SavePanel"));
    EXPECT_FALSE(panelShown(g, "LoadPanel"));
    EXPECT_TRUE(g.world().saveidtext);
}

// Closing does not restore the earlier pause state: a world that was paused before the panel
// opened is running once it closes.
TEST(StoragePanels, OpeningPausesAndClosingResumesWhateverTheWorldWas) {
    for (const PanelNames& p : {kSave, kLoad})
        for (bool pausedBefore : {false, true}) {
            // Each of the four combinations gets its own game, so no pause state carries over from
            // the one before.
            SCOPED_TRACE(std::string(p.toggle) + (pausedBefore ? " paused before" : " running"));
            QuietAdverts ads;
            SandboxGame g;
            EnterSandbox(g);
            GameEngine& w = g.world();
            if (pausedBefore) g.Click("PauseButton");
            ASSERT_EQ(w.paused, pausedBefore);

            g.Click(p.toggle);
            EXPECT_TRUE(panelShown(g, p.panel));
            EXPECT_TRUE(w.paused);
            EXPECT_EQ(Time::timeScale, 0.f);

            g.Click(p.toggle);
            EXPECT_FALSE(panelShown(g, p.panel));
            EXPECT_FALSE(w.paused);
            EXPECT_EQ(Time::timeScale, 1.f);
        }
}

TEST(StoragePanels, TheOtherButtonIsDisabledWhileAPanelIsOpen) {
    for (bool saveFirst : {true, false}) {
        const PanelNames& p = saveFirst ? kSave : kLoad;
        const PanelNames& other = saveFirst ? kLoad : kSave;
        SCOPED_TRACE(p.toggle);
        QuietAdverts ads;
        SandboxGame g;
        EnterSandbox(g);

        // The second press lands on the disabled button. If it did respond, both panels would be
        // open and both would be driving the same pause flag.
        g.Click(p.toggle);
        g.Click(p.otherToggle);
        EXPECT_FALSE(panelShown(g, other.panel)) << "the other button does not respond";
        EXPECT_FALSE(SavePanel(g).OptionsON && LoadPanel(g).OptionsON);

        g.Click(p.toggle);
        g.Click(p.otherToggle);
        EXPECT_TRUE(panelShown(g, other.panel)) << "enabled again once the panel closed";
    }
}

TEST(StoragePanels, NoBlockIsPlacedWhileAPanelIsOpenEvenAfterASave) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    // The save resumes the world but leaves the panel up, so the refused placement below comes
    // from the open panel and not from a pause.
    saveThroughPanel(g, "fort");
    EXPECT_FALSE(g.world().paused) << "the world runs again after the save";
    EXPECT_TRUE(SavePanel(g).OptionsON) << "the panel stays open";
    g.PlaceAt(kSpot);
    EXPECT_EQ(liveBlocks(g), 0);
    EXPECT_EQ(g.world().placedBlockCount, 0);

    // The same spot takes a block once the panel is closed, which shows the spot itself was never
    // the obstacle.
    g.Click("SavePanelButton");
    g.PlaceAt(kSpot);
    EXPECT_EQ(liveBlocks(g), 1);
}

TEST(StoragePanels, PanelSaveRecordsTimeZeroAndLoadSettingsAppliesIt) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    g.PlaceAt(kSpot);
    saveThroughPanel(g, "fort");

    EXPECT_EQ(Prefs::GetString("saveid"), "fort");
    EXPECT_EQ(g.world().saveid, "fort");
    // Opening the panel sets the time scale to 0 before the header is written, hence "time":0.0,
    // although the save then puts the running scale back to 1. "h":1 counts the single placed
    // block.
    EXPECT_EQ(header("fort"), R"({"saveid":"fort","time":0.0,"gravity":-9.87,"h":1})");
    EXPECT_EQ(Time::timeScale, 1.f);

    // Applying that header stops time without touching the paused flag, so the two disagree
    // afterwards: scale 0 with paused false.
    g.world().LoadSettings();
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_FALSE(g.world().paused);
}

TEST(StoragePanels, LoadPanelControlsApplyAHeaderThroughTheTypedName) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    Physics2D::SetGravity({0, -4});
    Time::timeScale = 2;
    // Saving straight through the world, with no panel open, keeps the scale of 2 in the header; a
    // save through the panel would have recorded 0.
    Prefs::SetString("saveid", "heavy");
    g.world().JsonSave();
    Physics2D::SetGravity({0, -9.87f});
    Time::timeScale = 1;

    g.Click("LoadPanelButton");
    TypeInto(g, "LoadNameInput", "heavy");
    // A different stored name shows that the button takes its name from the input field and writes
    // it back to the preferences.
    Prefs::SetString("saveid", "other");
    g.Click("UseNameButton");
    EXPECT_EQ(g.world().saveid, "heavy");
    EXPECT_EQ(Prefs::GetString("saveid"), "heavy");
    EXPECT_EQ(g.LabelText("LoadCurrentName"), "heavy");

    // The open panel holds the scale at 0 with paused true. The header's 2 replaces the scale
    // only, and the flag stays set.
    g.Click("LoadSettingsButton");
    EXPECT_EQ(Time::timeScale, 2.f) << "set whatever the paused flag holds";
    EXPECT_TRUE(g.world().paused);
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -4}));
}

TEST(StoragePanels, LoadButtonRebuildsTheTypedWorldAndResumes) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    g.world().Pause();
    g.PlaceAt(kSpot);
    g.PlaceAt({kSpot.x + 2, kSpot.y});
    saveThroughPanel(g, "fort");
    g.Click("SavePanelButton");
    // After the reset one new block is placed, so the final count is telling: 2 means the save
    // came back and the new block was cleared, while keeping it would give 3.
    g.world().reset();
    g.Step();
    g.PlaceAt(kSpot);
    ASSERT_EQ(liveBlocks(g), 1);

    g.Click("LoadPanelButton");
    TypeInto(g, "LoadNameInput", "fort");
    g.Click("LoadWorldButton");
    EXPECT_EQ(liveBlocks(g), 2);
    EXPECT_EQ(Prefs::GetString("saveid"), "fort");
    EXPECT_FALSE(g.world().paused);
    EXPECT_EQ(Time::timeScale, 1.f);
    EXPECT_TRUE(LoadPanel(g).OptionsON) << "the panel stays open";
    EXPECT_TRUE(panelShown(g, "LoadPanel"));
}

TEST(StoragePanels, RecentSavesShiftAndTheSeventhPushesOutTheOldest) {
    QuietAdverts ads;
    SandboxGame g;
    EnterSandbox(g);
    // Saving the same name twice fills two slots, as repeated names are not merged.
    saveThroughPanel(g, "one");
    saveThroughPanel(g, "one");
    EXPECT_EQ(recentSaves(), (std::vector<std::string>{"one", "one", "", "", "", ""}));

    // Five more names make seven saves for six slots, so each entry moves down one place per save
    // and the first "one" drops off the end.
    for (const char* n : {"two", "three", "four", "five", "six"}) saveThroughPanel(g, n);
    EXPECT_EQ(recentSaves(),
              (std::vector<std::string>{"six", "five", "four", "three", "two", "one"}))
        << "the seventh save pushed the first \"one\" out";
    // The load button does not respond while the save panel is open, so the save panel is closed
    // first.
    g.Click("SavePanelButton");
    // The exit's save name, written behind the panels' backs.
    Prefs::SetString("saveid", "lastsave");

    // The load panel shows the list, and the current name in both panels' labels.
    g.Click("LoadPanelButton");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(g.LabelText("LastSave" + std::to_string(i)), recentSaves()[i - 1]) << i;
    EXPECT_EQ(g.LabelText("LoadCurrentName"), "lastsave");
    EXPECT_EQ(SavePopUp::TypedName(*LoadPanel(g).saveid), "lastsave");
    EXPECT_EQ(SavePanel(g).saveidtext->text, "lastsave");
    EXPECT_EQ(SavePopUp::TypedName(*SavePanel(g).saveid), "lastsave");
}

TEST(StoragePanels, AboutHalfOfTheSavesShowAnAdvert) {
    QuietAdverts ads;
    SandboxGame g(777);
    EnterSandbox(g);
    // Adverts shown on the way into the sandbox are subtracted, so only the save presses are
    // counted.
    const size_t before = ads.ads->shows.size();
    // A fair coin per press: over 200 presses the share stays within four standard
    // deviations (about 7 presses each) of one half; a draw of one in three or two in three
    // does not.
    const int saves = 200;
    g.Click("SavePanelButton");
    TypeInto(g, "SaveNameInput", "many");
    for (int i = 0; i < saves; ++i) g.Click("SaveWorldButton");
    const size_t shown = ads.ads->shows.size() - before;
    // The bounds are 100 plus or minus 28, four deviations of about 7.07. A share of one third
    // would give about 67 shows and two thirds about 133, both outside.
    EXPECT_GE(shown, 72u);
    EXPECT_LE(shown, 128u);
    EXPECT_EQ(Prefs::GetString("lastSave6"), "many") << "every press saved, advert or not";
}

TEST(StoragePanels, RefusedTypedNamesChangeNothingAndAreExplained) {
    const char* names[] = {"a/b", "a\\b", "..", "up..", "../outside"};
    for (const char* bad : names) {
        SCOPED_TRACE(bad);
        QuietAdverts ads;
        SandboxGame g;
        EnterSandbox(g);
        g.PlaceAt(kSpot);
        saveThroughPanel(g, "good");
        g.Click("SavePanelButton");
        // The baselines are taken after the good save, which may itself show an advert and does
        // add files and a recent entry.
        const auto files = DataFiles();
        const auto recent = recentSaves();
        const size_t adverts = ads.ads->shows.size();

        // Save panel: twenty presses, so an advert draw would have shown.
        g.Click("SavePanelButton");
        TypeInto(g, "SaveNameInput", bad);
        // If a refused press still made the even draw, twenty presses without a single advert
        // would happen about once in a million runs.
        for (int i = 0; i < 20; ++i) g.Click("SaveWorldButton");
        EXPECT_EQ(g.LabelText("SaveMessage"), kRefused);
        EXPECT_TRUE(g.world().paused) << "the pause state stays as it was";
        g.Click("SavePanelButton");

        // Load panel: the load and the name button.
        g.Click("LoadPanelButton");
        TypeInto(g, "LoadNameInput", bad);
        g.Click("LoadWorldButton");
        EXPECT_EQ(g.LabelText("LoadMessage"), kRefused);
        EXPECT_TRUE(g.world().paused);
        // The refusal has to come before the load clears anything, or the one placed block would
        // be gone.
        EXPECT_EQ(liveBlocks(g), 1) << "the world was not cleared";
        g.Click("UseNameButton");
        EXPECT_EQ(g.LabelText("LoadMessage"), kRefused);
        EXPECT_EQ(g.world().saveid, "good");

        EXPECT_EQ(ads.ads->shows.size(), adverts);
        EXPECT_EQ(Prefs::GetString("saveid"), "good");
        EXPECT_EQ(recentSaves(), recent);
        EXPECT_EQ(DataFiles(), files);

        // A good name afterwards clears the message.
        TypeInto(g, "LoadNameInput", "good");
        g.Click("LoadWorldButton");
        EXPECT_EQ(g.LabelText("LoadMessage"), "");
        // Closing the load panel enables the save panel's button for the last part.
        g.Click("LoadPanelButton");
        // And on the save panel, with the panel kept open between the two presses.
        g.Click("SavePanelButton");
        TypeInto(g, "SaveNameInput", bad);
        g.Click("SaveWorldButton");
        EXPECT_EQ(g.LabelText("SaveMessage"), kRefused);
        TypeInto(g, "SaveNameInput", "good");
        g.Click("SaveWorldButton");
        EXPECT_EQ(g.LabelText("SaveMessage"), "");
    }
}

}  // namespace
