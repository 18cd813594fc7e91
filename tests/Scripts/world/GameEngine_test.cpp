/*
 * Runs the sandbox scene through SandboxWorld and checks how the engine handles selection,
 * placement, rotation, pausing, reset and links, then checks the catalogue of block kinds behind
 * the selector buttons. A typical test builds a new harness, picks a kind with Select, places it
 * through the pointer, and reads the outcome from the engine's public fields or from objects
 * looked up by tag. Time scale, gravity, Prefs and Application are reached through static calls
 * rather than through the harness object, so the tests that freeze time do so after the harness
 * exists. The catalogue tests instead click the selector buttons in one shared world and compare
 * the item number and description text after each click.
 */
#include "Scripts/GameEngine.h"

#include <gtest/gtest.h>

#include <set>

#include "Scripts/LoadPopUp.h"
#include "Scripts/PanZoom.h"
#include "Scripts/SavePopUp.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "help/help.h"
#include "platform/core/Application.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;
using SandboxGame = kestrel::testing::SandboxWorld;

namespace {

// Matches the whole name, so counting "camblock(Clone)" finds placed copies and not the template,
// which is named plain "camblock".
int countNamed(SandboxGame& g, const std::string& name) {
    int n = 0;
    for (auto* o : g.scene().AllObjects())
        if (o->name == name) ++n;
    return n;
}

TEST(GameEngine, CreationStepSetsTheStartingState) {
    SandboxGame first;
    // Both values must be stored before Restart and Load, because the engine is expected to pick
    // them up while it is being created. The counter therefore starts at 77 here rather than at 0.
    Prefs::SetInt("bc", 77);
    Prefs::SetString("saveid", "castle");
    first.Restart();
    SandboxGame& g = first;
    g.Load("Sandbox");
    g.Step();
    GameEngine& w = g.world();
    EXPECT_EQ(w.placedBlockCount, 77);
    EXPECT_EQ(w.saveid, "castle");
    EXPECT_EQ(w.item, 0);
    EXPECT_EQ(w.Gamemode, 0);
    EXPECT_EQ(w.desc->text,
              "Name: Grass\nDesc: A simple block without any abilitys.\nMass: 1\nSize: 0.32");
    EXPECT_EQ(Time::timeScale, 1.f);
    // The vertical value is -9.87, not the customary -9.81, and the comparison is exact.
    EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.87f}));
}

// A kind places either once per press or once per frame while the pointer is held. Over five held
// frames that gives a count of 1 or 5.
TEST(GameEngine, PressOrHoldRuleByKindAndSpamMode) {
    struct Case {
        const char* selector;
        bool spam;
        int expectedForFiveHeldFrames;
    };
    // The rows show three groups. Push, eraser and pull repeat even with spam off; fan, mega fan
    // and black hole stay at one even with spam on; grass and blast follow the switch, giving 1
    // when off and 5 when on.
    const Case cases[] = {
        {"change15fan", false, 1},      {"change15fan", true, 1},     {"change12push", false, 5},
        {"change12push", true, 5},      {"change10Blast", false, 1},  {"change10Blast", true, 5},
        {"change00Grass", false, 1},    {"change00Grass", true, 5},   {"change25MegaFan", true, 1},
        {"change36Blackhole", true, 1}, {"change18eraser", false, 5}, {"change22Pull", false, 5},
    };
    for (const Case& c : cases) {
        SandboxGame g;
        g.Select(c.selector);
        if (c.spam) g.world().Spam();
        // Taken after the selection and the spam switch, so the difference below covers just the
        // press.
        int before = g.world().placedBlockCount;
        g.PointerDownWorld(g.Spot(0, 1));
        // The pointer stays down for all five frames. Releasing it earlier would make a repeating
        // kind look like a single-press one.
        g.Step(5);
        g.PointerUp();
        g.Step();
        EXPECT_EQ(g.world().placedBlockCount - before, c.expectedForFiveHeldFrames)
            << c.selector << (c.spam ? " spam on" : " spam off");
    }
}

