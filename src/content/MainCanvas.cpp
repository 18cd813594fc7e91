// The in-game canvas: the block buttons, the world's buttons (pause, spam, rotate, reset,
// exit, the two links), the description label and the rotation indicators.
#include "Scripts/BlockCatalogue.h"
#include "Scripts/GameEngine.h"
#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

// Picks the picture for one block button. The selector's number indexes ctx.blocks; a number out
// of range, an empty slot, or a template without a SpriteRenderer or sprite all fall through to
// the initials.
std::shared_ptr<Sprite> buttonPicture(SandboxContext& ctx, const BlockSelector& s) {
    GameObject* t = s.number >= 0 && s.number < static_cast<int>(ctx.blocks.size())
                        ? ctx.blocks[static_cast<size_t>(s.number)]
                        : nullptr;
    auto* sr = t ? t->GetComponent<SpriteRenderer>() : nullptr;
    // Both sides must reach 8 pixels: a 40 x 4 sprite is turned down just like a 2 x 2 one.
    if (sr && sr->sprite && sr->sprite->pixelWidth() >= 8 && sr->sprite->pixelHeight() >= 8)
        return sr->sprite;
    // Tools are a speck in the world; their buttons show the kind's initials instead.
    std::string initials;
    // The test for the first character comes first, so p[-1] is never read before the start of the
    // string. "Big Red Box" gives "BRB".
    for (const char* p = s.displayName; *p; ++p)
        if (p == s.displayName || p[-1] == ' ') initials += *p;
    return BlockArt::Make(ArtShape::Circle, 48, 48, {235, 235, 245}, initials);
}

}  // namespace

void BuildMainCanvas(SandboxContext& ctx) {
    GameEngine& world = *ctx.world;
    GameObject& canvas = MakeCanvas(ctx.scene, "MainCanvas", 0);
    ctx.canvases["Main"] = &canvas;

    // Description of the selected kind, top left.
    Image& descBack =
        MakePanel(canvas, "DescPanel", kTopLeft, {20, -20}, {900, 250}, {0, 0, 0, 0.45f});
    // The panel is only a backdrop, so it must not catch clicks meant for what lies behind it.
    descBack.raycastTarget = false;
    descBack.gameObject().tag = "Untagged";
    world.desc =
        &MakeLabel(canvas, "Desc", "", kTopLeft, {36, -30}, {870, 230}, 28, TextAnchor::UpperLeft);

    // The world's buttons, top right.
    const Vector2 sz{110, 90};
    // Offset from the right edge for the next button. It moves 120 to the left per button (110
    // wide plus a gap of 10), so the row runs -20, -140, -260 and so on.
    float x = -20;
    // Because x is captured by reference, the order of the calls below is the order of the buttons
    // from right to left. The method parameter is auto so that each call can pass its own
    // GameEngine member function.
    auto topButton = [&](const std::string& name, const std::string& caption, auto method) {
        Button& b = MakeButton(canvas, name, caption, kTopRight, {x, -20}, sz);
        b.onClick.AddListener(world, method);
        x -= sz.x + 10;
        return &b;
    };
    Button* pause = topButton("PauseButton", "", &GameEngine::Pause);
    {
        GameObject& icon = MakeRect(pause->gameObject(), "PauseIcon", kCentre, {0, 0}, {60, 60});
        auto& img = icon.AddComponent<Image>();
        img.raycastTarget = false;
        // The world gets both pictures and the Image that shows them, starting with "II".
        world.pauseimg1 = BlockArt::Make(ArtShape::Box, 30, 30, {60, 60, 70}, "II");
        world.pauseimg2 = BlockArt::Make(ArtShape::Box, 30, 30, {60, 60, 70}, ">");
        img.sprite = world.pauseimg1;
        world.pauseimg = &img;
    }
    Button* spam = topButton("SpamButton", "Spam: OFF", &GameEngine::Spam);
    // CaptionOf returns a pointer that may be null, hence the check before the font size is set.
    world.SpamText = CaptionOf(*spam);
    if (world.SpamText) world.SpamText->fontSize = 24;
    Button* rotate = topButton("RotateButton", "", &GameEngine::ChaneRot);
    {
        GameObject& arrow = MakeRect(rotate->gameObject(), "RotText", kCentre, {0, 0}, {56, 56});
        auto& img = arrow.AddComponent<Image>();
        img.raycastTarget = false;
        img.sprite = BlockArt::Make(ArtShape::Triangle, 28, 28, {240, 240, 240}, "");
        world.rotText = &arrow;
    }
    topButton("ResetButton", "Reset", &GameEngine::reset);
    topButton("ExitButton", "Exit", &GameEngine::Exit);
    topButton("ChatButton", "Chat", &GameEngine::openChatInvite);
    topButton("VideoButton", "Video", &GameEngine::openVideoChannel);

    // The small rotation indicator beside the description.
    {
        GameObject& mini = MakeRect(canvas, "RotTextM", kTopLeft, {930, -20}, {50, 50});
        auto& img = mini.AddComponent<Image>();
        img.raycastTarget = false;
        img.sprite = BlockArt::Make(ArtShape::Triangle, 24, 24, {240, 240, 240}, "");
        world.rotTextM = &mini;
    }

    // Block buttons: two rows along the bottom, in catalogue order.
    GameObject& bar = MakeRect(canvas, "BlockButtons", kBottom, {0, 10}, {1900, 160});
    const auto& sel = BlockCatalogue::Selectors();
    for (size_t i = 0; i < sel.size(); ++i) {
        const BlockSelector& s = sel[i];
        // 25 buttons fill a row: the last starts at 4 + 24 * 76 = 1828 and ends at 1900, the bar's
        // full width. Index 27 lands in column 2, row 1, at {156, -82}. Two rows, 50 buttons, fit
        // the bar's height of 160.
        int col = static_cast<int>(i % 25), row = static_cast<int>(i / 25);
        Button& b = MakeButton(bar, s.selector, "", kTopLeft, {4.f + col * 76.f, -4.f - row * 78.f},
                               {72, 72}, {0.15f, 0.16f, 0.2f, 0.9f});
        std::string name = s.selector;
        // The handler keeps its own copy of the name and a Ref to the world, since it runs long
        // after this loop has ended; if the world is gone the click does nothing.
        b.onClick.AddListener([w = Ref<GameEngine>(&world), name] {
            if (w) w->Select(name);
        });
        GameObject& pic = MakeRect(b.gameObject(), name + " Picture", kCentre, {0, 0}, {60, 60});
        auto& img = pic.AddComponent<Image>();
        // The picture covers most of the button, so it must let clicks through to it.
        img.raycastTarget = false;
        img.preserveAspect = true;
        img.sprite = buttonPicture(ctx, s);
    }
}
