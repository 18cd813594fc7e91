/*
 * Drives the custom block's sliders in a running sandbox and checks their effect on the block
 * template, the description text, the colour preview and the copies placed in the world. Apart
 * from the plain formatting test, a test builds an Editor, picks a block kind, drags sliders and
 * steps the game, because the values are applied while frames run. The template is the state
 * shared within one game: a copy takes its look from it when placed and keeps that look
 * afterwards.
 */
#include "Scripts/CustomBlock.h"

#include <gtest/gtest.h>

#include "Scripts/GameEngine.h"
#include "Scripts/extras/ExtrasTestSupport.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace kestrel;
using extras_test::Drag;
using extras_test::slider;

namespace {

// Names of slider objects in the scene. Drag and slider look them up by these strings, so they
// have to match exactly.
constexpr const char* kRed = "CustomRedSlider";
constexpr const char* kGreen = "CustomGreenSlider";
constexpr const char* kBlue = "CustomBlueSlider";
constexpr const char* kMass = "CustomMassSlider";
constexpr const char* kWidth = "CustomWidthSlider";
constexpr const char* kHeight = "CustomHeightSlider";

struct Editor : kestrel::testing::SandboxWorld {
    Editor() {
        // The sliders' category is opened first, because Drag presses a slider at its place on
        // screen.
        Click("CustomCategory");
        Step();
    }
    // Index 35 matches the number in the selector change35CustomBlock. This is the template that
    // placing clones, not a block standing in the world.
    GameObject& tmpl() { return *world().blocks[35]; }
    Color colour() { return tmpl().GetComponent<SpriteRenderer>()->color; }
    float mass() { return tmpl().GetComponent<Rigidbody2D>()->mass; }
    Vector3 scale() { return tmpl().transform().localScale(); }
    std::string desc() { return world().desc->text; }
    Color preview() { return scene().Find("CustomBlockPreview")->GetComponent<Image>()->color; }
    // Filters by the exact clone name, since other blocks can carry the same tag. The order is
    // whatever Tagged returns.
    std::vector<GameObject*> customCopies() {
        std::vector<GameObject*> out;
        for (auto* o : Tagged("block"))
            if (o->name == "Custom(Clone)") out.push_back(o);
        return out;
    }
};

TEST(CustomBlock, DescribeWritesShortDecimals) {
    EXPECT_EQ(CustomBlock::Describe(12.5f, 0.1f, 3), "Name: Custom Block\nMass: 12.5\nSize: 0.1x3");
    EXPECT_EQ(CustomBlock::Describe(0, 10, 0.1f), "Name: Custom Block\nMass: 0\nSize: 10x0.1");
}

TEST(CustomBlock, SlidersShapeTheTemplateAndTheDescription) {
    // Fractions past the ends pin a slider to its minimum or maximum.
    struct Case {
        const char* selector;
        float mass, width, height;  // drag fractions
        std::string desc;
        Vector3 scale;
        float bodyMass;
    };
    const Case cases[] = {
        {"change35CustomBlock",
         2,
         2,
         -1,
         "Name: Custom Block\nMass: 100\nSize: 10x0.1",
         {10, 0.1f, 0},
         100},
        {"change35CustomBlock",
         -1,
         -1,
         2,
         "Name: Custom Block\nMass: 0\nSize: 0.1x10",
         {0.1f, 10, 0},
         0},
        // A Block keeps a square scale; the description still shows the height slider.
        {"change42CustomBlockOrbit",
         2,
         -1,
         2,
         "Name: Custom Block\nMass: 100\nSize: 0.1x10",
         {0.1f, 0.1f, 0},
         100},
        {"change42CustomBlockOrbit",
         2,
         2,
         -1,
         "Name: Custom Block\nMass: 100\nSize: 10x0.1",
         {10, 10, 0},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc + " with " + c.selector);
        // A fresh game for each case, so slider positions and template values from the previous
        // case cannot carry over.
        Editor g;
        g.Select(c.selector);
        Drag(g, kMass, c.mass);
        Drag(g, kWidth, c.width);
        Drag(g, kHeight, c.height);
        g.Step();
        EXPECT_EQ(g.desc(), c.desc);
        EXPECT_EQ(g.scale(), c.scale);
        // The body keeps the platform's smallest mass when the editor asks for 0.
        EXPECT_NEAR(g.mass(), c.bodyMass, 1e-3f);
        auto* ed = g.scene().FindObjectOfType<CustomBlock>();
        ASSERT_NE(ed, nullptr);
        // customMass holds the mass as asked for, so it is compared exactly, while the body may
        // sit slightly above 0.
        EXPECT_EQ(ed->customMass, c.bodyMass);
    }
}

TEST(CustomBlock, ColourReachesTemplateAndPreviewWithFullAlpha) {
    Editor g;
    g.Select("change35CustomBlock");
    Drag(g, kRed, 0.25f);
    Drag(g, kGreen, -1);
    Drag(g, kBlue, 0.75f);
    g.Step();
    // A drag lands only near the asked fraction, so red and blue are read back from the sliders
    // and the colour must equal those values exactly. Green is dragged past the low end, which
    // pins it to 0.
    const float r = slider(g, kRed)->value, b = slider(g, kBlue)->value;
    EXPECT_NEAR(r, 0.25f, 0.02f);
    EXPECT_NEAR(b, 0.75f, 0.02f);
    const Color want{r, 0, b, 1};
    EXPECT_EQ(g.colour(), want);
    EXPECT_EQ(g.preview(), want);
}

TEST(CustomBlock, OtherKindsLeaveTheTemplateAlone) {
    Editor g;
    g.Select("change02Metal");
    const std::string metalDesc = g.desc();
    const Color c0 = g.colour();
    const float m0 = g.mass();
    const Vector3 s0 = g.scale();
    Drag(g, kRed, -1);
    Drag(g, kMass, 2);
    Drag(g, kWidth, 2);
    g.Step(5);
    // Without this check the comparisons below would also pass if the drags had missed. A slider
    // value of 10 gives a mass of 100, as the end of the test shows.
    ASSERT_EQ(slider(g, kMass)->value, 10.f) << "the sliders moved";
    EXPECT_EQ(g.colour(), c0);
    EXPECT_EQ(g.mass(), m0);
    EXPECT_EQ(g.scale(), s0);
    EXPECT_EQ(g.desc(), metalDesc);

    // Selecting the custom block afterwards takes the sliders as they stand.
    g.Select("change35CustomBlock");
    g.Step(3);  // at least one physics step
    EXPECT_EQ(g.colour().r, 0.f);
    EXPECT_EQ(g.mass(), 100.f);
    EXPECT_EQ(g.scale().x, 10.f);
}

TEST(CustomBlock, PauseHoldsChangesUntilResume) {
    Editor g;
    g.Select("change35CustomBlock");
    g.Step();
    const std::string before = g.desc();
    g.world().Pause();
    Drag(g, kMass, 2);
    Drag(g, kHeight, -1);
    g.Step(10);
    EXPECT_EQ(g.desc(), before);
    // Compared with the values being asked for, not the earlier ones: neither may have reached the
    // template yet.
    EXPECT_NE(g.mass(), 100.f);
    EXPECT_NE(g.scale().y, 0.1f);

    // Pause is a toggle, so this second call resumes. No slider is touched again; the positions
    // set during the pause are applied now.
    g.world().Pause();
    g.Step(2);
    EXPECT_EQ(g.mass(), 100.f);
    EXPECT_EQ(g.scale().y, 0.1f);
    EXPECT_NE(g.desc().find("Mass: 100\n"), std::string::npos) << g.desc();
}

TEST(CustomBlock, EarlierCopiesKeepTheirLook) {
    Editor g;
    g.Select("change35CustomBlock");
    g.Step();
    g.PlaceAt(g.Spot(-2, 0));
    ASSERT_EQ(g.customCopies().size(), 1u);
    GameObject* first = g.customCopies()[0];
    const Color c0 = first->GetComponent<SpriteRenderer>()->color;
    const float m0 = first->GetComponent<Rigidbody2D>()->mass;
    const Vector3 s0 = first->transform().localScale();

    Drag(g, kRed, -1);
    Drag(g, kMass, 2);
    Drag(g, kWidth, 0.5f);
    g.Step();
    g.PlaceAt(g.Spot(2, 0));
    auto copies = g.customCopies();
    ASSERT_EQ(copies.size(), 2u);
    GameObject* second = copies[0] == first ? copies[1] : copies[0];

    EXPECT_EQ(first->GetComponent<SpriteRenderer>()->color, c0);
    EXPECT_EQ(first->GetComponent<Rigidbody2D>()->mass, m0);
    EXPECT_EQ(first->transform().localScale(), s0);
    EXPECT_EQ(second->GetComponent<SpriteRenderer>()->color.r, 0.f);
    EXPECT_EQ(second->GetComponent<Rigidbody2D>()->mass, 100.f);
    // Halfway along a track from 0.1 to 10 is 0.1 + 0.5 × 9.9 = 5.05, which the tolerance around 5
    // allows for.
    EXPECT_NEAR(second->transform().localScale().x, 5.f, 0.1f);
}

TEST(CustomBlock, AMassOfZeroIsWarnedOncePerSettingNotEveryStep) {
    // Counts over the whole log, so the totals expected below need a log without such lines at the
    // start, and they add up through the test.
    auto clampLines = [] {
        int n = 0;
        for (const LogEntry& e : Log::Entries())
            if (e.level == LogLevel::Warning && e.text.find("is too small") != std::string::npos)
                ++n;
        return n;
    };
    Editor g;
    g.Select("change35CustomBlock");
    Drag(g, kMass, -1);
    // Ten seconds of play with the slider at 0, placing a few copies on the way.
    for (int i = 0; i < 4; ++i) {
        g.PlaceAt(g.Spot(-3.f + 2.f * static_cast<float>(i), 1));
        g.StepSeconds(2.5f);
    }
    // Confirms that the four copies were really placed, so the single warning also shows that
    // cloning a template with mass 0 adds none.
    EXPECT_EQ(g.customCopies().size(), 4u);
    EXPECT_EQ(clampLines(), 1);

    // A new setting of 0 is a new cause: one more line, then quiet again.
    Drag(g, kMass, 0.5f);
    g.StepSeconds(1);
    // Passing through a non-zero mass is what makes this 0 a new setting.
    Drag(g, kMass, -1);
    g.StepSeconds(5);
    EXPECT_EQ(clampLines(), 2);
}

}  // namespace