// Follows one placement from the selector to the finished copy: name, number, position, physics
// and counter.
TEST(GameEngine, PlacedBlockIsACopyTaggedWithItsNumberAtThePointer) {
    SandboxGame g;
    g.Select("change05Stick");
    g.PlaceAt(g.Spot(0, 1));
    auto blocks = g.Tagged("block");
    ASSERT_EQ(blocks.size(), 1u);
    GameObject& b = *blocks[0];
    // The copy is named after its template with "(Clone)" appended. Other lookups by name in these
    // tests depend on that suffix.
    EXPECT_EQ(b.name, "stick(Clone)");
    EXPECT_EQ(b.GetComponent<Type>()->type, 5);
    // The tolerance leaves room for the little the block may move while the press is processed; z
    // is compared exactly because placement is flat.
    EXPECT_NEAR(b.transform().position().x, g.Spot(0, 1).x, 0.05f);
    EXPECT_NEAR(b.transform().position().y, g.Spot(0, 1).y, 0.05f);
    EXPECT_EQ(b.transform().position().z, 0.f);
    EXPECT_TRUE(b.GetComponent<Rigidbody2D>()->simulated);
    EXPECT_EQ(g.world().placedBlockCount, 1);
    // The virus is tagged apart.
    g.Select("change13virus");
    g.PlaceAt(g.Spot(1, 1));
    ASSERT_EQ(g.Tagged("virus").size(), 1u);
    EXPECT_EQ(g.Tagged("virus")[0]->GetComponent<Type>()->type, 13);
}

// Two readings are needed. After four seconds the block must be more than one unit lower, which
// rules out a block that never moved; one second later it must be within 0.01 of that height,
// which shows it has stopped.
TEST(GameEngine, PlacedBlocksFallAndComeToRestOnTheGround) {
    SandboxGame g;
    g.PlaceAt(g.Spot(0, 1));
    GameObject* b = g.Tagged("block").at(0);
    g.StepSeconds(4);
    float y = b->transform().position().y;
    EXPECT_LT(y, g.Spot(0, 1).y - 1);
    g.StepSeconds(1);
    EXPECT_NEAR(b->transform().position().y, y, 0.01f);
}

TEST(GameEngine, PlacementGateStopsPlacementAndTheCounter) {
    enum Flag { Pan, Options, SavePanel, LoadPanel, Help };
    for (Flag f : {Pan, Options, SavePanel, LoadPanel, Help}) {
        // A new world for each flag keeps the cases apart, so a refusal can come just from the
        // flag set in this round.
        SandboxGame g;
        GameEngine& w = g.world();
        switch (f) {
            case Pan:
                w.gameObject().GetComponent<PanZoom>()->zoomEnabled = true;
                break;
            case Options:
                w.settings->GetComponent<Settings>()->OptionsON = true;
                break;
            case SavePanel:
                // ASSERT_TRUE leaves the test function on failure, so a missing panel is reported
                // before it is dereferenced.
                ASSERT_TRUE(w.savepanel);
                w.savepanel->GetComponent<SavePopUp>()->OptionsON = true;
                break;
            case LoadPanel:
                ASSERT_TRUE(w.loadpanel);
                w.loadpanel->GetComponent<LoadPopUp>()->OptionsON = true;
                break;
            case Help:
                // The help component sits on the same object as Settings, so this case also goes
                // through w.settings.
                w.settings->GetComponent<help>()->OptionsON = true;
                break;
        }
        // Calls the spawn method directly instead of pressing the pointer, so the refusal must
        // happen at or below SpawnBlock and not in the input handling. Both the counter and the
        // scene have to stay empty.
        w.SpawnBlock(g.Spot(0, 1));
        EXPECT_EQ(w.placedBlockCount, 0) << "flag " << f;
        EXPECT_TRUE(g.Tagged("block").empty()) << "flag " << f;
    }
}

// Taps a button and then a label in the same world. The count goes from 0 to 1, so the second tap
// also shows that the first one did not leave placement switched off.
TEST(GameEngine, PressOnAControlTaggedUIPlacesNothing) {
    SandboxGame g;
    Vector2 onButton = g.ControlCentre("ResetButton");
    g.Tap(onButton);
    EXPECT_FALSE(g.world().CanPlace == false && g.world().placedBlockCount != 0);
    EXPECT_EQ(g.world().placedBlockCount, 0);
    // A label (not tagged "UI") lets the press through.
    Vector2 onLabel = g.ControlCentre("Desc");
    g.Tap(onLabel);
    EXPECT_EQ(g.world().placedBlockCount, 1);
}

