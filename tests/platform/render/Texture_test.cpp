#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"

namespace kestrel {
namespace {

TEST(Texture, PixelsRoundTripBottomRowFirst) {
    Texture t(4, 3);
    EXPECT_EQ(t.GetPixel32(2, 1), (Color32{0, 0, 0, 0}));  // starts transparent
    t.SetPixel(0, 0, Color32{10, 20, 30, 40});
    t.SetPixel(3, 2, Color{1, 0, 0, 1});
    t.SetPixel(1, 1, 5, 6, 7);
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{10, 20, 30, 40}));
    EXPECT_EQ(t.GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{5, 6, 7, 255}));
    // Pixel (0, 0) is the first in memory; the top-right pixel is the last.
    EXPECT_EQ(t.data()[0], 10);
    EXPECT_EQ(t.data()[t.byteSize() - 4], 255);
    // Reads outside clamp, writes outside are ignored.
    EXPECT_EQ(t.GetPixel32(-5, -5), (Color32{10, 20, 30, 40}));
    t.SetPixel(9, 9, Color32{1, 1, 1, 1});
    EXPECT_EQ(t.GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
}

TEST(Texture, SetPixels32NeedsTheExactCountAndApplyBumpsTheVersion) {
    Texture t(2, 2);
    std::vector<Color32> px = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, {4, 0, 0, 255}};
    auto v0 = t.version();
    ASSERT_TRUE(t.SetPixels32(px));
    EXPECT_EQ(t.GetPixel32(1, 1).r, 4);
    EXPECT_EQ(t.version(), v0);  // not shown until applied
    t.Apply();
    EXPECT_GT(t.version(), v0);

    Log::Clear();
    px.pop_back();
    EXPECT_FALSE(t.SetPixels32(px));
    EXPECT_TRUE(Log::Contains("pass exactly 4"));
    EXPECT_EQ(t.GetPixel32(1, 1).r, 4);  // unchanged
    EXPECT_EQ(t.GetPixels32().size(), 4u);
}

TEST(Texture, CopiesHaveTheirOwnIdAndSizesAreClamped) {
    Texture a(3, 3);
    Texture b(a);
    EXPECT_NE(a.id(), b.id());
    Texture big(100000, 0);
    EXPECT_EQ(big.width(), Texture::kMaxSize);
    EXPECT_EQ(big.height(), 1);
}

TEST(Sprite, SizeBoundsAndUvFollowRectPivotAndDensity) {
    auto tex = std::make_shared<Texture>(200, 100);
    auto s = Sprite::Create(tex, Rect(0, 0, 64, 32), {0, 0}, 100);
    EXPECT_FLOAT_EQ(s->size().x, 0.64f);
    EXPECT_FLOAT_EQ(s->size().y, 0.32f);
    Bounds b = s->bounds();  // pivot at the bottom-left corner
    EXPECT_FLOAT_EQ(b.min().x, 0);
    EXPECT_FLOAT_EQ(b.max().y, 0.32f);
    Rect uv = s->uvRect();
    EXPECT_FLOAT_EQ(uv.width, 0.32f);
    EXPECT_FLOAT_EQ(uv.height, 0.32f);

    // A rect reaching outside is clamped, and pixel reads stay relative to the rect.
    tex->SetPixel(150, 60, Color32{9, 9, 9, 255});
    auto part = Sprite::Create(tex, Rect(150, 60, 100, 100));
    EXPECT_FLOAT_EQ(part->rect.width, 50);
    EXPECT_FLOAT_EQ(part->rect.height, 40);
    EXPECT_EQ(part->GetPixel32(0, 0).r, 9);
}

}  // namespace
}  // namespace kestrel
