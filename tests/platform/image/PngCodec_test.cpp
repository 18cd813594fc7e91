#include "platform/image/PngCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

// An independent reader and writer, to check the codec against the file format itself rather
// than against its own inverse.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

using namespace kestrel;

namespace {

Texture Pattern(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, std::uint8_t(x * 40), std::uint8_t(y * 60), std::uint8_t(x ^ y),
                       std::uint8_t((x + y) % 3 == 0 ? 0 : 100 + x * 10));
    return t;
}

void Append(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                static_cast<std::uint8_t*>(data) + size);
}

}  // namespace

TEST(PngCodec, RoundTripKeepsEveryPixel) {
    for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {7, 3}, {640, 360}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Texture original = Pattern(w, h);
        std::vector<std::uint8_t> png = PngCodec::Encode(original);
        ASSERT_GT(png.size(), 8u);
        Texture back(2, 2);  // the decoder gives the texture the picture's size
        ASSERT_TRUE(PngCodec::Decode(png, back));
        ASSERT_EQ(back.width(), w);
        ASSERT_EQ(back.height(), h);
        EXPECT_EQ(back.GetPixels32(), original.GetPixels32());
        auto shared = PngCodec::DecodeToTexture(png);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->GetPixels32(), original.GetPixels32());
    }
}

TEST(PngCodec, FileTopRowIsTextureTopRow) {
    // Written by a plain PNG writer: first row in the file red, second row blue.
    const std::uint8_t rows[] = {255, 0, 0,   255, 255, 0, 0,   255,   // top
                                 0,   0, 255, 255, 0,   0, 255, 128};  // bottom
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 4, rows, 8));
    Texture t(1, 1);
    ASSERT_TRUE(PngCodec::Decode(png, t));
    EXPECT_EQ(t.GetPixel32(0, 1), (Color32{255, 0, 0, 255}));  // y up: row 1 is the top
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{0, 0, 255, 128}));

    // And the encoder writes the texture's top row first.
    std::vector<std::uint8_t> encoded = PngCodec::Encode(t);
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(encoded.data(), int(encoded.size()), &w, &h, &n, 4);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + 16),
              std::vector<std::uint8_t>(std::begin(rows), std::end(rows)));
    stbi_image_free(pixels);
}

TEST(PngCodec, GreyPicturesExpandToRgba) {
    const std::uint8_t grey[] = {0, 255, 128, 10};  // 2x2, one channel
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 1, grey, 2));
    Texture t(1, 1);
    ASSERT_TRUE(PngCodec::Decode(png, t));
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{10, 10, 10, 255}));
}

TEST(PngCodec, BrokenBytesAreLoggedAndLeaveTheTextureAlone) {
    std::vector<std::uint8_t> good = PngCodec::Encode(Pattern(16, 16));
    ASSERT_GT(good.size(), 40u);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<std::uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    std::vector<std::uint8_t> huge = good;  // header claims a 1,048,576-pixel-wide picture
    huge[16] = 0, huge[17] = 0x10, huge[18] = 0, huge[19] = 0;
    std::vector<std::uint8_t> scrambled = good;
    for (size_t i = 40; i < scrambled.size(); i += 3) scrambled[i] ^= 0x5a;
    std::vector<std::uint8_t> text(std::begin("not a picture at all"),
                                   std::end("not a picture at all"));

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", text},
        {"signature only", signatureOnly},
        {"truncated", truncated},
        {"huge header", huge},
        {"scrambled data", scrambled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        Texture t(3, 2);
        t.SetPixel(1, 1, 9, 8, 7, 6);
        EXPECT_FALSE(PngCodec::Decode(c.bytes, t));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 2);
        EXPECT_EQ(t.GetPixel32(1, 1), (Color32{9, 8, 7, 6}));
        EXPECT_TRUE(Log::Contains("PngCodec")) << "failure must be logged";
        EXPECT_EQ(PngCodec::DecodeToTexture(c.bytes), nullptr);
    }
}
