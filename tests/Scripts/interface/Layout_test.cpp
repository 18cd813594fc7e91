// The interface at the window shapes a player meets, 4:3 to 21:9: every control on the
// screen, the readouts and panels clear of each other, the description box big enough
// for the longest description, and the custom block's sliders along their whole track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/BlockCatalogue.h"
#include "Scripts/Settings.h"
#include "platform/core/Screen.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

struct ScreenSize {
    int w, h;
    ScreenSize(int w_, int h_) : w(Screen::width), h(Screen::height) {
        Screen::width = w_;
        Screen::height = h_;
    }
    ~ScreenSize() {
        Screen::width = w;
        Screen::height = h;
    }
};

const std::vector<std::pair<int, int>> kSizes = {
    {800, 600}, {1280, 720}, {1440, 900}, {2560, 1080}};

Rect rectOf(kestrel::testing::SandboxGame& g, const std::string& name) {
    GameObject* o = g.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->screenRect() : Rect{};
}

bool inside(const Rect& r, float w, float h) {
    return r.xMin() >= -0.5f && r.yMin() >= -0.5f && r.xMax() <= w + 0.5f && r.yMax() <= h + 0.5f;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

const char* const kCategories[] = {"NormalCategory",  "ExplosiveCategory", "MiscCategory",
                                   "ForceCategory",   "UtilityCategory",   "CustomCategory",
                                   "DisasterCategory"};

}  // namespace

TEST(Layout, EveryCategoryTabBlockButtonAndWorldButtonIsOnTheScreenAtEachShape) {
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize size(w, h);
        kestrel::testing::SandboxWorld g;
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        for (const char* cat : kCategories) {
            g.Click(cat);
            EXPECT_TRUE(inside(rectOf(g, cat), fw, fh)) << cat;
        }
        // Each block button, shown with its category, lies wholly on the screen.
        for (const BlockSelector& s : BlockCatalogue::Selectors()) {
            GameObject* b = g.scene().Find(s.selector);
            ASSERT_NE(b, nullptr) << s.selector;
            EXPECT_TRUE(inside(rectOf(g, s.selector), fw, fh)) << s.selector;
        }
        // Grass, the first of the first bar, answers a click at every shape.
        g.Click("NormalCategory");
        g.Click("change05Stick");
        g.Click("change00Grass");
        EXPECT_EQ(g.world().item, 0);
        for (const char* name :
             {"PauseButton", "SpamButton", "RotateButton", "ResetButton", "ExitButton",
              "ChatButton", "VideoButton", "HelpButton", "PanViewButton", "OptionsButton",
              "ReloadButton", "SavePanelButton", "LoadPanelButton", "RestartLevelButton"})
            EXPECT_TRUE(inside(rectOf(g, name), fw, fh)) << name;
        // The frame-rate readout keeps clear of the world's buttons and the description.
        const Rect fps = rectOf(g, "FPSText");
        for (const char* name : {"VideoButton", "ChatButton", "ExitButton", "ResetButton",
                                 "RotateButton", "SpamButton", "PauseButton", "DescPanel"})
            EXPECT_FALSE(overlap(fps, rectOf(g, name))) << "FPSText over " << name;
        // The in-play controls stand below the description box.
        EXPECT_FALSE(overlap(rectOf(g, "DescPanel"), rectOf(g, "HelpButton")));
    }
}

TEST(Layout, TheLoadAndSavePanelsKeepClearOfTheBaseDestroyerPanel) {
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize size(w, h);
        kestrel::testing::SandboxGame g;
        g.scene().FindWithTag("settings")->GetComponent<Settings>()->Play();
        g.Step();
        g.Click("BaseDestroyerButton");
        g.Step(2);
        if (g.scene().Find("AdvertCloseButton")) g.Click("AdvertCloseButton");
        const Rect destroyer = rectOf(g, "DestroyerPanel");
        const Rect generate = rectOf(g, "GenerateBaseButton");
        EXPECT_TRUE(inside(destroyer, static_cast<float>(w), static_cast<float>(h)));
        EXPECT_TRUE(inside(generate, static_cast<float>(w), static_cast<float>(h)));
        g.Click("LoadPanelButton");
        g.Step();
        EXPECT_FALSE(overlap(rectOf(g, "LoadPanel"), destroyer));
        EXPECT_FALSE(overlap(rectOf(g, "LoadPanel"), generate));
        // Nor do the panels lie over the restart control or the block bar's tabs.
        EXPECT_FALSE(overlap(destroyer, rectOf(g, "RestartLevelButton")));
        for (const char* cat : kCategories) EXPECT_FALSE(overlap(generate, rectOf(g, cat))) << cat;
    }
}

