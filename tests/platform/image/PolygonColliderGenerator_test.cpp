/*
 * Small textures painted from pixel predicates are turned into collider outlines, which are judged
 * by signed area, corner count and bounds, so the tests don't depend on the order of points within
 * a ring. The first tests call the static Outlines with a sprite and explicit settings. The later
 * ones put the component on a scene object, where either the first step or a direct call to
 * Generate fills a PolygonCollider2D on the same object. The physics test then drops boxes on the
 * result to show that the outlines also collide where the pixels are.
 */
#include "platform/image/PolygonColliderGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestScenes.h"
#include "platform/core/Log.h"
#include "platform/core/Polygon.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/Harness.h"

using namespace kestrel;
using kestrel::testing::DynamicBox;
using kestrel::testing::Game;
using kestrel::testing::MaskTexture;
using kestrel::testing::PictureObject;

namespace {

// 200 x 120 pixels at 100 per unit, pivot bottom-left: a tall block (x 0..1, up to 0.6) with
// a closed cave inside it (x 0.2..0.8, y 0.2..0.5), and a low step (x 1..2, up to 0.2).
bool Ground(int x, int y) {
    // The ranges are half-open, so pixels 20 to 79 are empty and the cave's walls fall exactly on
    // 0.2 and 0.8 units.
    bool cave = x >= 20 && x < 80 && y >= 20 && y < 50;
    if (x < 100) return y < 60 && !cave;
    return y < 20;
}

// Adds signed areas, so a clockwise ring subtracts from the total. A positive result therefore
// also says something about winding, which an unsigned area would hide.
float PathArea(const PolygonCollider2D& col) {
    float sum = 0;
    for (int i = 0; i < col.pathCount(); ++i) sum += geom::SignedArea(col.GetPath(i));
    return sum;
}

}  // namespace

TEST(PolygonColliderGenerator, OutlinesAreInUnitsAroundThePivot) {
    auto tex = MaskTexture(4, 2, [](int, int) { return true; });
    auto centred = Sprite::Create(tex, {0.5f, 0.5f}, 100.f);
    // With both trailing settings at zero no corner is dropped. The 4 x 2 pixels measure 0.04 by
    // 0.02 units, so a centred pivot puts the corners at plus or minus 0.02 and 0.01.
    auto outlines = PolygonColliderGenerator::Outlines(*centred, 0.5f, 0, 0);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_NEAR(geom::SignedArea(outlines[0]), 0.04f * 0.02f, 1e-7f);
    for (Vector2 p : outlines[0]) {
        EXPECT_NEAR(std::fabs(p.x), 0.02f, 1e-6f);
        EXPECT_NEAR(std::fabs(p.y), 0.01f, 1e-6f);
    }
    // Bottom-left pivot at 50 per unit: the box runs from the origin to (0.08, 0.04).
    auto corner = Sprite::Create(tex, {0, 0}, 50.f);
    auto shifted = PolygonColliderGenerator::Outlines(*corner, 0.5f, 0, 0);
    ASSERT_EQ(shifted.size(), 1u);
    for (Vector2 p : shifted[0]) {
        // The edge through the pivot must be exactly zero, while the far edge gets a tolerance
        // because 4 / 50 has no exact float form.
        EXPECT_TRUE(p.x == 0 || std::fabs(p.x - 0.08f) < 1e-6f) << p.x;
        EXPECT_TRUE(p.y == 0 || std::fabs(p.y - 0.04f) < 1e-6f) << p.y;
    }
}

