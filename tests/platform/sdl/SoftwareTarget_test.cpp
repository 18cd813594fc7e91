// What the software target shows: exact colours for opaque pictures and fills (however
// they are copied), blending for see-through ones, and a repeated or changed frame shown
// as it is.
#include "platform/sdl/SoftwareTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sdl/SdlDrawCall.h"
#include "platform/sdl/SdlDrawer.h"

namespace kestrel {
namespace {

constexpr int kW = 320, kH = 240;  // more pixels than a sprite: the window-sized path

/// One upright quad over `x0..x1` × `y0..y1` (raster pixels) showing the whole texture.
GeometryBatch quad(std::shared_ptr<const Texture> tex, float x0, float y0, float x1, float y1,
                   Color32 c) {
    GeometryBatch b;
    b.texture = std::move(tex);
    auto v = [&](float x, float y, float u, float vv) {
        return RenderVertex{x, y, c.r, c.g, c.b, c.a, u, vv};
    };
    b.vertices = {v(x0, y1, 0, 1), v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x1, y1, 1, 1)};
    b.indices = {0, 1, 2, 0, 2, 3};
    return b;
}

RenderFrame frameOf(std::vector<GeometryBatch> batches) {
    RenderFrame f;
    f.width = kW;
    f.height = kH;
    f.clearColor = {0, 0, 0, 255};
    for (auto& b : batches) f.items.emplace_back(std::move(b));
    return f;
}

Color32 pixel(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

std::shared_ptr<Texture> plain(Color32 c) {
    auto t = std::make_shared<Texture>(4, 4);
    t->Fill(c);
    t->Apply();
    return t;
}

TEST(SoftwareTarget, OpaquePicturesAndFillsShowTheirExactColours) {
    SoftwareTarget target(kW, kH);
    ASSERT_TRUE(target.ok());
    // A white picture stretched over the whole frame and coloured, a half-transparent
    // white picture over the left half, an opaque fill and a see-through fill.
    auto white = plain({255, 255, 255, 255});
    auto glass = plain({255, 255, 255, 128});
    target.Draw(frameOf({quad(white, 0, 0, kW, kH, {20, 28, 43, 255}),
                         quad(glass, 0, 0, kW / 2, kH, {255, 255, 255, 255}),
                         quad(nullptr, 200, 0, 260, 50, {200, 10, 10, 255}),
                         quad(nullptr, 200, 100, 260, 150, {200, 10, 10, 128})}));
    auto px = target.ReadPixels();
    EXPECT_EQ(pixel(px, 300, 200), (Color32{20, 28, 43, 255})) << "white times the colour";
    EXPECT_EQ(pixel(px, 230, 20), (Color32{200, 10, 10, 255})) << "an opaque fill replaces";
    const Color32 halfWhite = pixel(px, 50, 200);
    EXPECT_NEAR(halfWhite.r, (255 + 20) / 2, 3) << "half white over the colour";
    EXPECT_NEAR(halfWhite.b, (255 + 43) / 2, 3);
    const Color32 halfRed = pixel(px, 230, 120);
    EXPECT_NEAR(halfRed.r, (200 + 20) / 2, 3) << "a see-through fill blends";
    EXPECT_NEAR(halfRed.b, (10 + 43) / 2, 3);
}

TEST(SoftwareTarget, RepeatedAndChangedFramesShowWhatTheySay) {
    SoftwareTarget target(kW, kH);
    ASSERT_TRUE(target.ok());
    auto tex = plain({0, 0, 255, 255});
    const RenderFrame blue = frameOf({quad(tex, 0, 0, kW, kH, {255, 255, 255, 255})});
    const RenderFrame red = frameOf({quad(nullptr, 0, 0, kW, kH, {255, 0, 0, 255})});
    target.Draw(blue);
    target.Draw(blue);
    EXPECT_EQ(pixel(target.ReadPixels(), 10, 10), (Color32{0, 0, 255, 255}));
    target.Draw(red);
    EXPECT_EQ(pixel(target.ReadPixels(), 10, 10), (Color32{255, 0, 0, 255}));
    target.Draw(blue);
    EXPECT_EQ(pixel(target.ReadPixels(), 10, 10), (Color32{0, 0, 255, 255}));
    // The same items over a picture whose pixels changed: the new pixels show.
    tex->Fill({0, 255, 0, 255});
    tex->Apply();
    target.Draw(blue);
    EXPECT_EQ(pixel(target.ReadPixels(), 10, 10), (Color32{0, 255, 0, 255}));
}

TEST(SoftwareTarget, CountsAndRecordsTheCallsOfEachDrawnFrame) {
    SoftwareTarget target(kW, kH);
    ASSERT_TRUE(target.ok());
    auto tex = plain({0, 0, 255, 255});
    // Two upright pictures, an opaque and a see-through fill, a flat diamond (no upright
    // rectangle: triangles) and a label.
    GeometryBatch diamond = quad(nullptr, 0, 0, 1, 1, {9, 9, 9, 255});
    diamond.vertices[0].x = 100, diamond.vertices[0].y = 150;
    diamond.vertices[1].x = 120, diamond.vertices[1].y = 130;
    diamond.vertices[2].x = 140, diamond.vertices[2].y = 150;
    diamond.vertices[3].x = 120, diamond.vertices[3].y = 170;
    RenderFrame frame =
        frameOf({quad(tex, 0, 0, 40, 40, {255, 255, 255, 255}),
                 quad(tex, 50, 0, 90, 40, {255, 255, 255, 255}),
                 quad(nullptr, 0, 50, 40, 90, {200, 10, 10, 255}),
                 quad(nullptr, 50, 50, 90, 90, {200, 10, 10, 128}), std::move(diamond)});
    TextItem label;
    label.text = "Play";
    label.rect = {150, 10, 100, 30};
    frame.items.emplace_back(label);

    std::vector<SdlDrawCall> log;
    target.drawer()->RecordCalls(&log);
    ASSERT_TRUE(target.Draw(frame));
    EXPECT_EQ(target.drawer()->lastCounts(), (SdlDrawer::Counts{2, 1, 2, 1}));
    using K = SdlDrawCall::Kind;
    std::vector<K> kinds;
    for (const SdlDrawCall& c : log) kinds.push_back(c.kind);
    EXPECT_EQ(kinds,
              (std::vector<K>{K::Clear, K::Copy, K::Copy, K::Fill, K::Fill, K::Geometry, K::Text}));
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[2].dst.x, 50);
    EXPECT_EQ(log[2].dst.w, 40);
    EXPECT_EQ(log[3].blend, SDL_BLENDMODE_NONE) << "an opaque fill is a plain fill";
    EXPECT_EQ(log[4].blend, SDL_BLENDMODE_BLEND);
    EXPECT_EQ(log[4].color.a, 128);
    EXPECT_EQ(log[5].vertices.size(), 4u);

    // A frame that repeats the last one is not drawn: nothing new is counted or recorded.
    EXPECT_FALSE(target.Draw(frame));
    EXPECT_EQ(target.drawer()->lastCounts(), (SdlDrawer::Counts{2, 1, 2, 1}));
    EXPECT_EQ(log.size(), 7u);
    target.drawer()->RecordCalls(nullptr);
    target.drawer()->Invalidate();
    EXPECT_TRUE(target.Draw(frame));
    EXPECT_EQ(log.size(), 7u) << "recording stopped";
    EXPECT_EQ(target.drawer()->lastCounts(), (SdlDrawer::Counts{2, 1, 2, 1}))
        << "the counts are the last frame's, not a running total";
}

}  // namespace
}  // namespace kestrel
