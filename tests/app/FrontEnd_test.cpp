// The game as a player meets it through the SDL front end: events go through the window's
// own event path (SDL's dummy video driver, so no display is needed), a quick click has
// both edges in one frame as SDL delivers it, and closing the window leaves the way the
// Exit button does.
#include "platform/sdl/FrontEnd.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/Type.h"
#include "Scripts/storage/StorageTestSupport.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Prefs.h"
#include "platform/core/Screen.h"
#include "platform/services/AdvertisingService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;
using kestrel::testing::SandboxGame;
using kestrel::testing::SandboxWorld;

namespace {

/// The front end's window on SDL's dummy driver, running the test game's frames. Events
/// are queued in screen pixels (origin bottom-left) and read by the next frame.
class Window {
  public:
    Window() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        CommandLine opt;
        opt.frames = 1;
        front_ = std::make_unique<FrontEnd>(opt);
        opened_ = front_->Open();
    }
    bool opened() const { return opened_; }

    void Frames(SandboxGame& g, int n = 1) {
        for (int i = 0; i < n; ++i) front_->Run(g.engine());
    }
    void Move(Vector2 screen) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = windowX(screen);
        e.motion.y = windowY(screen);
        SDL_PushEvent(&e);
    }
    void Button(Vector2 screen, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = windowX(screen);
        e.button.y = windowY(screen);
        SDL_PushEvent(&e);
    }
    /// Pointer there, pressed and released: read in one frame, as a tap or a fast click.
    void QuickClick(Vector2 screen) {
        Move(screen);
        Button(screen, true);
        Button(screen, false);
    }
    /// A key typed as SDL reports it: the key going down, its text, the key going up.
    void TypeKey(SDL_Keycode key, const char* text) {
        Key(key, true);
        Text(text);
        Key(key, false);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    void Text(const char* text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, text, sizeof t.text.text);
        SDL_PushEvent(&t);
    }
    /// What the window manager sends when the player closes the window.
    void Close() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

  private:
    static int windowX(Vector2 s) { return static_cast<int>(std::lround(s.x)); }
    static int windowY(Vector2 s) { return static_cast<int>(std::lround(Screen::height - s.y)); }
    std::unique_ptr<FrontEnd> front_;
    bool opened_ = false;
};

Settings& settingsOf(SandboxGame& g) {
    return *g.scene().FindWithTag("settings")->GetComponent<Settings>();
}

bool canvasShown(SandboxGame& g, const std::string& name) {
    GameObject* o = g.scene().Find(name);
    auto* c = o ? o->GetComponent<Canvas>() : nullptr;
    return c && c->isVisible();
}