TEST(PolygonColliderGenerator, AlphaThresholdDecidesWhatIsOpaque) {
    auto tex = std::make_shared<Texture>(3, 1);
    tex->SetPixel(0, 0, 255, 255, 255, 255);
    tex->SetPixel(1, 0, 255, 255, 255, 100);
    tex->SetPixel(2, 0, 255, 255, 255, 10);
    // At one pixel per unit each opaque pixel adds an area of 1, so the area counts the pixels
    // that passed the threshold.
    auto sprite = Sprite::Create(tex, {0, 0}, 1.f);
    struct Case {
        float threshold;
        float area;
    };
    // The alphas are 1, about 0.39 and about 0.04. A threshold of 0.2 drops the last and 0.5 drops
    // the middle one too. At 1.0 even the full pixel goes, since alpha has to be above the
    // threshold, not equal to it.
    for (Case c : std::vector<Case>{{0.0f, 3}, {0.2f, 2}, {0.5f, 1}, {1.0f, 0}}) {
        float area = 0;
        for (auto& ring : PolygonColliderGenerator::Outlines(*sprite, c.threshold, 0, 0))
            area += geom::SignedArea(ring);
        EXPECT_FLOAT_EQ(area, c.area) << "threshold " << c.threshold;
    }
}

TEST(PolygonColliderGenerator, ZeroThresholdKeepsEveryCornerAndToleranceSimplifies) {
    // A staircase of 10 steps: 22 corners.
    auto tex = MaskTexture(50, 50, [](int x, int y) { return y < 50 - (x / 5) * 5; });
    auto sprite = Sprite::Create(tex, {0, 0}, 100.f);
    auto exact = PolygonColliderGenerator::Outlines(*sprite, 0.5f, 0, 0);
    ASSERT_EQ(exact.size(), 1u);
    // Two corners at the base and two for each of the ten steps make 22.
    EXPECT_EQ(exact[0].size(), 22u);
    // Each setting is raised alone, so each must remove corners without the other's help. Only
    // "fewer than before" is required, not an exact count.
    auto coarse = PolygonColliderGenerator::Outlines(*sprite, 0.5f, 0, 4);
    ASSERT_EQ(coarse.size(), 1u);
    EXPECT_LT(coarse[0].size(), exact[0].size());
    auto spaced = PolygonColliderGenerator::Outlines(*sprite, 0.5f, 8, 0);
    ASSERT_EQ(spaced.size(), 1u);
    EXPECT_LT(spaced[0].size(), exact[0].size());
}

TEST(PolygonColliderGenerator, FlippedRendererMirrorsTheOutline) {
    // Opaque only in the left column: flipped, the shape sits right of the pivot.
    Game g;
    auto tex = MaskTexture(4, 4, [](int x, int) { return x == 0; });
    GameObject& o = PictureObject(g.scene(), "flag", tex, {0, 0});
    o.GetComponent<SpriteRenderer>()->flipX = true;
    auto& gen = o.AddComponent<PolygonColliderGenerator>();
    gen.runInPlayMode = false;
    ASSERT_EQ(gen.Generate(), 1);
    const auto& path = gen.collider()->GetPath(0);
    // The opaque column spans x 0 to 0.01 before the flip. Mirroring about the pivot moves it to
    // -0.01 to 0, so no point may have a positive x.
    for (Vector2 p : path) EXPECT_LE(p.x, 1e-6f);
    // Four pixels of 0.01 by 0.01 give 0.0004. Mirroring alone reverses a ring's winding and would
    // make this negative, so the point order has to be turned round as well.
    EXPECT_NEAR(PathArea(*gen.collider()), 0.0004f, 1e-7f);  // still counter-clockwise
}

