/*
 * Builds small scenes, turns each into a RenderFrame with BuildFrame, and checks the order of the
 * draw items, their vertices, tints and text. No frame is stepped: BuildFrame is called directly
 * on the scene and reflects the screen size and component state at that moment. The screen guard
 * comes first in each test, so the canvas scale is known when the expected pixels are worked out.
 */
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"
#include "platform/ui/DefaultControls.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

struct Screen1080 {
    // These initialisers run before the constructor body, so they hold the old size when the body
    // overwrites the statics.
    int w = Screen::width, h = Screen::height;
    Screen1080() {
        Screen::width = 1920;
        Screen::height = 1080;
    }
    ~Screen1080() {
        Screen::width = w;
        Screen::height = h;
    }
};

TEST(CanvasDrawing, WorldFirstThenCanvasesInOrderWithTextAndTints) {
    Screen1080 screen;
    testing::Game game;
    Scene& s = game.scene();
    s.CreateGameObject("cam").AddComponent<Camera>();
    s.CreateGameObject("block").AddComponent<SpriteRenderer>().sprite = Sprites::Rectangle(10, 10);
    // Top is created before Bottom but has the higher number, so the item order checked below
    // cannot come from creation order.
    Canvas& top = DefaultControls::CreateCanvas(s, "Top", 2);
    Canvas& bottom = DefaultControls::CreateCanvas(s, "Bottom", 1);
    Canvas& off = DefaultControls::CreateCanvas(s, "Off", 3);
    DefaultControls::CreateImage(off.gameObject(), "Hidden", {0, 0, 1, 1}, {}, {10, 10});
    // With the highest number and an image of its own, this canvas would add a fifth item if it
    // were drawn.
    off.enabled = false;
    Image& panel = DefaultControls::CreatePanel(bottom.gameObject(), "Panel", {1, 0, 0, 1});
    Button& b = DefaultControls::CreateButton(top.gameObject(), "B", "Go", {0, 0}, {400, 100});
    b.interactable = false;

    RenderFrame f = BuildFrame(s);
    ASSERT_EQ(f.items.size(), 4u);
    // World sprite, the bottom canvas's panel, the top canvas's button, its label.
    const auto& world = std::get<GeometryBatch>(f.items[0]);
    EXPECT_EQ(world.vertices.size(), 4u);
    const auto& panelBatch = std::get<GeometryBatch>(f.items[1]);
    EXPECT_EQ(panelBatch.vertices[0].r, 255);
    EXPECT_EQ(panelBatch.vertices[0].g, 0);
    EXPECT_EQ(panelBatch.vertices[0].x, 0);  // fills the screen
    const auto& button = std::get<GeometryBatch>(f.items[2]);
    // A sliced button is nine quads, tinted grey and half transparent while not interactable.
    EXPECT_EQ(button.vertices.size(), 36u);
    EXPECT_EQ(button.vertices[0].a, 128);  // 0.5 of 255
    // 0.93 x 0.78 x 255 is 184.98, so the channel is rounded to nearest; cutting off would give
    // 184.
    EXPECT_EQ(button.vertices[0].r, 185);  // 0.93 x 0.78 of 255
    const auto& label = std::get<TextItem>(f.items[3]);
    EXPECT_EQ(label.text, "Go");
    EXPECT_NEAR(label.rect.width, 400 - 16, 1e-3);
    EXPECT_FLOAT_EQ(label.pixelSize, 45);
    (void)panel;

    // Half the window height halves the fonts and rects.
    Screen::width = 960;
    Screen::height = 540;
    // Assigning f replaces its items, so the references taken above must not be used after this;
    // the label is fetched again.
    f = BuildFrame(s);
    EXPECT_FLOAT_EQ(std::get<TextItem>(f.items[3]).pixelSize, 22.5f);
}

TEST(CanvasDrawing, SlicedImagesKeepTheirCornersAndRotatedOnesTurn) {
    Screen1080 screen;
    testing::Game game;
    Canvas& c = DefaultControls::CreateCanvas(game.scene(), "Canvas");
    Image& img = DefaultControls::CreateImage(c.gameObject(), "Panel", Color::white(), {0, 0},
                                              {600, 200}, DefaultControls::RoundedSprite());
    img.type = Image::Type::Sliced;
    RenderFrame f = BuildFrame(game.scene());
    const auto& g = std::get<GeometryBatch>(f.items.at(0));
    ASSERT_EQ(g.vertices.size(), 36u);
    // The bottom-left corner piece stays 18 reference pixels wide however wide the panel.
    EXPECT_NEAR(g.vertices[3].x - g.vertices[0].x, 18, 1e-3);
    // The panel is centred, so its left edge is half of its 600 width left of x 960, at 660.
    EXPECT_NEAR(g.vertices[0].x, 960 - 300, 1e-3);

    img.type = Image::Type::Simple;
    img.transform().SetEulerAngles({0, 0, 90});
    f = BuildFrame(game.scene());
    const auto& r = std::get<GeometryBatch>(f.items.at(0));
    ASSERT_EQ(r.vertices.size(), 4u);
    // Turned a quarter: 200 wide and 600 high on screen.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Turning changes which vertex is leftmost or lowest, so the extents are taken over all the
    // vertices instead of fixed indices.
    for (auto& v : r.vertices) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX - minX, 200, 1e-2);
    EXPECT_NEAR(maxY - minY, 600, 1e-2);
}

}  // namespace
}  // namespace kestrel
