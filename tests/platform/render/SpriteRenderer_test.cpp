/*
 * Checks how sprites and polygons turn into world bounds and into the batches of a render frame.
 * The tests place objects in a scene, let BuildFrame collect them through the camera, and read the
 * resulting geometry back. Textures identify the batches, so their order shows the drawing order.
 * Screen size is global state that feeds the camera mapping.
 */
#include "platform/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/PolygonRenderer.h"
#include "platform/render/Sprites.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

// Makes a new texture on each call, so two sprites from here cannot share a batch. At 100 pixels
// per unit, 64 pixels are 0.64 units.
std::shared_ptr<Sprite> boxSprite(int w, int h) {
    auto tex = std::make_shared<Texture>(w, h);
    tex->Fill({255, 255, 255, 255});
    return Sprite::Create(tex);
}

// The size is half the visible height in world units: 5 shows y from -5 to 5.
GameObject& addCamera(Scene& s, float size = 5) {
    GameObject& cam = s.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = size;
    return cam;
}

// Both at() and std::get throw on a wrong index or item kind, so a surprise in the frame fails the
// test.
const GeometryBatch& batch(const RenderFrame& f, std::size_t i) {
    return std::get<GeometryBatch>(f.items.at(i));
}

struct BoundsCase {
    float angle;
    Vector3 scale;
    Vector2 size;  // expected world size
};

class SpriteBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(SpriteBounds, IncludeRotationAndScale) {
    testing::Game game;
    GameObject& o = game.scene().CreateGameObject("block");
    o.transform().SetPosition({2, 3, 0});
    o.transform().SetEulerAngles({0, 0, GetParam().angle});
    o.transform().SetLocalScale(GetParam().scale);
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = boxSprite(64, 32);  // 0.64 x 0.32 units
    Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 2, 1e-4);
    EXPECT_NEAR(b.center.y, 3, 1e-4);
    EXPECT_NEAR(b.size().x, GetParam().size.x, 1e-4);
    EXPECT_NEAR(b.size().y, GetParam().size.y, 1e-4);
    EXPECT_FLOAT_EQ(b.extents.z, 0);
}

// At 45 degrees both sides become (0.64 + 0.32) * 0.7071 = 0.6788. The last case mirrors and turns
// the sprite, and its size must still come out positive.
INSTANTIATE_TEST_SUITE_P(Table, SpriteBounds,
                         ::testing::Values(BoundsCase{0, {1, 1, 1}, {0.64f, 0.32f}},
                                           BoundsCase{-90, {1, 1, 1}, {0.32f, 0.64f}},
                                           BoundsCase{45, {1, 1, 1}, {0.6788225f, 0.6788225f}},
                                           BoundsCase{0, {2, 0.5f, 0}, {1.28f, 0.16f}},
                                           BoundsCase{-180, {-1, 1, 1}, {0.64f, 0.32f}}));

TEST(FrameBuilder, SortsBySortingOrderThenCreationAndSkipsHiddenOnes) {
    testing::Game game;
    Scene& s = game.scene();
    addCamera(s);
    auto make = [&](const char* name, int order) -> SpriteRenderer& {
        GameObject& o = s.CreateGameObject(name);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.sprite = boxSprite(10, 10);  // a texture each, so each is its own batch
        r.sortingOrder = order;
        return r;
    };
    auto& a = make("a", 1);
    auto& b = make("b", 0);
    auto& c = make("c", 1);
    auto& hidden = make("hidden", 0);
    hidden.enabled = false;
    auto& inactive = make("inactive", 0);
    inactive.gameObject().SetActive(false);
    GameObject& tmpl = s.CreateTemplate("template");
    tmpl.AddComponent<SpriteRenderer>().sprite = boxSprite(10, 10);

    // Expected order is b (0), then a and c (both 1) in order of creation. The disabled renderer,
    // the inactive object and the template add no batch, which leaves three.
    RenderFrame f = BuildFrame(s);
    ASSERT_EQ(f.batchCount(), 3);
    EXPECT_EQ(batch(f, 0).texture, b.sprite->texture);
    EXPECT_EQ(batch(f, 1).texture, a.sprite->texture);
    EXPECT_EQ(batch(f, 2).texture, c.sprite->texture);
    // The camera's background clears the frame.
    EXPECT_EQ(f.clearColor, Color32::FromColor(Camera::main()->backgroundColor));
}