TEST(PolygonColliderGenerator, BlocksComeToRestOnTheOpaquePixels) {
    struct Case {
        std::string name;
        bool useChain;
    };
    for (const Case& c : std::vector<Case>{{"chain loops", true}, {"solid pieces", false}}) {
        SCOPED_TRACE(c.name);
        Game g;
        GameObject& map = PictureObject(g.scene(), "map", MaskTexture(200, 120, Ground), {0, 0});
        auto& gen = map.AddComponent<PolygonColliderGenerator>();
        gen.useChain = c.useChain;
        g.Step();  // Start generates
        auto* col = map.GetComponent<PolygonCollider2D>();
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->useChain(), c.useChain);
        EXPECT_GT(col->shapeCount(), 0);
        // The collider stays when the generator goes, as the small map does after a second.
        g.scene().Destroy(gen);
        // The same collider pointer must still be found after this step, when the generator itself
        // is gone.
        g.Step();
        ASSERT_EQ(map.GetComponent<PolygonCollider2D>(), col);
        EXPECT_EQ(map.GetComponent<PolygonColliderGenerator>(), nullptr);

        // A box of side 0.2 rests with its centre 0.1 above the surface: 0.6 gives 0.7 on the
        // block, and 0.2 gives 0.3 on both the step and the cave floor.
        GameObject& onBlock = DynamicBox(g.scene(), "on block", {0.5f, 1.2f}, 0.2f);
        GameObject& onStep = DynamicBox(g.scene(), "on step", {1.5f, 1.2f}, 0.2f);
        GameObject& inCave = DynamicBox(g.scene(), "in cave", {0.5f, 0.42f}, 0.2f);
        g.StepSeconds(4);
        struct Rest {
            GameObject* box;
            float y;
        };
        for (Rest r : {Rest{&onBlock, 0.7f}, Rest{&onStep, 0.3f}, Rest{&inCave, 0.3f}}) {
            SCOPED_TRACE(r.box->name);
            auto* rb = r.box->GetComponent<Rigidbody2D>();
            // Box2D keeps shapes a skin apart (about 0.015 here).
            EXPECT_NEAR(r.box->transform().position().y, r.y, 0.025f);
            // A box still falling could happen to pass the expected height, so it must also be
            // nearly still.
            EXPECT_LT(rb->velocity().magnitude(), 0.05f);
        }
    }
}

TEST(PolygonColliderGenerator, RegenerateFollowsThePictureAndReusesTheCollider) {
    Game g;
    auto tex = MaskTexture(10, 10, [](int x, int) { return x < 5; });
    GameObject& o = PictureObject(g.scene(), "pic", tex, {0, 0});
    auto& gen = o.AddComponent<PolygonColliderGenerator>();
    gen.runInPlayMode = false;
    g.Step();
    EXPECT_EQ(o.GetComponent<PolygonCollider2D>(), nullptr)
        << "no generation without runInPlayMode";
    ASSERT_EQ(gen.Generate(), 1);
    // Five columns of ten pixels, each 0.0001 square units, make 0.005.
    EXPECT_NEAR(PathArea(*gen.collider()), 0.005f, 1e-6f);
    // Paint a separate block and generate again: two outlines, same collider.
    for (int y = 0; y < 3; ++y) tex->SetPixel(8, y, 255, 255, 255, 255);
    // The texture changed after the sprite was made, so Generate has to read the current pixels.
    // Columns 5 to 7 stay empty and keep the three new pixels a separate outline, adding 0.0003.
    ASSERT_EQ(gen.Generate(), 2);
    EXPECT_EQ(o.GetComponents<PolygonCollider2D>().size(), 1u);
    EXPECT_NEAR(PathArea(*gen.collider()), 0.0053f, 1e-6f);
}

TEST(PolygonColliderGenerator, MissingOrEmptyPictureIsLogged) {
    Game g;
    Log::Clear();
    GameObject& bare = g.scene().CreateGameObject("bare");
    auto& gen = bare.AddComponent<PolygonColliderGenerator>();
    g.Step();
    EXPECT_EQ(gen.Generate(), 0);
    EXPECT_TRUE(Log::Contains("no SpriteRenderer with a sprite"));
    // Without a picture no collider is added at all. The fully transparent picture below differs:
    // it gets a collider, but one with no paths.
    EXPECT_EQ(bare.GetComponent<PolygonCollider2D>(), nullptr);

    Log::Clear();
    GameObject& clear = PictureObject(
        g.scene(), "clear", MaskTexture(8, 8, [](int, int) { return false; }), {0.5f, 0.5f});
    clear.AddComponent<PolygonColliderGenerator>();
    g.Step();
    EXPECT_TRUE(Log::Contains("no pixel with alpha above"));
    ASSERT_NE(clear.GetComponent<PolygonCollider2D>(), nullptr);
    EXPECT_EQ(clear.GetComponent<PolygonCollider2D>()->pathCount(), 0);
}