// The mode overrides the selection: with the virus (13) chosen, the copy still has type 42 and the
// tag "block", and the counter stays at 0.
TEST(GameEngine, OrbitModeAlwaysPlacesTheOrbitBlockWithoutCounting) {
    SandboxGame g;
    g.world().Gamemode = GameEngine::OrbitMode;
    g.Select("change13virus");
    g.PlaceAt(g.Spot(0, 1));
    auto blocks = g.Tagged("block");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->GetComponent<Type>()->type, 42);
    EXPECT_TRUE(g.Tagged("virus").empty());
    EXPECT_EQ(g.world().placedBlockCount, 0);
    g.world().Gamemode = 7;  // no such mode: nothing happens
    // The single block found afterwards is the orbit copy from the first press, so this press
    // added nothing.
    g.PlaceAt(g.Spot(0, 1));
    EXPECT_EQ(g.Tagged("block").size(), 1u);
}

// Held keys take priority over the selected kind. "e" gives 37 and "3" with "1" gives 31, while
// "3" alone is no combination and falls back to the starting selection, 0.
TEST(GameEngine, KeysChooseTheHiddenBlockAndTheMegaRing) {
    struct Case {
        std::vector<std::string> keys;
        int expected;
    };
    for (const Case& c : {Case{{"e"}, 37}, Case{{"3", "1"}, 31}, Case{{"3"}, 0}}) {
        SandboxGame g;
        // The keys go down before the press and the test sends no release, so both keys of a pair
        // are down when the block is placed.
        for (auto& k : c.keys) g.KeyDown(k);
        g.PlaceAt(g.Spot(0, 1));
        auto blocks = g.Tagged("block");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0]->GetComponent<Type>()->type, c.expected);
    }
}

TEST(GameEngine, RandomSizeGivesEachCopyItsOwnScale) {
    SandboxGame g;
    g.Select("change09RandomSize");
    // Keeps distinct widths only; its size at the end tells how many different scales were drawn.
    std::set<float> xs;
    Time::timeScale = 0;  // they overlap; keep them where they are
    for (int i = 0; i < 8; ++i) g.PlaceAt(g.Spot(0, 1));
    auto blocks = g.Tagged("block");
    ASSERT_EQ(blocks.size(), 8u);
    for (auto* b : blocks) {
        Vector3 s = b->transform().localScale();
        EXPECT_EQ(b->name, "R(Clone)");
        EXPECT_GE(s.x, 0.1f);
        EXPECT_LE(s.x, 3.f);
        EXPECT_GE(s.y, 0.1f);
        EXPECT_LE(s.y, 3.f);
        EXPECT_EQ(s.z, 1.f);
        xs.insert(s.x);
    }
    // If the copies shared one scale the set would hold a single value. Asking for more than 4 out
    // of 8 still allows a few chance repeats.
    EXPECT_GT(xs.size(), 4u);
}

// The camera block is a single object: the first placement creates it and the second moves it, yet
// the counter rises both times, giving one object and a count of 2.
TEST(GameEngine, OneCamBlockMovedByLaterPlacementsAndFollowedWhileSelected) {
    SandboxGame g;
    g.Select("change38CamBlock");
    g.PlaceAt(g.Spot(1, 1));
    g.PlaceAt(g.Spot(-2, 2));
    EXPECT_EQ(countNamed(g, "camblock(Clone)"), 1);
    EXPECT_EQ(g.world().placedBlockCount, 2);
    GameObject* cb = g.scene().Find("camblock(Clone)");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->tag, "block");
    // Gives the camera time to reach the block. Only x and y must match, since the camera keeps
    // its own depth of -10.
    g.Step(30);
    Vector3 cam = Camera::main()->transform().position();
    Vector3 p = cb->transform().position();
    EXPECT_FLOAT_EQ(cam.x, p.x);
    EXPECT_FLOAT_EQ(cam.y, p.y);
    EXPECT_EQ(cam.z, -10.f);
    // Another kind selected: the camera stays where it is.
    g.Select("change00Grass");
    // Read after the selection has changed, so earlier following is not counted against the 30
    // steps below.
    Vector3 before = Camera::main()->transform().position();
    g.Step(30);
    EXPECT_EQ(Camera::main()->transform().position(), before);
}