TEST(Layout, HelpShadesTheWholeScreenSoNoControlShowsOrAnswersThroughIt) {
    for (auto [w, h] : kSizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize size(w, h);
        kestrel::testing::SandboxWorld g;
        g.Click("HelpButton");
        g.Step();
        const Rect shade = rectOf(g, "HelpPanel");
        EXPECT_LE(shade.xMin(), 0.5f);
        EXPECT_LE(shade.yMin(), 0.5f);
        EXPECT_GE(shade.xMax(), w - 0.5f);
        EXPECT_GE(shade.yMax(), h - 0.5f);
        // A press on the pause button's spot, behind the help, neither pauses nor places.
        const float before = g.world().paused;
        g.Tap(g.ControlCentre("PauseButton"));
        EXPECT_EQ(g.world().paused, before);
        EXPECT_TRUE(g.Tagged("block").empty());
        g.Click("HelpCloseButton");
        EXPECT_FALSE(g.scene().Find("HelpPanel") &&
                     g.scene().Find("HelpPanel")->activeInHierarchy());
    }
}

// DejaVu Sans, the game's font: no letter of these texts advances more than 0.62 em
// on average over a word, and a line takes 1.17 em.
TEST(Layout, TheDescriptionBoxHoldsTheLongestDescription) {
    kestrel::testing::SandboxWorld g;
    GameObject* label = g.scene().Find("Desc");
    ASSERT_NE(label, nullptr);
    const Text* text = label->GetComponent<Text>();
    const Rect box = label->GetComponent<RectTransform>()->rect();
    const Rect panel = g.scene().Find("DescPanel")->GetComponent<RectTransform>()->rect();
    ASSERT_LE(box.width, panel.width);
    ASSERT_LE(box.height, panel.height);
    const float em = static_cast<float>(text->fontSize);
    const float advance = 0.62f * em, lineHeight = 1.17f * em;
    int worst = 0;
    std::string worstName;
    for (const BlockSelector& s : BlockCatalogue::Selectors()) {
        int lines = 0;
        std::istringstream in(s.description);
        std::string line;
        while (std::getline(in, line)) {
            // Greedy wrap at spaces, as the label wraps.
            std::istringstream words(line);
            std::string word;
            float x = 0;
            int rows = 1;
            while (words >> word) {
                const float ww = advance * static_cast<float>(word.size());
                const float need = x == 0 ? ww : x + advance + ww;
                if (need > box.width && x > 0) {
                    ++rows;
                    x = ww;
                } else {
                    x = need;
                }
            }
            lines += rows;
        }
        if (lines > worst) {
            worst = lines;
            worstName = s.displayName;
        }
        EXPECT_LE(static_cast<float>(lines) * lineHeight, box.height)
            << s.displayName << " needs " << lines << " lines";
    }
    EXPECT_GE(worst, 5) << "the longest description (" << worstName << ") was not measured";
}

