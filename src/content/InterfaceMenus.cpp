// The front end of the main scene: the title, the start menu, the mode menu, the map menu,
// the orbit, base-destroyer and multiplayer canvases, the account and leaderboard panels,
// the options panel with the music, and the in-play controls and readouts that sit on the
// main canvas (help, pan view, options, reload, sand mode, height and frame rate).
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/GameEngine.h"
#include "Scripts/PanZoom.h"
#include "Scripts/Settings.h"
#include "Scripts/UpanDown.h"
#include "Scripts/tps.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "help/help.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

// Alpha is 1, so a menu with this backdrop hides the world completely.
constexpr Color kMenuBack{0.08f, 0.11f, 0.17f, 1};

/// A root canvas that is shown and hidden through its Canvas component.
Canvas& canvas(SandboxContext& ctx, const std::string& name, int order, bool shown) {
    // Also files the object in ctx.canvases under its name, where other builders can find it. The
    // component is returned because Settings and PanZoom keep Canvas pointers, and its game object
    // is one call away.
    GameObject& o = MakeCanvas(ctx.scene, name, order);
    ctx.canvases[name] = &o;
    auto* c = o.GetComponent<Canvas>();
    c->enabled = shown;
    return *c;
}

/// A backdrop over the whole screen: the world behind a menu takes no presses.
void backdrop(GameObject& parent, Color colour) {
    // Menus call this before adding labels and buttons, so the backdrop comes first among the
    // children. The fixed size is replaced by the stretch.
    Image& b = MakePanel(parent, parent.name + " Backdrop", kCentre, {0, 0}, {1920, 1080}, colour);
    b.gameObject().GetComponent<RectTransform>()->Stretch();
}

// Returns the same button, so a call can wrap MakeButton and still yield the reference. T is
// deduced from both target and method, so the method must be declared in the target's own class:
// one inherited from a base does not compile without a cast.
template <class T>
Button& bind(Button& b, T& target, void (T::*method)()) {
    b.onClick.AddListener(target, method);
    return b;
}

/// A slow arpeggio in A minor, looped by the music source.
std::shared_ptr<AudioClip> music() {
    // Frequencies in hertz. Sixteen notes of half a second make a loop of eight seconds.
    const float notes[] = {220.f,   261.63f, 329.63f, 261.63f, 196.f,   246.94f, 293.66f, 246.94f,
                           174.61f, 220.f,   261.63f, 220.f,   164.81f, 207.65f, 246.94f, 329.63f};
    const int per = AudioClip::kFrequency / 2;  // half a second per note
    std::vector<float> samples;
    samples.reserve(std::size(notes) * per);
    for (float hz : notes)
        for (int i = 0; i < per; ++i) {
            float t = static_cast<float>(i) / AudioClip::kFrequency;
            // The ramp over the first 400 samples avoids a click at the start of a note. The decay
            // then brings it down to about 0.22 after half a second, since exp(-1.5) is 0.223.
            float env = std::min(1.f, i / 400.f) * std::exp(-3.f * t);
            // The second sine has twice the frequency, an octave up, at 30 percent. The sum stays
            // within 1.3, so with the factor 0.12 a sample does not exceed 0.156.
            float v = std::sin(2 * Mathf::PI * hz * t) + 0.3f * std::sin(4 * Mathf::PI * hz * t);
            samples.push_back(0.12f * env * v);
        }
    return AudioClip::FromSamples("Music", std::move(samples));
}

}  // namespace