TEST(FrameBuilder, BatchesSpritesSharingATextureAndMapsThroughTheCamera) {
    // Kept so that the static screen size can be put back at the end for later tests.
    int w = Screen::width, h = Screen::height;
    Screen::width = 1000;
    Screen::height = 500;
    testing::Game game;
    Scene& s = game.scene();
    // A size of 5 spreads 10 units over 500 pixels.
    addCamera(s, 5);                             // 50 pixels per unit
    auto sprite = Sprites::Rectangle(100, 100);  // one unit square
    for (int i = 0; i < 100; ++i) {
        GameObject& o = s.CreateGameObject("block");
        o.transform().SetPosition(
            {static_cast<float>(i % 10) - 5, static_cast<float>(i / 10) - 5, 0});
        o.AddComponent<SpriteRenderer>().sprite = sprite;
    }
    // One more at the origin, drawn last.
    GameObject& last = s.CreateGameObject("last");
    last.AddComponent<SpriteRenderer>().sprite = sprite;

    RenderFrame f = BuildFrame(s);
    ASSERT_EQ(f.batchCount(), 1);
    const GeometryBatch& b = batch(f, 0);
    EXPECT_EQ(b.vertices.size(), 101u * 4);
    EXPECT_EQ(b.indices.size(), 101u * 6);
    // The last quad: a unit square at the screen's centre (raster y down).
    const RenderVertex* q = &b.vertices[100 * 4];
    // The centre is (500, 250) and half a unit is 25 pixels, so x runs from 475 to 525. Raster y
    // grows downwards, which puts the bottom edge at 275 and the top at 225.
    EXPECT_FLOAT_EQ(q[0].x, 475);  // bottom-left corner
    EXPECT_FLOAT_EQ(q[0].y, 275);
    EXPECT_FLOAT_EQ(q[2].x, 525);  // top-right corner
    EXPECT_FLOAT_EQ(q[2].y, 225);
    Screen::width = w;
    Screen::height = h;
}

TEST(PolygonRenderer, BoundsAndDrawFollowTheTransform) {
    testing::Game game;
    Scene& s = game.scene();
    addCamera(s);
    GameObject& o = s.CreateGameObject("fragment");
    o.transform().SetPosition({1, 1, 0});
    o.transform().SetLocalScale({2, 2, 1});
    auto& p = o.AddComponent<PolygonRenderer>();
    p.points = {{0, 0}, {0.5f, 0}, {0.5f, 0.25f}, {0, 0.25f}};
    p.color = {1, 0, 0, 1};
    Bounds b = p.bounds();
    // Points are scaled before the position is added: x reaches 1 + 2 * 0.5 = 2 and y reaches 1 +
    // 2 * 0.25 = 1.5.
    EXPECT_NEAR(b.min().x, 1, 1e-5);
    EXPECT_NEAR(b.max().x, 2, 1e-5);
    EXPECT_NEAR(b.max().y, 1.5f, 1e-5);

    RenderFrame f = BuildFrame(s);
    ASSERT_EQ(f.batchCount(), 1);
    const GeometryBatch& g = batch(f, 0);
    EXPECT_EQ(g.texture, nullptr);
    EXPECT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.indices.size(), 6u);  // two fan triangles
    EXPECT_EQ(g.vertices[0].r, 255);
    EXPECT_EQ(g.vertices[0].g, 0);
}

}  // namespace
}  // namespace kestrel
