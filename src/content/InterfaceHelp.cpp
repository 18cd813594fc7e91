// The help panel: one page per picture. The pictures are drawn by the game: a sketch of
// the in-game screen with the part that the page's caption talks about lit up.
#include <memory>
#include <string>
#include <vector>

#include "content/BlockArt.h"
#include "content/SandboxBuilders.h"
#include "content/Widgets.h"
#include "help/help.h"
#include "platform/core/Log.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace kestrel;
using namespace widgets;

namespace {

// The sketch is the 1920 x 1080 screen at a quarter of its size, y up.
constexpr int kW = 480, kH = 270;

// Covers whole pixels from the truncated minimum up to but not including the truncated maximum, so
// x from 2.5 to 477.5 paints columns 2 to 476. There is no clipping here: callers keep their rects
// inside the texture.
void fill(Texture& t, Rect r, Color32 c) {
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x)
            t.SetPixel(x, y, c);
}

// The border lies wholly outside r, so it does not cover what was filled there. The bottom and top
// strips are 2 * w longer than r and take in the corners; the side strips are just as tall as r.
void frame(Texture& t, Rect r, Color32 c, int w = 2) {
    fill(t, {r.x - w, r.y - w, r.width + 2.f * w, static_cast<float>(w)}, c);
    fill(t, {r.x - w, r.yMax(), r.width + 2.f * w, static_cast<float>(w)}, c);
    fill(t, {r.x - w, r.y, static_cast<float>(w), r.height}, c);
    fill(t, {r.xMax(), r.y, static_cast<float>(w), r.height}, c);
}

/// A rect given from the screen's top-left in sketch pixels.
Rect fromTop(float x, float yTop, float w, float h) {
    // The texture's y runs upwards, so the top offset is turned round: the pause button with yTop
    // 5 and height 22.5 starts at y = 270 - 5 - 22.5 = 242.5.
    return {x, kH - yTop - h, w, h};
}

// These are copies of the real layout divided by four, not read from it, so a control that moves
// must be moved here too. The help button, for example, sits at 20, 290 with size 110 by 70 on
// screen and at 5, 72.5 with size 27.5 by 17.5 here.
struct Parts {
    Rect desc = fromTop(5, 5, 225, 62.5f);
    Rect pause = fromTop(447.5f, 5, 27.5f, 22.5f);
    Rect spam = fromTop(417.5f, 5, 27.5f, 22.5f);
    Rect rotate = fromTop(387.5f, 5, 27.5f, 22.5f);
    Rect reset = fromTop(357.5f, 5, 27.5f, 22.5f);
    Rect exit = fromTop(327.5f, 5, 27.5f, 22.5f);
    Rect links = fromTop(267.5f, 5, 57.5f, 22.5f);
    Rect help = fromTop(5, 72.5f, 27.5f, 17.5f);
    Rect pan = fromTop(35, 72.5f, 50, 17.5f);
    Rect options = fromTop(87.5f, 72.5f, 37.5f, 17.5f);
    Rect reload = fromTop(127.5f, 72.5f, 32.5f, 17.5f);
    Rect saveLoad = fromTop(210, 72.5f, 67.5f, 17.5f);
    // The last two rects are measured from the bottom edge, so they skip fromTop.
    Rect categories = {45, 28, 390, 16};
    Rect blocks = {2.5f, 2.5f, 475, 26};
};