// Each call turns by -90 degrees and the fourth returns to 0. Angles are compared as signed
// values, so three turns read -270 and not 90.
TEST(GameEngine, RotationCyclesAndTurnsPlacements) {
    SandboxGame g;
    GameEngine& w = g.world();
    const float expected[] = {-90, -180, -270, 0};
    for (int i = 0; i < 4; ++i) {
        w.ChaneRot();
        EXPECT_FLOAT_EQ(w.rotText->transform().eulerAngles().z, expected[i]);
        EXPECT_FLOAT_EQ(w.rotTextM->transform().eulerAngles().z, expected[i]);
    }
    EXPECT_EQ(w.rot, 0);
    // Starts from the 0 reached above, so three calls give the -270 expected of the placed plank.
    for (int i = 0; i < 3; ++i) w.ChaneRot();
    g.Select("change28Plank");
    Time::timeScale = 0;  // keep it from tipping over before we look
    g.PlaceAt(g.Spot(0, 1));
    EXPECT_FLOAT_EQ(g.Tagged("block").at(0)->transform().eulerAngles().z, -270.f);
}

TEST(GameEngine, PauseAndResumeFollowTheTimeFactor) {
    SandboxGame g;
    GameEngine& w = g.world();
    // A factor other than 1 shows that resuming restores the chosen speed: the time scale goes to
    // 0 on pause and then to 2.
    w.settings->GetComponent<Settings>()->timefactor = 2;
    w.Pause();
    EXPECT_TRUE(w.paused);
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(w.pauseimg->sprite, w.pauseimg2);
    // Placing while paused makes blocks that stand still.
    g.PlaceAt(g.Spot(0, 1));
    GameObject* b = g.Tagged("block").at(0);
    // With time running, 30 frames would let the block fall well past the 0.02 tolerance.
    g.Step(30);
    EXPECT_NEAR(b->transform().position().y, g.Spot(0, 1).y, 0.02f);
    // The same method resumes, because it flips the paused state.
    w.Pause();
    EXPECT_FALSE(w.paused);
    EXPECT_EQ(Time::timeScale, 2.f);
    EXPECT_EQ(w.pauseimg->sprite, w.pauseimg1);
}

TEST(GameEngine, SpamButtonRewritesItsLabel) {
    SandboxGame g;
    g.Click("SpamButton");
    EXPECT_TRUE(g.world().spam);
    EXPECT_EQ(g.world().SpamText->text, "Spam: ON");
    g.Click("SpamButton");
    EXPECT_EQ(g.world().SpamText->text, "Spam: OFF");
}

// Reset selects by tag and not by kind: the two survivors are ordinary grass blocks that were
// given another tag.
TEST(GameEngine, ResetClearsBlocksAndVirusesButLeavesCures) {
    SandboxGame g;
    g.PlaceAt(g.Spot(-1, 1));
    g.Select("change13virus");
    g.PlaceAt(g.Spot(1, 1));
    for (const char* tag : {"cure", "antivirus"}) {
        g.Select("change00Grass");
        g.PlaceAt(g.Spot(0, 3));
        // Retagging takes the copy out of the block list, so at reset there is one block, one
        // virus, one cure and one antivirus.
        g.Tagged("block").back()->tag = tag;
    }
    g.Click("ResetButton");
    EXPECT_TRUE(g.Tagged("block").empty());
    EXPECT_TRUE(g.Tagged("virus").empty());
    EXPECT_EQ(g.Tagged("cure").size(), 1u);
    EXPECT_EQ(g.Tagged("antivirus").size(), 1u);
}

TEST(GameEngine, ExitQuitsAndLinksOpen) {
    SandboxGame g;
    g.Click("ChatButton");
    EXPECT_EQ(Application::lastOpenedURL(), "https://chat.kestrel-sandbox.example/invite");
    g.Click("VideoButton");
    EXPECT_EQ(Application::lastOpenedURL(), "https://video.kestrel-sandbox.example/channel");
    // Checked between the link buttons and the exit button, so the quit request can be credited to
    // the exit button alone.
    EXPECT_FALSE(Application::quitRequested());
    g.Click("ExitButton");
    EXPECT_TRUE(Application::quitRequested());
}