TEST(Layout, EachCustomSliderAnswersAlongItsWholeTrackAndShowsItsValue) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScreenSize size(w, h);
        kestrel::testing::SandboxWorld g;
        g.Click("CustomCategory");
        g.Click("change35CustomBlock");
        const Rect panel = rectOf(g, "CustomBlockPanel");
        for (const char* name : {"CustomRedSlider", "CustomMassSlider", "CustomHeightSlider"}) {
            SCOPED_TRACE(name);
            auto* slider = g.scene().Find(name)->GetComponent<Slider>();
            const Rect track = rectOf(g, name);

            EXPECT_GE(track.xMin(), panel.xMin());
            EXPECT_LE(track.xMax(), panel.xMax());
            const float y = track.y + track.height / 2;
            // Press at the left end, then drag across: the value follows the pointer's
            // place along the track, up to the last pixel.
            g.PointerDown({track.xMin() + 0.5f, y});
            g.Step();
            for (float f : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.97f, 1.f}) {
                g.PointerMove({track.xMin() + f * track.width - (f == 1.f ? 0.5f : 0.f), y});
                g.Step();
                const float expected = slider->minValue + f * (slider->maxValue - slider->minValue);
                EXPECT_NEAR(slider->value, expected, 0.01f * slider->maxValue + 0.001f) << f;
                // The fill ends at the value, the knob's centre stands on it (as drawn:
                // after the layout pass that comes before drawing).
                Canvas::ForceUpdateCanvases();
                const Rect fill = rectOf(g, std::string(name) + " Fill");
                const Rect knob = rectOf(g, std::string(name) + " Handle");
                EXPECT_NEAR(fill.xMin(), track.xMin(), 1.f);
                EXPECT_NEAR(fill.xMax(), track.xMin() + slider->normalizedValue() * track.width,
                            1.f);
                EXPECT_NEAR(knob.x + knob.width / 2,
                            track.xMin() + slider->normalizedValue() * track.width, 1.f);
                EXPECT_LE(knob.xMax(), panel.xMax());
            }
            g.PointerUp();
            g.Step();
            // Back to a quarter with a single press.
            g.Tap({track.xMin() + 0.25f * track.width, y});
            EXPECT_NEAR(slider->value, 0.25f * slider->maxValue, 0.01f * slider->maxValue);
        }
    }
}

TEST(Pictures, PushAndPullButtonsDifferAndTheFansShowWhichWayTheyBlow) {
    kestrel::testing::SandboxWorld g;
    auto picture = [&](const std::string& selector) {
        GameObject* p = g.scene().Find(selector + " Picture");
        EXPECT_NE(p, nullptr) << selector;
        auto* img = p ? p->GetComponent<Image>() : nullptr;
        return img ? img->sprite : nullptr;
    };
    auto pixels = [](const std::shared_ptr<Sprite>& s) {
        std::vector<Color32> out;
        if (!s) return out;
        for (int y = 0; y < s->pixelHeight(); ++y)
            for (int x = 0; x < s->pixelWidth(); ++x) out.push_back(s->GetPixel32(x, y));
        return out;
    };
    g.Click("ForceCategory");
    const auto push = pixels(picture("change12push")), pull = pixels(picture("change22Pull"));
    ASSERT_FALSE(push.empty());
    EXPECT_NE(push, pull) << "Push and Pull show the same picture";
    // A fan blows outward, the vacuum sucks inward: their pictures are not alike either,
    // and the fan's is not a plain lettered block any more.
    EXPECT_NE(pixels(picture("change15fan")), pixels(picture("change44Vacum")));
}

TEST(Pictures, TheBoxIsAnOpenBoxThatHoldsWhatIsDroppedIntoIt) {
    kestrel::testing::SandboxWorld g;
    // Its picture: floor and walls filled, the inside and the top open.
    const auto& sprite = g.world().blocks[8]->GetComponent<SpriteRenderer>()->sprite;
    ASSERT_NE(sprite, nullptr);
    const int w = sprite->pixelWidth(), h = sprite->pixelHeight();
    EXPECT_EQ(w, 96);
    EXPECT_EQ(sprite->GetPixel32(w / 2, h / 2).a, 0) << "the middle of the box is filled";
    EXPECT_EQ(sprite->GetPixel32(w / 2, h - 2).a, 0) << "the box has a lid";
    EXPECT_EQ(sprite->GetPixel32(w / 2, 4).a, 255) << "the box has no floor";
    EXPECT_EQ(sprite->GetPixel32(4, h / 2).a, 255) << "the box has no wall";

    g.Select("change08Box");
    g.PlaceAt(g.Spot(0, 0));
    g.StepSeconds(2);
    ASSERT_EQ(g.Tagged("block").size(), 1u);
    GameObject* box = g.Tagged("block")[0];
    const Vector3 b = box->transform().position();
    g.Select("change00Grass");
    g.PlaceAt({b.x, b.y + 1.2f});
    g.StepSeconds(2);
    GameObject* grass = nullptr;
    for (GameObject* o : g.Tagged("block"))
        if (o != box) grass = o;
    ASSERT_NE(grass, nullptr);
    const Vector3 p = grass->transform().position();
    // Inside: between the walls, on the floor, below the rim (a crate would carry it on
    // its top, 0.64 above its centre).
    EXPECT_LT(std::fabs(p.x - b.x), 0.36f);
    EXPECT_LT(p.y, b.y + 0.1f);
    EXPECT_GT(p.y, b.y - 0.48f);
}
