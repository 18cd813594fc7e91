// The save and load panels: their toggle buttons beside the in-play controls, the panels
// on their own canvas above the world, the typed-name fields, the current-name labels,
// the save and load buttons, the six recent saves, and the two controls bound to the
// world's ChangeSaveId and LoadSettings.
#include <string>

#include "Scripts/GameEngine.h"
#include "Scripts/LoadPopUp.h"
#include "Scripts/SavePopUp.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

constexpr Color kFieldBack{0.93f, 0.94f, 0.96f, 1};
constexpr Color kMessageColour{1.f, 0.55f, 0.45f, 1};
constexpr Color kDimText{0.75f, 0.78f, 0.85f, 1};

// Both panels stand at the right edge, clear of the toggle buttons, the world's buttons
// along the top and the block buttons along the bottom.
constexpr Vector2 kPanelPos{-20, 0};

/// A text field whose display label is returned: the label's text is the typed name.
Text& nameField(GameObject& parent, const std::string& prefix, Vector2 pos) {
    Image& back = MakePanel(parent, prefix + "NameInput", kTopLeft, pos, {460, 70}, kFieldBack);
    GameObject& f = back.gameObject();
    auto& field = f.AddComponent<InputField>();
    field.targetGraphic = &back;
    field.characterLimit = 64;
    Text& shown = MakeLabel(f, prefix + "NameText", "", kLeft, {16, 0}, {430, 60}, 32,
                            TextAnchor::MiddleLeft, {0.1f, 0.1f, 0.12f, 1});
    shown.wrap = false;
    Text& hint = MakeLabel(f, prefix + "NamePlaceholder", "Type a name", kLeft, {16, 0}, {430, 60},
                           32, TextAnchor::MiddleLeft, {0.45f, 0.45f, 0.5f, 1});
    field.textComponent = &shown;
    field.placeholder = &hint;
    return shown;
}

/// The common top of both panels: title, current name and the name field.
struct PanelParts {
    Image* panel;
    Text* current;
    Text* typed;
    Text* message;
};

PanelParts panelTop(GameObject& holder, const std::string& prefix, const std::string& title,
                    Vector2 size) {
    PanelParts p{};
    p.panel = &MakePanel(holder, prefix + "Panel", kRight, kPanelPos, size, kPanelBack);
    GameObject& o = p.panel->gameObject();
    MakeLabel(o, prefix + "PanelTitle", title, kTop, {0, -20}, {size.x - 40, 64}, 44);
    MakeLabel(o, prefix + "CurrentCaption", "Current save:", kTopLeft, {30, -100}, {230, 50}, 30,
              TextAnchor::MiddleLeft, kDimText);
    p.current = &MakeLabel(o, prefix + "CurrentName", "", kTopLeft, {260, -100}, {410, 50}, 30,
                           TextAnchor::MiddleLeft);
    MakeLabel(o, prefix + "NameCaption", "Name:", kTopLeft, {30, -170}, {180, 70}, 32,
              TextAnchor::MiddleLeft);
    p.typed = &nameField(o, prefix, {210, -170});
    p.message = &MakeLabel(o, prefix + "Message", "", kTopLeft, {30, -250}, {size.x - 60, 80}, 26,
                           TextAnchor::UpperLeft, kMessageColour);
    return p;
}

template <class T>
Button& bind(Button& b, T& target, void (T::*method)()) {
    b.onClick.AddListener(target, method);
    return b;
}

}  // namespace