// Compares the full description, character for character, so any change to the wording, spacing or
// line breaks in the engine has to be repeated here.
TEST(Catalogue, SelectorsShowTheirDescriptions) {
    struct Row {
        const char* selector;
        int number;
        const char* text;
    };
    // The number does not always follow from the selector's name, and it is not unique: copy and
    // custom block both set 35. The text is what tells such rows apart.
    const Row rows[] = {
        {"change00Grass", 0,
         "Name: Grass\nDesc: A simple block without any abilitys.\nMass: 1\nSize: 0.32"},
        {"change05Stick", 5,
         "Name: Stick\nDesc: A stick, its height is larger compared to its length.\nMass: "
         "2\nSize: 0.12 x 0.64"},
        {"change06Sphere", 6,
         "Name: Sphere\nDesc: A Block, simply shaped as a circle.\nMass: 2\nRadius: 0.32"},
        {"change09RandomSize", 9,
         "Name: Random Size\nDesc: A block that randomly changes size everytime you place "
         "it.\nMass: 1\nSize: Random"},
        {"change10Blast", 10,
         "Name: Blast\nDesc: A block that explodes 2 seconds after touching another "
         "block.\nMass: 3\nSize: 0.32\n Force: 500"},
        {"change12push", 12,
         "Name: Push\nDesc: The Ability to push blocks away.\nForce: 25\nSize: 0.02"},
        {"change18eraser", 18,
         "Name: Eraser\nDesc: The Ability to Delete blocks out of existance.\nForce: ∞\nSize: "
         "0.02"},
        {"change19Feeder", 19,
         "Name: Feeder\nDesc: Consumes any block it touches and gains 30% of its size.\nMass: "
         "1\nSize: 0.32 (Depends)"},
        {"change21NoMoveBlock", 21,
         "Name: UnMoveable Block\nDesc: A Block that is Unmoveable.\nMass: ∞\nSize: 0.64"},
        {"change23Nuke", 23,
         "Name: NUKE\nDesc: A block that explodes 6 seconds after touching another block.\nMass: "
         "20\nSize: 0.64\nForce: 50000"},
        {"change26Hold", 26,
         "Name: Hold\nDesc: Simply the ability to move a block around.\nForce: ∞\nSize: 0.02"},
        {"change0Copy", 35, "Name: Copy\nDesc: Copy part of CopyPaste."},
        {"change0Paste", 36, "Name: Paste\nDesc: Paste part of CopyPaste."},
        {"change35CustomBlock", 35, "Name: Custom Block\nDesc: The block of your creation."},
        {"change38CamBlock", 38,
         "Name: Cam Block\nDesc: Camera follows this block while its selected in the "
         "ui.\nSize: 0.32"},
        {"change42CustomBlockOrbit", 42, "Name: A Block\nDesc: The block of your creation."},
        {"change43BouncePad", 43, "Name: Bounce Pad\nDesc: A Wide Block that bounces objects."},
        {"change44Vacum", 44,
         "Name: Vacum\nDesc: A Reverse Fan. \nSize: 0.32 \nForce: 6\nMass: 12"},
        {"change45Wheel", 45, "Name: Wheel\nDesc: A Wheel. \nSize: 0.32 \nMass: 8"},
    };
    SandboxGame g;
    // Placed before the loop so that a block already in the scene is present during every
    // selection. Its type must still be 5 at the end.
    g.Select("change05Stick");
    g.PlaceAt(g.Spot(0, 1));
    for (const Row& r : rows) {
        // The block button (in its category menu) runs the selector.
        GameObject* button = nullptr;
        // Requiring a Button skips other objects that share the selector's name. If several
        // buttons match, the last one found is used.
        for (auto* o : g.scene().AllObjects())
            if (o->name == r.selector && o->GetComponent<Button>()) button = o;
        ASSERT_NE(button, nullptr) << r.selector;
        button->GetComponent<Button>()->Click();
        EXPECT_EQ(g.world().item, r.number) << r.selector;
        EXPECT_EQ(g.world().desc->text, r.text) << r.selector;
    }
    // Selecting changes nothing else: the placed stick keeps its kind.
    EXPECT_EQ(g.Tagged("block").at(0)->GetComponent<Type>()->type, 5);
}

