// Extras of the world, built last: the custom-block editor panel, the base destroyer's
// prepared structures and generate button, the level restart control, the achievement
// banner, and the fan checker on the fan templates.
#include <string>
#include <vector>

#include "Scripts/Achivements.h"
#include "Scripts/CustomBlock.h"
#include "Scripts/FanAchivementChecker.h"
#include "Scripts/GenerateBase.h"
#include "Scripts/Reset.h"
#include "Scripts/Type.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace kestrel;
using namespace widgets;

namespace {

constexpr int kCustom = 35;

GameObject* block(SandboxContext& ctx, int n) {
    return n >= 0 && static_cast<std::size_t>(n) < ctx.blocks.size()
               ? ctx.blocks[static_cast<std::size_t>(n)]
               : nullptr;
}

// ---- Custom-block editor ------------------------------------------------------------------

struct SliderLayout {
    const char* name;
    const char* caption;
    float max, start;
    Color fill;
};

// Values are tenths of the mass and scale (the editor multiplies by ten), so the starting
// values give the template's own white, mass 1 and scale 1.
const SliderLayout kSliders[] = {
    {"CustomRedSlider", "Red", 1, 1, {0.9f, 0.2f, 0.2f, 1}},
    {"CustomGreenSlider", "Green", 1, 1, {0.2f, 0.8f, 0.3f, 1}},
    {"CustomBlueSlider", "Blue", 1, 1, {0.25f, 0.4f, 0.95f, 1}},
    {"CustomMassSlider", "Mass", 10, 0.1f, {0.7f, 0.7f, 0.7f, 1}},
    {"CustomWidthSlider", "Width", 1, 0.1f, {0.85f, 0.75f, 0.3f, 1}},
    {"CustomHeightSlider", "Height", 1, 0.1f, {0.85f, 0.55f, 0.3f, 1}},
};

void buildEditor(SandboxContext& ctx) {
    GameObject* tmpl = block(ctx, kCustom);
    if (!tmpl) {
        Log::Error("The custom-block editor needs template 35 (ctx.blocks[35])");
        return;
    }
    // Shown with the "Custom" block menu; without it, on the main canvas.
    GameObject* host = ctx.canvases.count("CustomBlocks") ? ctx.canvases["CustomBlocks"] : nullptr;
    if (!host && ctx.canvases.count("Main")) host = ctx.canvases["Main"];
    if (!host) {
        Log::Error("The custom-block editor needs the \"CustomBlocks\" or \"Main\" canvas");
        return;
    }

    // The editor lives on its own root object, so it works whichever menu is shown.
    auto& editor = ctx.scene.CreateGameObject("CustomBlockEditor").AddComponent<CustomBlock>();
    editor.customBlock = tmpl;

    Image& panel = MakePanel(*host, "CustomBlockPanel", kRight, {-20, 60}, {440, 500}, kPanelBack);
    GameObject& p = panel.gameObject();
    MakeLabel(p, "CustomBlockTitle", "Custom Block", kTop, {-50, -10}, {320, 50}, 32);
    Image& preview =
        MakePanel(p, "CustomBlockPreview", kTopRight, {-20, -12}, {60, 60}, Color{1, 1, 1, 1});
    preview.raycastTarget = false;
    editor.customBlockUI = &preview.gameObject();

    float y = -90;
    for (const SliderLayout& s : kSliders) {
        MakeLabel(p, std::string(s.name) + " Label", s.caption, kTopLeft, {16, y}, {110, 50}, 26,
                  TextAnchor::MiddleLeft);
        Image& track =
            MakePanel(p, s.name, kTopLeft, {130, y - 10}, {290, 30}, Color{0.2f, 0.2f, 0.24f, 1});
        auto& slider = track.gameObject().AddComponent<Slider>();
        slider.minValue = 0;
        slider.maxValue = s.max;
        slider.value = s.start;
        // The fill spans the track from its left end to the value (its anchors follow the
        // value, its size adds nothing to them); the knob's slide area is the whole track,
        // so the knob's centre and a press mark the same value.
        Image& fill = MakePanel(track.gameObject(), std::string(s.name) + " Fill", kLeft, {0, 0},
                                {0, 0}, s.fill);
        fill.raycastTarget = false;
        fill.gameObject().tag = "Untagged";
        auto* fillRt = fill.gameObject().GetComponent<RectTransform>();
        fillRt->anchorMin = {0, 0};
        fillRt->anchorMax = {slider.normalizedValue(), 1};
        fillRt->pivot = {0, 0.5f};
        slider.fillRect = fillRt;
        GameObject& area = MakeRect(track.gameObject(), std::string(s.name) + " Handle Slide Area",
                                    kCentre, {0, 0}, {290, 30});
        area.GetComponent<RectTransform>()->Stretch();
        Image& knob = MakePanel(area, std::string(s.name) + " Handle", kCentre, {0, 0}, {22, 46},
                                Color{0.95f, 0.95f, 0.97f, 1});
        knob.raycastTarget = false;
        knob.gameObject().tag = "Untagged";
        slider.handleRect = knob.gameObject().GetComponent<RectTransform>();
        editor.sliders.emplace_back(&slider);
        y -= 66;
    }
}

// ---- Base destroyer ----------------------------------------------------------------------

struct Part {
    int number;  // the block it is made of
    float x, y;  // offset from the structure's holder
};

/// A part of a structure: the block's picture, body and shape, switched on, tagged and
/// numbered as a placed block so the reset, the achievements and saving treat it as one.
void addPart(SandboxContext& ctx, GameObject& holder, const Part& part) {
    const GameObject* src = block(ctx, part.number);
    if (!src) return;
    GameObject& o = ctx.scene.CreateTemplate(src->name, &holder);
    o.tag = "block";
    o.transform().SetLocalPosition({part.x, part.y, 0});
    o.AddComponent<Type>().type = part.number;
    auto& sr = o.AddComponent<SpriteRenderer>();
    if (auto* s = src->GetComponent<SpriteRenderer>()) {
        sr.sprite = s->sprite;
        sr.color = s->color;
    }
    auto& rb = o.AddComponent<Rigidbody2D>();
    if (auto* s = src->GetComponent<Rigidbody2D>()) {
        rb.bodyType = s->bodyType;
        rb.mass = s->mass;
    }
    if (auto* c = src->GetComponent<CircleCollider2D>())
        o.AddComponent<CircleCollider2D>().radius = c->radius;
    else if (auto* b = src->GetComponent<BoxCollider2D>())
        o.AddComponent<BoxCollider2D>().size = b->size;
}

constexpr float kU = 0.32f;  // one small block

std::vector<Part> wall(int number, float x, int rows, float y0 = 0) {
    std::vector<Part> out;
    for (int r = 0; r < rows; ++r) out.push_back({number, x, y0 + kU * static_cast<float>(r)});
    return out;
}

std::vector<Part> row(int number, float x0, int count, float y) {
    std::vector<Part> out;
    for (int i = 0; i < count; ++i) out.push_back({number, x0 + kU * static_cast<float>(i), y});
    return out;
}

void append(std::vector<Part>& to, const std::vector<Part>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

/// Four small forts: grass hut, metal keep, unobtanium bunker, and a stick-and-plank tower.
std::vector<std::vector<Part>> forts() {
    std::vector<std::vector<Part>> f(4);
    // Grass hut: two walls and a roof.
    append(f[0], wall(0, -0.96f, 5));
    append(f[0], wall(0, 0.96f, 5));
    append(f[0], row(0, -0.96f, 7, 5 * kU));
    // Metal keep with a grass core.
    append(f[1], wall(2, -0.64f, 6));
    append(f[1], wall(2, 0.64f, 6));
    append(f[1], row(2, -0.64f, 5, 6 * kU));
    append(f[1], wall(0, 0, 3));
    // Unobtanium bunker: low, wide, with metal on top.
    append(f[2], row(3, -0.96f, 7, 0));
    append(f[2], row(3, -0.96f, 7, kU));
    append(f[2], row(2, -0.64f, 5, 2 * kU));
    // Tower: stick legs, planks between, a metal crown.
    for (int level = 0; level < 3; ++level) {
        const float y = static_cast<float>(level) * 0.76f + 0.32f;
        f[3].push_back({5, -0.5f, y});
        f[3].push_back({5, 0.5f, y});
        f[3].push_back({28, 0, y + 0.38f});
    }
    append(f[3], row(2, -0.32f, 3, 3 * 0.76f + 0.32f));
    return f;
}

void buildBaseDestroyer(SandboxContext& ctx) {
    auto& gen = ctx.scene.CreateGameObject("BaseGenerator").AddComponent<GenerateBase>();
    // On the medium map's floor, where the destroyer is played.
    const Vector3 site{-103, -2.5f + kU / 2, 0};
    int n = 0;
    for (const auto& parts : forts()) {
        GameObject& holder = ctx.scene.CreateTemplate("Base" + std::to_string(++n));
        holder.transform().SetPosition(site);
        for (const Part& part : parts) addPart(ctx, holder, part);
        gen.bases.emplace_back(&holder);
    }

    GameObject* canvas =
        ctx.canvases.count("DestroyerCanvas") ? ctx.canvases["DestroyerCanvas"] : nullptr;
    if (!canvas) {
        Log::Error("The generate button needs the \"DestroyerCanvas\" canvas");
        return;
    }
    MakeButton(*canvas, "GenerateBaseButton", "Generate Base", kBottomLeft, {20, 200}, {700, 70},
               kButtonBlue, 32)
        .onClick.AddListener(gen, &GenerateBase::GenerateABase);
}

// ---- Restart ------------------------------------------------------------------------------

void buildRestart(SandboxContext& ctx) {
    GameObject* main = ctx.canvases.count("Main") ? ctx.canvases["Main"] : nullptr;
    if (!main) {
        Log::Error("The restart button needs the \"Main\" canvas");
        return;
    }
    auto& reset = ctx.scene.CreateGameObject("LevelReset").AddComponent<Reset>();
    MakeButton(*main, "RestartLevelButton", "Restart", kTopLeft, {20, -420}, {220, 70}, kButtonBlue,
               28)
        .onClick.AddListener(reset, &Reset::ResetLevel);
}

// ---- Achievements -------------------------------------------------------------------------

void buildBanner(SandboxContext& ctx) {
    Achivements* ach = ctx.game ? ctx.game->GetComponent<Achivements>() : nullptr;
    if (!ach) {
        Log::Error("The achievement banner needs Achivements on the \"game\" object");
        return;
    }
    // Above every other canvas; the banner waits just above the top edge and slides down
    // by 200 reference pixels.
    GameObject& canvas = MakeCanvas(ctx.scene, "AchievementCanvas", 100);
    ctx.canvases["AchievementCanvas"] = &canvas;
    Image& banner = MakePanel(canvas, "AchievementBanner", kTop, {0, 190}, {760, 170},
                              Color{0.1f, 0.1f, 0.14f, 0.95f});
    banner.raycastTarget = false;
    banner.gameObject().tag = "Untagged";
    ach->achImg = &banner.gameObject();
    Image& pic =
        MakePanel(banner.gameObject(), "AchievementImage", kLeft, {15, 0}, {140, 140}, Color{});
    pic.raycastTarget = false;
    ach->achivementImg = &pic;
    ach->achName = &MakeLabel(banner.gameObject(), "AchievementName", "", kTopLeft, {170, -12},
                              {575, 55}, 38, TextAnchor::MiddleLeft, Color{1.f, 0.85f, 0.3f, 1});
    ach->achDesc = &MakeLabel(banner.gameObject(), "AchievementDesc", "", kTopLeft, {170, -70},
                              {575, 90}, 26, TextAnchor::UpperLeft);

    auto& sound = banner.gameObject().AddComponent<AudioSource>();
    sound.playOnAwake = false;
    sound.clip = AudioClip::Sweep("achievement", 440, 880, 0.5f);
    ach->achSound = &sound;

    ach->ach01Img = BlockArt::Make(ArtShape::Box, 128, 128, {86, 170, 60}, "1K");
    ach->ach02Img = BlockArt::Make(ArtShape::Box, 128, 128, {150, 156, 166}, "5K");
    ach->ach03Img = BlockArt::Make(ArtShape::Box, 128, 128, {120, 180, 230}, "F");
    ach->ach04Img = BlockArt::Make(ArtShape::Circle, 128, 128, {250, 210, 0}, "N");
}

void addFanCheckers(SandboxContext& ctx) {
    // The fans: fan, mega fan, vacuum and blower.
    for (int n : {15, 25, 44, 47})
        if (GameObject* t = block(ctx, n)) t->AddComponent<FanAchivementChecker>();
}

}  // namespace

void BuildWorldExtras(SandboxContext& ctx) {
    buildEditor(ctx);
    buildBaseDestroyer(ctx);
    buildRestart(ctx);
    buildBanner(ctx);
    addFanCheckers(ctx);
}