void BuildStoragePanels(SandboxContext& ctx) {
    GameEngine* world = ctx.world;
    if (!world) {
        Log::Error("The save and load panels need the world (\"game\") object first");
        return;
    }

    GameObject& canvas = MakeCanvas(ctx.scene, "StorageCanvas", 8);
    ctx.canvases["Storage"] = &canvas;

    // The toggle buttons sit after the in-play controls on the in-game canvas, so they
    // show and hide with it.
    auto mainIt = ctx.canvases.find("Main");
    GameObject& bar = mainIt != ctx.canvases.end() && mainIt->second ? *mainIt->second : canvas;
    Button& saveToggle = MakeButton(bar, "SavePanelButton", "Save", kTopLeft, {840, -290},
                                    {130, 70}, kButtonBlue, 26);
    Button& loadToggle = MakeButton(bar, "LoadPanelButton", "Load", kTopLeft, {980, -290},
                                    {130, 70}, kButtonBlue, 26);

    // The save panel. Its component sits on an always-active holder so that it starts
    // while the panel itself is hidden.
    GameObject& saveHolder = MakeRect(canvas, "SavePopUp", kCentre, {0, 0}, {1920, 1080});
    saveHolder.GetComponent<RectTransform>()->Stretch();
    auto& sp = saveHolder.AddComponent<SavePopUp>();
    {
        PanelParts p = panelTop(saveHolder, "Save", "Save World", {700, 520});
        sp.panel = &p.panel->gameObject();
        sp.saveidtext = p.current;
        sp.saveid = p.typed;
        sp.message = p.message;
        sp.otherButton = &loadToggle;
        bind(MakeButton(p.panel->gameObject(), "SaveWorldButton", "Save", kBottom, {0, 40},
                        {300, 90}, kButtonBlue, 36),
             sp, &SavePopUp::Save);
    }
    bind(saveToggle, sp, &SavePopUp::SaveButtonPress);

    // The load panel, with the recent saves and the two header controls.
    GameObject& loadHolder = MakeRect(canvas, "LoadPopUp", kCentre, {0, 0}, {1920, 1080});
    loadHolder.GetComponent<RectTransform>()->Stretch();
    auto& lp = loadHolder.AddComponent<LoadPopUp>();
    {
        PanelParts p = panelTop(loadHolder, "Load", "Load World", {700, 700});
        GameObject& o = p.panel->gameObject();
        lp.panel = &o;
        lp.saveidtext = p.current;
        lp.saveid = p.typed;
        lp.message = p.message;
        lp.otherButton = &saveToggle;
        lp.saveoj = &saveHolder;

        MakeLabel(o, "RecentCaption", "Recent saves:", kTopLeft, {30, -330}, {640, 44}, 28,
                  TextAnchor::MiddleLeft, kDimText);
        Ref<Text>* recent[] = {&lp.lastSave1, &lp.lastSave2, &lp.lastSave3,
                               &lp.lastSave4, &lp.lastSave5, &lp.lastSave6};
        for (int i = 0; i < 6; ++i) {
            const float x = 30.f + static_cast<float>(i / 3) * 320.f;
            const float y = -380.f - static_cast<float>(i % 3) * 46.f;
            Text& l = MakeLabel(o, "LastSave" + std::to_string(i + 1), "", kTopLeft, {x, y},
                                {310, 44}, 28, TextAnchor::MiddleLeft);
            l.wrap = false;
            *recent[i] = &l;
        }

        bind(MakeButton(o, "LoadWorldButton", "Load", kBottomLeft, {30, 40}, {200, 90}, kButtonBlue,
                        36),
             lp, &LoadPopUp::Save);
        // "Use Name" makes the typed name the current one without loading it; the labels
        // follow so the player sees the change.
        Button& use = bind(MakeButton(o, "UseNameButton", "Use Name", kBottom, {0, 40}, {200, 90},
                                      kButtonBlue, 30),
                           *world, &GameEngine::ChangeSaveId);
        use.onClick.AddListener(
            [w = Ref<GameEngine>(world), s = Ref<SavePopUp>(&sp), l = Ref<LoadPopUp>(&lp)] {
                if (!w || !l) return;
                if (l->saveid && !GameEngine::IsValidSaveName(SavePopUp::TypedName(*l->saveid))) {
                    if (l->message) l->message->text = SavePopUp::kRefusedNameMessage;
                    return;
                }
                if (l->message) l->message->text.clear();
                if (l->saveidtext) l->saveidtext->text = w->saveid;
                if (s && s->saveidtext) s->saveidtext->text = w->saveid;
            });
        bind(MakeButton(o, "LoadSettingsButton", "Time & Gravity", kBottomRight, {-30, 40},
                        {200, 90}, kButtonBlue, 26),
             *world, &GameEngine::LoadSettings);
        world->saveidtext = p.typed;
    }
    bind(loadToggle, lp, &LoadPopUp::SaveButtonPress);

    world->savepanel = &saveHolder;
    world->loadpanel = &loadHolder;
}