// Paints from back to front, since later fills replace earlier pixels: sky, ground, blocks, all
// controls in a dull colour, then the page's controls again in the lit colour.
std::shared_ptr<Sprite> sketch(int page) {
    auto tex = std::make_shared<Texture>(kW, kH);
    tex->Fill({92, 148, 210, 255});
    fill(*tex, {0, 0, kW, 60}, {100, 74, 48, 255});
    fill(*tex, {0, 56, kW, 4}, {84, 158, 61, 255});
    // A few blocks on the ground.
    const Color32 blockCol[] = {{86, 170, 60, 255}, {230, 60, 40, 255}, {150, 156, 166, 255}};
    // Three columns by three rows, with a pitch of 10 for 9 pixel blocks and each row shifted 3 to
    // the right. For i = 4 that gives x = 180 + 10 + 3 = 193 and y = 70.
    for (int i = 0; i < 9; ++i)
        fill(*tex, {180.f + 10 * (i % 3) + (i / 3) * 3, 60.f + 10 * (i / 3), 9, 9},
             blockCol[i % 3]);

    const Parts p;
    const Color32 part{45, 50, 62, 235}, lit{255, 214, 51, 255}, edge{230, 40, 40, 255};
    const Rect all[] = {p.desc, p.pause, p.spam,    p.rotate, p.reset,    p.exit,       p.links,
                        p.help, p.pan,   p.options, p.reload, p.saveLoad, p.categories, p.blocks};
    for (const Rect& r : all) fill(*tex, r, part);

    std::vector<Rect> focus;
    // The page number is the picture's index in hp->imgs, so reordering the cases reorders the
    // help pages.
    switch (page) {
        case 1:
            focus = {p.categories};
            break;
        case 2:
            focus = {p.blocks};
            break;
        case 3:
            focus = {p.help};
            break;
        case 4:
            focus = {p.pan};
            break;
        case 5:
            focus = {p.spam};
            break;
        case 6:
            focus = {p.pause};
            break;
        case 7:
            focus = {p.options};
            break;
        case 8:
            focus = {p.saveLoad};
            break;
        case 9:
            focus = {p.desc};
            break;
        case 10:
            focus = {p.reset, p.exit};
            break;
        default:
            break;
    }
    // Page 0 lights no control and frames the whole screen. The inset of 4 equals the border
    // width, so the frame ends exactly at the texture's edge.
    if (page == 0) frame(*tex, {4, 4, kW - 8.f, kH - 8.f}, lit, 4);
    for (const Rect& r : focus) {
        fill(*tex, r, lit);
        frame(*tex, r, edge, 3);
    }
    tex->Apply();
    tex->name = "HelpPage" + std::to_string(page);
    return Sprite::Create(tex, {0.5f, 0.5f}, 100.f);
}

}  // namespace

void BuildHelp(SandboxContext& ctx) {
    // Checked before anything is created, so a failure leaves no half-built canvas behind.
    help* hp = ctx.settings ? ctx.settings->GetComponent<help>() : nullptr;
    if (!hp) {
        Log::Error("The help panel needs the help component on the options object");
        return;
    }
    GameObject& c = MakeCanvas(ctx.scene, "HelpCanvas", 30);
    ctx.canvases["HelpCanvas"] = &c;
    // The panel's own object holds a screen-wide shade, so while the help is open the
    // game's controls neither show through nor take presses.
    GameObject& p = MakeRect(c, "HelpPanel", kCentre, {0, 0}, {1920, 1080});
    p.GetComponent<RectTransform>()->Stretch();
    p.tag = "UI";
    {
        auto& shade = p.AddComponent<Image>();
        shade.sprite = BlockArt::White();
        shade.color = {0, 0, 0, 0.6f};
    }
    hp->panel = &p;
    Image& card = MakePanel(p, "HelpCard", kCentre, {0, 0}, {1100, 900}, {0.06f, 0.07f, 0.1f, 1});
    GameObject& k = card.gameObject();

    // Twice the 480 by 270 sketch, so the picture fills the area without bars.
    GameObject& imgObj = MakeRect(k, "HelpImage", kTop, {0, -30}, {960, 540});
    auto& img = imgObj.AddComponent<Image>();
    img.raycastTarget = false;
    img.preserveAspect = true;
    hp->helpImg = &img;
    hp->helpText =
        &MakeLabel(k, "HelpCaption", "", kTop, {0, -590}, {1000, 170}, 32, TextAnchor::UpperCenter);

    Button& next = MakeButton(k, "HelpNextButton", "Next", kBottomRight, {-30, 30}, {240, 80},
                              {0.2f, 0.36f, 0.6f, 0.95f}, 34);
    next.onClick.AddListener(*hp, &help::Next);
    Button& close = MakeButton(k, "HelpCloseButton", "Close", kBottomLeft, {30, 30}, {240, 80},
                               {0.35f, 0.2f, 0.2f, 0.95f}, 34);
    close.onClick.AddListener(*hp, &help::ButtonPress);

    hp->imgs.clear();
    // Pages 0 to 10 match the cases in sketch. The list is cleared first, so a picture's index
    // equals its page number.
    for (int page = 0; page < 11; ++page) hp->imgs.push_back(sketch(page));
}