// Builds one canvas per menu and hands the pieces to Settings and PanZoom, whose methods the
// buttons call. The start, title and options canvases begin enabled and the others disabled. The
// world and options objects, with their components, must exist before this runs.
void BuildInterfaceMenus(SandboxContext& ctx) {
    Scene& s = ctx.scene;
    Settings* set = ctx.settings ? ctx.settings->GetComponent<Settings>() : nullptr;
    PanZoom* pz = ctx.game ? ctx.game->GetComponent<PanZoom>() : nullptr;
    help* hp = ctx.settings ? ctx.settings->GetComponent<help>() : nullptr;
    GameEngine* world = ctx.world;
    // The four are checked together and before anything is created, because the code below
    // dereferences them freely when binding buttons.
    if (!set || !pz || !world || !hp) {
        Log::Error("The menus need the world (\"game\") and options (\"settings\") objects first");
        return;
    }
    auto mainIt = ctx.canvases.find("Main");
    // The main canvas is optional: without it the in-play controls are left out and the menus are
    // still built.
    GameObject* main = mainIt != ctx.canvases.end() ? mainIt->second : nullptr;
    if (main) pz->MainUI = main->GetComponent<Canvas>();

    // Music: plays from the start; the options pause and resume it.
    {
        GameObject& m = s.CreateGameObject("Music");
        auto& src = m.AddComponent<AudioSource>();
        src.clip = music();
        src.loop = true;
        src.volume = 0.6f;
        src.playOnAwake = true;
        // Gives Settings the source itself, so that its music option has something to pause and
        // resume.
        set->musicer = &src;
    }

    // Start menu.
    Canvas& start = canvas(ctx, "StartCanvas", 10, true);
    set->starteruimenu = &start;
    pz->StartUI = &start;
    {
        GameObject& o = start.gameObject();
        backdrop(o, kMenuBack);
        GameObject& buttons = MakeRect(o, "StartButtons", kCentre, {0, -120}, {600, 400});
        // The group is kept separately from the canvas, so both buttons can be switched together
        // while the backdrop and hint stay.
        set->startButtons = &buttons;
        bind(MakeButton(buttons, "PlayButton", "Play", kTop, {0, 0}, {420, 110}, kButtonBlue, 48),
             *set, &Settings::Play);
        bind(MakeButton(buttons, "StartOptionsButton", "Options", kTop, {0, -140}, {420, 90},
                        kButtonBlue, 36),
             *set, &Settings::Options);
        MakeLabel(o, "StartHint", "Place blocks, blow them up, watch them fall.", kBottom, {0, 60},
                  {1400, 60}, 32, TextAnchor::MiddleCenter, {0.7f, 0.75f, 0.85f, 1});
    }

    // The title floats above the menus until a map is chosen.
    {
        // Order 15 lies above the menus at 10 and the account and leaderboard at 12, but below the
        // options at 20, which therefore cover the title.
        Canvas& tc = canvas(ctx, "TitleCanvas", 15, true);
        Text& title = MakeLabel(tc.gameObject(), "Title", "Kestrel Sandbox", kTop, {0, -150},
                                {1400, 200}, 120, TextAnchor::MiddleCenter, {1.f, 0.86f, 0.35f, 1});
        pz->mainTitle = &title;
        set->titleText = &title.gameObject();
        // The component sits on the canvas object and is pointed at the title through Obj.
        tc.gameObject().AddComponent<UpanDown>().Obj = &title.gameObject();
    }

    // Mode menu.
    Canvas& modes = canvas(ctx, "ModeCanvas", 10, false);
    set->simselectui = &modes;
    {
        GameObject& o = modes.gameObject();
        backdrop(o, kMenuBack);
        MakeLabel(o, "ModeTitle", "Choose a mode", kCentre, {0, 110}, {900, 80}, 52);
        const Vector2 sz{520, 84};
        float y = 10;
        // Captures y by reference and moves it down 100 after a button, so the order of the calls
        // is the order on screen: 10, -90, -190, -290, -390. With a height of 84 the gap is 16.
        auto next = [&](const std::string& name, const std::string& caption) -> Button& {
            Button& b = MakeButton(o, name, caption, kCentre, {0, y}, sz, kButtonBlue, 36);
            y -= 100;
            return b;
        };
        bind(next("BlockSandboxButton", "Block Sandbox"), *set, &Settings::SelectSimulationBlock);
        bind(next("OrbitButton", "Orbit Simulation"), *set, &Settings::SelectSimulationOrbit);
        bind(next("BaseDestroyerButton", "Base Destroyer"), *set,
             &Settings::SelectSimulationBaseDestroyer);
        bind(next("FallingSandButton", "Falling Sand"), *set, &Settings::SelectSandboxSim);
        Button& mp =
            bind(next("MultiplayerButton", "Multiplayer"), *set, &Settings::SelectMultiplayer);
        // The one mode button that Settings keeps a pointer to.
        set->MultiplayerB = &mp;
    }

    // Map menu: its object is destroyed by the first map choice.
    Canvas& maps = canvas(ctx, "MapCanvas", 10, false);
    set->mapuimenu = &maps;
    // PanZoom gets the whole object and not just the Canvas, because the menu is destroyed and not
    // merely hidden. What is built under it, the Medium button included, goes with it.
    pz->mapui = &maps.gameObject();
    {
        GameObject& o = maps.gameObject();
        backdrop(o, kMenuBack);
        MakeLabel(o, "MapTitle", "Choose a map", kCentre, {0, 110}, {900, 80}, 52);
        // Ties a button to the PanZoom method it calls, so another map needs a new row here and
        // room in the layout.
        struct Entry {
            const char* name;
            const char* caption;
            void (PanZoom::*choose)();
        };
        const Entry entries[] = {{"SmallMapButton", "Small", &PanZoom::SelectSmallMap},
                                 {"MediumMapButton", "Medium", &PanZoom::SelectMediumMap},
                                 {"LargeMapButton", "Large", &PanZoom::SelectLargeMap},
                                 {"VoidMapButton", "Void", &PanZoom::SelectVoidMap}};
        // The row is centred by hand: x runs -540, -180, 180, 540, with gaps of 30 between buttons
        // 330 wide. A different number of maps needs another start value.
        float x = -540;
        for (const Entry& e : entries) {
            Button& b =
                MakeButton(o, e.name, e.caption, kCentre, {x, -60}, {330, 180}, kButtonBlue, 44);
            bind(b, *pz, e.choose);
            // The conversion to std::string compares the characters; two const char pointers would
            // compare addresses.
            if (std::string(e.name) == "MediumMapButton") set->mapbuttonfordestroyer = &b;
            x += 360;
        }
        MakeLabel(o, "SmallMapHint", "Small: the ground is your saved sand picture", kCentre,
                  {0, -230}, {1200, 50}, 28, TextAnchor::MiddleCenter, {0.8f, 0.8f, 0.85f, 1});
    }

    // Orbit: its canvas stays over the world; the orbit map is chosen from it.
    Canvas& orbit = canvas(ctx, "OrbitCanvas", 5, false);
    set->OrbitUI = &orbit;
    {
        GameObject& o = orbit.gameObject();
        Button& go = MakeButton(o, "OrbitMapButton", "Enter Orbit", kCentre, {0, 0}, {480, 120},
                                kButtonBlue, 44);
        bind(go, *pz, &PanZoom::SelectOrbitMap);
        // A second listener beside the map choice takes the button away once pressed. The handle
        // is tested because the object may be gone by then.
        go.onClick.AddListener([b = Ref<GameObject>(&go.gameObject())] {
            if (b) b->SetActive(false);
        });
        MakeLabel(o, "OrbitHint", "Every block you place pulls on the others. No gravity.", kBottom,
                  {0, 30}, {1400, 50}, 30);
        float x = -20;
        // Places buttons from the right edge leftwards, so the first call ends up rightmost. The
        // offsets are -20, -180, -340 and -500.
        auto corner = [&](const std::string& name, const std::string& caption,
                          float w = 150) -> Button& {
            Button& b = MakeButton(o, name, caption, kTopRight, {x, -20}, {w, 80}, kButtonBlue, 26);
            x -= w + 10;
            return b;
        };
        bind(corner("OrbitPauseButton", "Pause"), *world, &GameEngine::Pause);
        bind(corner("OrbitResetButton", "Reset"), *world, &GameEngine::reset);
        bind(corner("OrbitOptionsButton", "Options"), *set, &Settings::Options);
        Button& pan = corner("OrbitPanButton", "Pan View: Off", 210);
        bind(pan, *pz, &PanZoom::EnableZoom);
        // Added after EnableZoom, so with listeners run in the order they were added it reads the
        // new zoomEnabled. This button keeps its own caption up to date because PanZoom's zoomT
        // points at the one on the main canvas.
        pan.onClick.AddListener([p = Ref<PanZoom>(pz), b = Ref<Button>(&pan)] {
            if (p && b)
                if (Text* t = CaptionOf(*b))
                    t->text = p->zoomEnabled ? "Pan View: On" : "Pan View: Off";
        });
    }

    // Base destroyer: the description of the chosen block, mirrored every physics step.
    Canvas& destroyer = canvas(ctx, "DestroyerCanvas", 5, false);
    set->DestroyerUI = &destroyer;
    {
        GameObject& o = destroyer.gameObject();
        // Lower left, under the in-play controls: the save and load panels and the custom
        // block's editor open on the right.
        Image& back =
            MakePanel(o, "DestroyerPanel", kBottomLeft, {20, 280}, {700, 300}, kPanelBack);
        MakeLabel(back.gameObject(), "DestroyerTitle", "Base Destroyer", kTop, {0, -10}, {680, 50},
                  34, TextAnchor::MiddleCenter, {1.f, 0.5f, 0.35f, 1});
        // Starts empty. It begins 66 below the panel's top and is 226 high, so it ends 8 short of
        // the 300 high panel.
        set->DestroyerDescText = &MakeLabel(back.gameObject(), "DestroyerDesc", "", kTop, {0, -66},
                                            {660, 226}, 26, TextAnchor::UpperLeft);
    }

    // Multiplayer: the lobby panel moves out of view when the world starts.
    Canvas& mp = canvas(ctx, "MultiplayerCanvas", 10, false);
    set->multiplayerUI = &mp;
    {
        GameObject& o = mp.gameObject();
        Image& lobby = MakePanel(o, "LobbyPanel", kCentre, {0, 0}, {900, 560}, kPanelBack);
        // Settings gets the lobby panel apart from its canvas, so the panel can move while the
        // canvas stays where it is.
        set->widget = &lobby.gameObject();
        MakeLabel(lobby.gameObject(), "LobbyTitle", "Multiplayer", kTop, {0, -20}, {860, 80}, 52);
        bind(MakeButton(lobby.gameObject(), "EnterWorldButton", "Enter World", kBottom, {0, 40},
                        {460, 110}, kButtonBlue, 44),
             *set, &Settings::EnterMultiWorld);
    }

    // Account and leaderboard panels; their forms and rows are filled by the online side.
    Canvas& account = canvas(ctx, "AccountCanvas", 12, false);
    set->AccountUI = &account;
    {
        GameObject& o = account.gameObject();
        backdrop(o, kMenuBack);
        MakeLabel(o, "AccountTitle", "Account", kTop, {0, -40}, {900, 80}, 52);
        // The two forms are 500 wide and centred at -300 and 300, which leaves 100 between them.
        // They are bare rects at this point.
        set->registerMenu = &MakeRect(o, "RegisterMenu", kCentre, {-300, 0}, {500, 500});
        set->loginMenu = &MakeRect(o, "LoginMenu", kCentre, {300, 0}, {500, 500});
        GameObject& in = MakeRect(o, "LoggedInMenu", kCentre, {0, 150}, {800, 100});
        set->LoggedInMenu = &in;
        set->LoggedInText = &MakeLabel(in, "LoggedInText", "", kCentre, {0, 0}, {800, 100}, 40);
        bind(MakeButton(o, "AccountBackButton", "Back", kBottom, {0, 40}, {300, 90}, kButtonBlue,
                        36),
             *set, &Settings::ReturnToMenu);
    }
    Canvas& lb = canvas(ctx, "LeaderboardCanvas", 12, false);
    set->LBMenu = &lb;
    {
        GameObject& o = lb.gameObject();
        backdrop(o, kMenuBack);
        MakeLabel(o, "LeaderboardTitle", "Most blocks placed", kTop, {0, -40}, {900, 80}, 52);
        // Cleared first so that index k holds the row for rank k + 1. The five rows run from -180
        // down to -540 in steps of 90 and show a dash as placeholder.
        set->BlockPlacedLB.clear();
        for (int k = 0; k < 5; ++k)
            set->BlockPlacedLB.emplace_back(&MakeLabel(
                o, "LeaderboardRow" + std::to_string(k + 1), std::to_string(k + 1) + ". -", kTop,
                {0, -180.f - 90.f * k}, {900, 80}, 40, TextAnchor::MiddleLeft));
        bind(MakeButton(o, "LeaderboardBackButton", "Back", kBottom, {0, 40}, {300, 90},
                        kButtonBlue, 36),
             *set, &Settings::ReturnToMenu);
    }

    // Options panel, over every menu and the game.
    {
        // The canvas itself is enabled from the start; Settings is given the panel object inside
        // it as the thing to open and close. Settings::Options is bound to the buttons that open
        // the panel and to its Close button alike.
        Canvas& oc = canvas(ctx, "OptionsCanvas", 20, true);
        Image& panel =
            MakePanel(oc.gameObject(), "OptionsPanel", kCentre, {0, 0}, {760, 700}, kPanelBack);
        GameObject& p = panel.gameObject();
        set->panel = &p;
        MakeLabel(p, "OptionsTitle", "Options", kTop, {0, -20}, {700, 80}, 52);
        const Vector2 sz{600, 90};
        float y = -120;
        // Steps y by 105 for buttons 90 high, from -120 to -540. The fifth button ends at 630 of
        // the panel's 700, so a sixth needs a taller panel.
        auto option = [&](const std::string& name, const std::string& caption) -> Button& {
            Button& b = MakeButton(p, name, caption, kTop, {0, y}, sz, kButtonBlue, 34);
            y -= 105;
            return b;
        };
        Button& musicB = bind(option("MusicButton", "Music: OFF"), *set, &Settings::MusicSetting);
        // Settings keeps the caption's Text so that it can rewrite it. The starting captions are
        // plain literals, not read from the settings, so they must agree with the starting values
        // there.
        set->musicText = CaptionOf(musicB);
        Button& saveB = bind(option("SaveOnExitButton", "Save/Load On Exit: OFF"), *set,
                             &Settings::SaveOnExitSetting);
        set->saveOnExitText = CaptionOf(saveB);
        Button& gravB = bind(option("GravityButton", "Gravity: ON"), *set, &Settings::Gravity);
        set->gravityText = CaptionOf(gravB);
        Button& tfB =
            bind(option("TimeFactorButton", "Time Factor: 1x"), *set, &Settings::TimeFactor);
        set->timefactortext = CaptionOf(tfB);
        bind(option("OptionsCloseButton", "Close"), *set, &Settings::Options);
    }

    // In-play controls on the main canvas, under the description.
    if (main) {
        const Vector2 sz{150, 70};
        float x = 20;
        // Fills the row from left to right, with x at 20, 140, 350, 510 and 650. The help sketches
        // repeat the first four positions at a quarter of the size, so a change of width or order
        // here has to be made there as well.
        auto left = [&](const std::string& name, const std::string& caption, float w) -> Button& {
            Button& b =
                MakeButton(*main, name, caption, kTopLeft, {x, -290}, {w, sz.y}, kButtonBlue, 26);
            x += w + 10;
            return b;
        };
        bind(left("HelpButton", "Help", 110), *hp, &help::ButtonPress);
        Button& pan = bind(left("PanViewButton", "Pan View: Off", 200), *pz, &PanZoom::EnableZoom);
        // Here PanZoom holds the caption directly, so no second listener is needed as on the orbit
        // canvas.
        pz->zoomT = CaptionOf(pan);
        bind(left("OptionsButton", "Options", 150), *set, &Settings::Options);
        bind(left("ReloadButton", "Reload", 130), *pz, &PanZoom::Reload);
        Button& sand =
            bind(left("SandModeButton", "Sand Mode", 170), *pz, &PanZoom::enableSandboxMode);
        pz->sandboxButton = &sand.gameObject();
        // Starts inactive; PanZoom holds the object so that it can bring the button in.
        sand.gameObject().SetActive(false);

        pz->heightText = &MakeLabel(*main, "HeightText", "Height: 0", kTopLeft, {20, -365},
                                    {400, 50}, 30, TextAnchor::MiddleLeft);
        // Under the world's buttons, clear of them and of the description.
        Text& fps = MakeLabel(*main, "FPSText", "FPS: 60", kTopRight, {-20, -120}, {300, 50}, 30,
                              TextAnchor::MiddleRight);
        // The counter sits on the object of the very label it writes to.
        fps.gameObject().AddComponent<tps>().fpsText = &fps;
    }

    // What the sand-mode switch brings in: its own small canvas with the way back.
    {
        // A template is a pattern to copy. Its parts are put together by hand from CreateTemplate
        // and AddComponent, since the widget helpers are used for live objects. Passing &t or &b
        // as parent makes a part belong to the copied tree.
        GameObject& t = s.CreateTemplate("SandboxMode");
        t.AddComponent<RectTransform>();
        auto& modeCanvas = t.AddComponent<Canvas>();
        // Above the orbit and destroyer canvases at 5 and below the menus at 10, so the options
        // still open over it.
        modeCanvas.sortingOrder = 6;
        modeCanvas.screenMatchMode = ScreenMatchMode::Expand;
        GameObject& l = s.CreateTemplate("SandboxModeLabel", &t);
        l.AddComponent<RectTransform>().Anchor(kTop, {0, -30}, {1000, 60});
        auto& label = l.AddComponent<Text>();
        label.text = "Sand mode: placing blocks is off";
        label.fontSize = 36;
        label.alignment = TextAnchor::MiddleCenter;
        label.color = {1, 1, 1, 1};
        label.raycastTarget = false;
        GameObject& b = s.CreateTemplate("SandboxModeBack", &t);
        // Set by hand, in line with the other controls whose "UI" tag keeps a press from placing a
        // block.
        b.tag = "UI";
        b.AddComponent<RectTransform>().Anchor(kTopLeft, {20, -120}, {300, 80});
        auto& img = b.AddComponent<Image>();
        img.sprite = BlockArt::White();
        img.color = kButtonBlue;
        auto& back = b.AddComponent<Button>();
        // Captures nothing, so a copy of the button carries no pointer into the scene it was built
        // in. Loading the scene anew is the way back to placing blocks.
        back.onClick.AddListener([] { SceneManager::LoadScene("Sandbox"); });
        GameObject& c = s.CreateTemplate("SandboxModeBack Text", &b);
        // Stretched over the button, with raycasts off below, so that presses on the words reach
        // the button's image.
        c.AddComponent<RectTransform>().Stretch();
        auto& caption = c.AddComponent<Text>();
        caption.text = "Back to blocks";
        caption.fontSize = 30;
        caption.alignment = TextAnchor::MiddleCenter;
        caption.color = {1, 1, 1, 1};
        caption.raycastTarget = false;
        // Handed over last, when the label, button and caption are all in the tree.
        pz->sandboxmodetoinstantiata = &t;
    }
}
