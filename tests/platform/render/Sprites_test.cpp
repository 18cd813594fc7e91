#include "platform/render/Sprites.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrel {
namespace {

TEST(Sprites, ShapesAreOpaqueInsideAndClearOutside) {
    SpriteStyle st;
    st.fill = {0.2f, 0.8f, 0.2f, 1};
    auto circle = Sprites::Circle(32, st);
    EXPECT_EQ(circle->GetPixel32(0, 0).a, 0);      // corner outside the disc
    EXPECT_EQ(circle->GetPixel32(16, 16).a, 255);  // centre
    EXPECT_EQ(circle->GetPixel32(16, 16), Color32::FromColor(st.fill));
    EXPECT_EQ(circle->GetPixel32(16, 0).a > 0, true);  // bottom edge is border
    EXPECT_EQ(circle->GetPixel32(16, 0).g < 100, true);

    auto ring = Sprites::Ring(32, 6, st);
    EXPECT_EQ(ring->GetPixel32(16, 16).a, 0);   // hole
    EXPECT_EQ(ring->GetPixel32(16, 3).a, 255);  // band

    auto rect = Sprites::Rectangle(20, 10, st);
    EXPECT_EQ(rect->GetPixel32(0, 0).a, 255);
    EXPECT_EQ(rect->GetPixel32(10, 5), Color32::FromColor(st.fill));
    EXPECT_FLOAT_EQ(rect->size().x, 0.2f);

    auto tri = Sprites::Triangle(32, 32, st);
    EXPECT_EQ(tri->GetPixel32(1, 30).a, 0);     // top-left corner is outside
    EXPECT_EQ(tri->GetPixel32(16, 12).a, 255);  // middle
}

TEST(Sprites, AMarkTellsKindsApartAndIdenticalRequestsShareOneSprite) {
    SpriteStyle plain;
    plain.fill = {0.9f, 0.3f, 0.1f, 1};
    SpriteStyle marked = plain;
    marked.mark = "T";
    auto a = Sprites::Rectangle(32, 32, plain);
    auto b = Sprites::Rectangle(32, 32, marked);
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) differ += !(a->GetPixel32(x, y) == b->GetPixel32(x, y));
    EXPECT_GT(differ, 10);
    // Dark mark on a light fill, light on dark.
    std::set<int> lumas;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (!(a->GetPixel32(x, y) == b->GetPixel32(x, y))) lumas.insert(b->GetPixel32(x, y).r);
    EXPECT_EQ(lumas.size(), 1u);

    EXPECT_EQ(Sprites::Rectangle(32, 32, marked), b);
    // Small pictures share an atlas texture, so they batch together.
    EXPECT_EQ(a->texture, b->texture);
}

}  // namespace
}  // namespace kestrel
