// The seven block-category canvases inside the main canvas, the category buttons above
// them, and the selection markers. The main canvas is built with one flat row of block
// buttons (named after their selectors); they are regrouped here, one canvas per category.
#include <array>
#include <string>
#include <vector>

#include "Scripts/MiniUIFix.h"
#include "Scripts/blockmenuswitch.h"
#include "Scripts/selectBlockMenuUI.h"
#include "Scripts/selectBlockinUI.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

struct Category {
    const char* canvasName;
    const char* caption;
    void (blockmenuswitch::*show)();
    Ref<Canvas> blockmenuswitch::*field;
    std::vector<const char*> selectors;
};

// Every selector of the catalogue appears exactly once.
const std::array<Category, 7>& categories() {
    static const std::array<Category, 7> c = {{
        {"NormalBlocks",
         "Normal",
         &blockmenuswitch::EnableNormalBlocks,
         &blockmenuswitch::NormalBlocks,
         {"change00Grass", "change01Sand", "change02Metal", "change03Unobtanium", "change04IONCube",
          "change05Stick", "change06Sphere", "change07Bump", "change08Box", "change09RandomSize",
          "change27MegaBox", "change28Plank", "change30BouncingBall", "change31MegaRing",
          "change39NonSpinBlock", "change43BouncePad", "change45Wheel"}},
        {"ExplosiveBlocks",
         "Explosive",
         &blockmenuswitch::EnableExplosiveBlocks,
         &blockmenuswitch::ExplosiveBlocks,
         {"change10Blast", "change11tnt", "change24BBB", "change40FireworkRocket"}},
        {"MiscBlocks",
         "Misc",
         &blockmenuswitch::EnableMiscBlocks,
         &blockmenuswitch::MiscBlocks,
         {"change14Antivirus", "change19Feeder", "change32Cloner", "change33CloneForce",
          "change34GlueBlock", "change38CamBlock", "change46EnergyBlock", "change47Blower"}},
        {"ForceBlocks",
         "Force",
         &blockmenuswitch::EnableForceBlocks,
         &blockmenuswitch::ForceBlocks,
         {"change12push", "change22Pull", "change15fan", "change25MegaFan", "change16GN",
          "change17AGB", "change20NoGravityBlock", "change29Magnet", "change44Vacum"}},
        {"UtilityBlocks",
         "Utility",
         &blockmenuswitch::EnableUtilityBlocks,
         &blockmenuswitch::UtilityBlocks,
         {"change18eraser", "change26Hold", "change48Shatter", "change21NoMoveBlock", "change0Copy",
          "change0Paste"}},
        {"CustomBlocks",
         "Custom",
         &blockmenuswitch::EnableCustomBlocks,
         &blockmenuswitch::CustomBlocks,
         {"change35CustomBlock", "change42CustomBlockOrbit"}},
        {"DisaterBlocks",
         "Disaster",
         &blockmenuswitch::EnableDisasterBlocks,
         &blockmenuswitch::DisaterBlocks,
         {"change23Nuke", "change36Blackhole", "change41Tornado", "change13virus"}},
    }};
    return c;
}

/// Anchored at `anchor` of the parent with the pivot at the centre, so a marker moved onto
/// a button's position sits centred on it.
void place(GameObject& o, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = &o.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
}

GameObject& marker(GameObject& parent, const std::string& name, const std::string& tag,
                   Vector2 anchor, Vector2 pos, Vector2 size) {
    Image& img = MakePanel(parent, name, anchor, pos, size, {1.f, 0.84f, 0.2f, 1});
    img.raycastTarget = false;
    img.gameObject().tag = tag;
    place(img.gameObject(), anchor, pos, size);
    return img.gameObject();
}

constexpr float kButton = 84, kPitch = 92, kBarHeight = 104;

}  // namespace

void BuildBlockMenus(SandboxContext& ctx) {
    auto mainIt = ctx.canvases.find("Main");
    if (mainIt == ctx.canvases.end() || !mainIt->second) {
        Log::Error("The block menus need the main canvas (ctx.canvases[\"Main\"])");
        return;
    }
    GameObject& main = *mainIt->second;
    Scene& s = ctx.scene;

    // Category buttons in a row above the block bar, with their marker behind them.
    GameObject& row = MakeRect(main, "CategoryButtons", kBottom, {0, kBarHeight + 18}, {1560, 64});
    auto& menus = row.AddComponent<blockmenuswitch>();
    const float catPitch = 222;
    const auto& cats = categories();
    auto catPos = [&](size_t i) { return Vector2{(static_cast<float>(i) - 3.f) * catPitch, 0}; };
    GameObject& catMarker =
        marker(row, "CategoryMarker", "uiMenuSelector", kCentre, catPos(0), {catPitch - 2, 70});

    for (size_t i = 0; i < cats.size(); ++i) {
        const Category& c = cats[i];

        // The category's canvas, nested in the main canvas so it hides with it.
        GameObject& canvasObj = s.CreateGameObject(c.canvasName, &main);
        canvasObj.AddComponent<RectTransform>().Stretch();
        auto& canvas = canvasObj.AddComponent<Canvas>();
        menus.*(c.field) = &canvas;
        ctx.canvases[c.canvasName] = &canvasObj;

        // The bar behind the buttons is tagged "UI", so pressing a block button places
        // nothing; the buttons themselves carry "uiButton" for the markers.
        MakePanel(canvasObj, std::string(c.canvasName) + " Bar", kBottom, {0, 10},
                  {1900, kBarHeight}, {0, 0, 0, 0.45f});
        GameObject& group = MakeRect(canvasObj, std::string(c.canvasName) + " Buttons", kBottom,
                                     {0, 10}, {1900, kBarHeight});
        auto btnPos = [&](size_t k) {
            return Vector2{14 + kButton / 2 + static_cast<float>(k) * kPitch, 0};
        };
        GameObject& blockMarker = marker(group, std::string(c.canvasName) + " Marker", "uiSelector",
                                         kLeft, {10000, 10000}, {kButton + 12, kButton + 12});

        for (size_t k = 0; k < c.selectors.size(); ++k) {
            GameObject* b = s.Find(c.selectors[k]);
            if (!b || !b->GetComponent<Button>()) {
                Log::Errorf("No block button named {} on the main canvas", c.selectors[k]);
                continue;
            }
            b->SetParent(&group, false);
            b->tag = "uiButton";
            place(*b, kLeft, btnPos(k), {kButton, kButton});
            b->AddComponent<selectBlockinUI>().selectImage = &blockMarker;
            if (std::string(c.selectors[k]) == "change00Grass")
                b->AddComponent<MiniUIFix>().selectImage = &blockMarker;
        }

        Button& cb = MakeButton(row, std::string(c.caption) + "Category", c.caption, kCentre,
                                catPos(i), {catPitch - 14, 56}, {0.1f, 0.12f, 0.18f, 0.92f}, 28);
        place(cb.gameObject(), kCentre, catPos(i), {catPitch - 14, 56});
        cb.onClick.AddListener(menus, c.show);
        cb.gameObject().AddComponent<selectBlockMenuUI>().selectImage = &catMarker;
    }

    // The flat row the main canvas started with is empty now.
    if (GameObject* bar = s.Find("BlockButtons")) {
        if (bar->childCount() == 0)
            s.Destroy(*bar);
        else
            Log::Warningf("{} block buttons have no category; they stay in the flat row",
                          bar->childCount());
    }
}