// Covers more selectors than the previous test but checks just the number and the first line of
// the description.
TEST(Catalogue, EverySelectorSetsItsNumberAndNamesItsBlock) {
    struct Row {
        const char* selector;
        int number;
        const char* name;  // the text after "Name: "
    };
    // clang-format off
    const Row rows[] = {
        {"change00Grass", 0, "Grass"},
        {"change01Sand", 1, "Sand"},
        {"change02Metal", 2, "Metal"},
        {"change03Unobtanium", 3, "Unobtanium"},
        {"change04IONCube", 4, "ION Cube"},
        {"change05Stick", 5, "Stick"},
        {"change06Sphere", 6, "Sphere"},
        {"change07Bump", 7, "Bump"},
        {"change08Box", 8, "Box"},
        {"change09RandomSize", 9, "Random Size"},
        {"change10Blast", 10, "Blast"},
        {"change11tnt", 11, "TNT"},
        {"change12push", 12, "Push"},
        {"change13virus", 13, "Virus"},
        {"change14Antivirus", 14, "Anti Virus"},
        {"change15fan", 15, "Fan"},
        {"change16GN", 16, "Giga Null"},
        {"change17AGB", 17, "Anti Gravity Block"},
        {"change18eraser", 18, "Eraser"},
        {"change19Feeder", 19, "Feeder"},
        {"change20NoGravityBlock", 20, "No Gravity Block"},
        {"change21NoMoveBlock", 21, "UnMoveable Block"},
        {"change22Pull", 22, "Pull"},
        {"change23Nuke", 23, "NUKE"},
        {"change24BBB", 24, "BlackHole Bomb"},
        {"change25MegaFan", 25, "Mega Fan"},
        {"change26Hold", 26, "Hold"},
        {"change27MegaBox", 27, "Mega Box"},
        {"change28Plank", 28, "Plank"},
        {"change29Magnet", 29, "Magnet"},
        {"change30BouncingBall", 30, "Bouncing Ball"},
        {"change31MegaRing", 31, "Mega Ring"},
        {"change32Cloner", 32, "Cloner"},
        {"change33CloneForce", 33, "Duplicate"},
        {"change34GlueBlock", 34, "Glue Block"},
        {"change0Copy", 35, "Copy"},
        {"change0Paste", 36, "Paste"},
        {"change35CustomBlock", 35, "Custom Block"},
        {"change36Blackhole", 36, "Blackhole"},
        {"change38CamBlock", 38, "Cam Block"},
        {"change39NonSpinBlock", 39, "NoSpin Block"},
        {"change40FireworkRocket", 40, "Firework Rocket"},
        {"change41Tornado", 41, "Tornado"},
        {"change42CustomBlockOrbit", 42, "A Block"},
        {"change43BouncePad", 43, "Bounce Pad"},
        {"change44Vacum", 44, "Vacum"},
        {"change45Wheel", 45, "Wheel"},
        {"change46EnergyBlock", 46, "Energy Block"},
        {"change47Blower", 47, "Blower"},
        {"change48Shatter", 48, "Shatter"},
    };
    // clang-format on
    SandboxGame g;
    for (const Row& r : rows) {
        GameObject* button = nullptr;
        for (auto* o : g.scene().AllObjects())
            if (o->name == r.selector && o->GetComponent<Button>()) button = o;
        ASSERT_NE(button, nullptr) << r.selector;
        // No row expects -1, so a button that fails to set the item is caught. Without this the
        // first row would pass untouched, as a new world already starts at item 0.
        g.world().item = -1;
        button->GetComponent<Button>()->Click();
        EXPECT_EQ(g.world().item, r.number) << r.selector;
        // rfind with position 0 succeeds only at the very start, making this a prefix test. The
        // closing newline forces the whole name to match, so a longer name beginning with "Sand"
        // would not pass for "Sand".
        EXPECT_EQ(g.world().desc->text.rfind(std::string("Name: ") + r.name + "\n", 0), 0u)
            << r.selector << ": " << g.world().desc->text;
    }
}

// Block numbers index this list directly, so numbers 0 to 48 need 49 entries. That includes 37,
// which has no row in the selector table and is reached with the "e" key.
TEST(Catalogue, EveryBlockNumberHasATemplateWithTypeAndBody) {
    SandboxGame g;
    ASSERT_GE(g.world().blocks.size(), 49u);
    for (int n = 0; n < 49; ++n) {
        GameObject* t = g.world().blocks[static_cast<size_t>(n)].get();
        // Stops the test on an empty slot, before the pointer is used below.
        ASSERT_NE(t, nullptr) << n;
        EXPECT_TRUE(t->isTemplate()) << n;
        EXPECT_NE(t->GetComponent<Type>(), nullptr) << n;
        EXPECT_NE(t->GetComponent<Rigidbody2D>(), nullptr) << n;
    }
    // These two names are the source of "R(Clone)" and "camblock(Clone)", which the placement
    // tests look for.
    EXPECT_EQ(g.world().blocks[9]->name, "R");
    EXPECT_EQ(g.world().blocks[38]->name, "camblock");
}

}  // namespace