/// Blocks in the world, whatever the mode.
int blocksInWorld(SandboxGame& g) {
    return static_cast<int>(g.Tagged("block").size() + g.Tagged("virus").size());
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> out;
    if (!Files::DirectoryExists(folder)) return out;
    for (auto& e : std::filesystem::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

/// The local house advert, which shows itself over the game on the way into a map.
struct HouseAdverts {
    HouseAdverts() { AdvertisingService::Install(nullptr); }
    ~HouseAdverts() { AdvertisingService::Install(nullptr); }
};

}  // namespace

TEST(FrontEndClicks, AQuickClickOnAControlActsAndPlacesNothing) {
    struct Case {
        const char* what;
        std::vector<const char*> before;  // slow clicks that bring the control up
        const char* control;
        std::function<bool(SandboxGame&)> acted;
    };
    const std::vector<const char*> intoSandbox{"PlayButton", "BlockSandboxButton",
                                               "MediumMapButton", "AdvertCloseButton"};
    auto with = [](std::vector<const char*> v, std::vector<const char*> more) {
        v.insert(v.end(), more.begin(), more.end());
        return v;
    };
    const Case cases[] = {
        {"HUD Options", intoSandbox, "OptionsButton",
         [](SandboxGame& g) { return settingsOf(g).OptionsON; }},
        {"options panel Close", with(intoSandbox, {"OptionsButton"}), "OptionsCloseButton",
         [](SandboxGame& g) { return !settingsOf(g).OptionsON; }},
        {"mode menu Orbit Simulation",
         {"PlayButton"},
         "OrbitButton",
         [](SandboxGame& g) { return canvasShown(g, "OrbitCanvas"); }},
        {"map menu Medium",
         {"PlayButton", "BlockSandboxButton"},
         "MediumMapButton",
         [](SandboxGame& g) { return !canvasShown(g, "MapCanvas"); }},
        {"Enter Orbit",
         {"PlayButton", "OrbitButton"},
         "OrbitMapButton",
         [](SandboxGame& g) { return !g.scene().Find("OrbitMapButton"); }},
        {"advert close in orbit mode",
         {"PlayButton", "OrbitButton", "OrbitMapButton"},
         "AdvertCloseButton",
         [](SandboxGame& g) { return !canvasShown(g, "AdvertCanvas"); }},
        {"advert close in the base destroyer",
         {"PlayButton", "BaseDestroyerButton"},
         "AdvertCloseButton",
         [](SandboxGame& g) { return !canvasShown(g, "AdvertCanvas"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HouseAdverts adverts;
        Window w;
        ASSERT_TRUE(w.opened());
        SandboxGame g;
        for (const char* name : c.before) g.Click(name);
        g.Step();
        ASSERT_TRUE(g.ControlShown(c.control));
        ASSERT_FALSE(c.acted(g));
        const int blocks = blocksInWorld(g);
        const int placed = g.world().placedBlockCount;

        w.QuickClick(g.ControlCentre(c.control));
        w.Frames(g);
        w.Frames(g, 3);

        EXPECT_TRUE(c.acted(g)) << "the control did not act";
        EXPECT_EQ(blocksInWorld(g), blocks) << "the click fell through to the world";
        EXPECT_EQ(g.world().placedBlockCount, placed);
    }
}

TEST(FrontEndClicks, APressOnASliderHeldIntoTheWorldWithSpamPlacesNothing) {
    // The same drag begun in the world places blocks all along it: the spot is open.
    for (bool onSlider : {true, false}) {
        SCOPED_TRACE(onSlider ? "press on the mass slider" : "press in the world");
        Window w;
        ASSERT_TRUE(w.opened());
        SandboxWorld g;
        g.Click("SpamButton");
        ASSERT_TRUE(g.world().spam);
        g.Click("CustomCategory");
        g.Step();
        const Vector2 knob = g.ControlCentre("CustomMassSlider");
        const Vector2 open = g.WorldToScreen(g.Spot(2, 1));
        ASSERT_TRUE(g.scene().GetOrAddSystem<EventSystem>().RaycastAll(open).empty());
        Slider* mass = g.scene().Find("CustomMassSlider")->GetComponent<Slider>();
        const float massBefore = mass->value;

        const Vector2 from = onSlider ? knob : open;
        w.Move(from);
        w.Button(from, true);
        w.Frames(g);
        for (int i = 1; i <= 5; ++i) {
            float t = static_cast<float>(i) / 5;
            w.Move(from + (open - from) * t);
            w.Frames(g);
        }
        w.Frames(g, 10);  // held over the open world
        w.Button(open, false);
        w.Frames(g, 2);

        if (onSlider) {
            EXPECT_EQ(blocksInWorld(g), 0) << "the slider's press placed blocks";
            EXPECT_NE(mass->value, massBefore) << "the slider did not follow its press";
        } else {
            EXPECT_GT(blocksInWorld(g), 5);
        }
    }
}

TEST(FrontEndKeys, TypingIntoTheSaveNameFiresNoWorldKey) {
    using namespace storage_test;
    Window w;
    ASSERT_TRUE(w.opened());
    SandboxWorld g;
    g.PlaceAt(g.Spot(-1, 1));
    g.PlaceAt(g.Spot(1, 1));
    ASSERT_EQ(blocksInWorld(g), 2);
    // The decoy: the current save holds two blocks.
    g.Click("SavePanelButton");
    TypeInto(g, "SaveNameInput", "decoy");
    g.Click("SaveWorldButton");
    ASSERT_EQ(Prefs::GetString("saveid"), "decoy");
    std::map<std::string, std::string> decoy;
    for (const std::string& f : filesIn(SaveFolder() + "decoy"))
        decoy[f] = FileText(SaveFolder() + "decoy/" + f);
    ASSERT_EQ(decoy.size(), 3u);
    g.world().reset();
    g.Step();
    ASSERT_EQ(blocksInWorld(g), 0);

    g.Click("SaveNameInput");
    auto* field = g.scene().Find("SaveNameInput")->GetComponent<InputField>();
    ASSERT_TRUE(field->isFocused());
    const std::string before = field->text;
    // "u" saves the world, "e" and "3"+"1" choose other blocks: none of it while typing.
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_u, "u"}, {SDLK_e, "e"}, {SDLK_3, "3"}, {SDLK_1, "1"}, {SDLK_u, "u"}};
    for (auto [key, text] : keys) {
        w.TypeKey(key, text);
        w.Frames(g);
    }
    w.Frames(g, 2);

    EXPECT_EQ(field->text, before + "ue31u");
    EXPECT_TRUE(field->isFocused());
    std::map<std::string, std::string> after;
    for (const std::string& f : filesIn(SaveFolder() + "decoy"))
        after[f] = FileText(SaveFolder() + "decoy/" + f);
    EXPECT_EQ(after, decoy) << "a typed key saved over the current save";
    EXPECT_EQ(filesIn(SaveFolder()), (std::set<std::string>{"decoy"}));
    EXPECT_EQ(blocksInWorld(g), 0);

    // Once the field lets go, the same key is the world's again.
    w.Button(g.WorldToScreen(g.Spot(0, 3)), true);
    w.Button(g.WorldToScreen(g.Spot(0, 3)), false);
    w.Frames(g);
    ASSERT_FALSE(field->isFocused());
    w.TypeKey(SDLK_u, "u");
    w.Frames(g);
    EXPECT_NE(FileText(SaveFolder() + "decoy/Maindata.txt"), decoy.at("Maindata.txt"))
        << "\"u\" no longer saves outside a text field";
}

TEST(FrontEndKeys, AKeyPressedIntoAFieldStaysItsUntilReleased) {
    Window w;
    ASSERT_TRUE(w.opened());
    SandboxWorld g;
    g.Click("SavePanelButton");
    g.Click("SaveNameInput");
    auto* field = g.scene().Find("SaveNameInput")->GetComponent<InputField>();
    ASSERT_TRUE(field->isFocused());
    // "e" goes down into the field and stays held; enter ends the edit, the panel closes.
    w.Key(SDLK_e, true);
    w.Text("e");
    w.Frames(g);
    w.Key(SDLK_RETURN, true);
    w.Frames(g);
    w.Key(SDLK_RETURN, false);
    w.Frames(g);
    ASSERT_FALSE(field->isFocused());
    g.Click("SavePanelButton");
    ASSERT_TRUE(g.Tagged("block").empty());

    auto placeOne = [&](Vector2 at) {
        w.QuickClick(g.WorldToScreen(at));
        w.Frames(g, 2);
    };
    // Still held, but it was typed: the world places its chosen block, not the hidden one.
    placeOne(g.Spot(-1, 1));
    auto blocks = g.Tagged("block");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->GetComponent<Type>()->type, 0);

    // Pressed again outside any field, "e" is the world's key.
    w.Key(SDLK_e, false);
    w.Frames(g);
    w.Key(SDLK_e, true);
    w.Frames(g);
    placeOne(g.Spot(1, 1));
    w.Key(SDLK_e, false);
    w.Frames(g);
    std::set<int> types;
    for (GameObject* b : g.Tagged("block")) types.insert(b->GetComponent<Type>()->type);
    EXPECT_EQ(types, (std::set<int>{0, 37}));
}

TEST(FrontEndExit, ClosingTheWindowLeavesAsTheExitButtonDoes) {
    for (bool saveOnExit : {true, false}) {
        SCOPED_TRACE(saveOnExit ? "Save/Load On Exit on" : "Save/Load On Exit off");
        Window w;
        ASSERT_TRUE(w.opened());
        SandboxWorld g;
        g.PlaceAt(g.Spot(-1, 1));
        g.PlaceAt(g.Spot(1, 1));
        ASSERT_EQ(blocksInWorld(g), 2);
        if (saveOnExit) {
            g.Click("OptionsButton");
            g.Click("SaveOnExitButton");
            g.Click("OptionsCloseButton");
            ASSERT_TRUE(settingsOf(g).saveOnExit);
        }
        w.Frames(g);
        ASSERT_FALSE(Application::quitRequested());

        w.Close();
        w.Frames(g);

        EXPECT_TRUE(Application::quitRequested());
        const std::string lastsave = Files::persistentDataPath() + "/SaveData/lastsave";
        if (saveOnExit) {
            EXPECT_EQ(filesIn(lastsave),
                      (std::set<std::string>{"Maindata.txt", "0data.txt", "1data.txt"}));
            EXPECT_EQ(Prefs::GetString("saveid"), "lastsave");
        } else {
            EXPECT_FALSE(Files::DirectoryExists(lastsave));
        }
    }
}
