/*
 * Checks that PNG encoding and decoding keep pixels and row order, and that damaged or oversized
 * files are refused without changing the target texture. The pictures come from the codec itself,
 * from the stb writer, and from chunks put together by hand with the helpers further down, which
 * can carry false lengths and checksums. Decode fills a texture it is given and returns whether it
 * worked, while DecodeToTexture returns a new texture or null. Where a test looks for a logged
 * failure, it clears the log first, so an older message cannot count.
 */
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

// Each channel follows its own formula, so swapped axes, rows or channels change the picture. The
// casts wrap at 256: x = 7 gives red 280 - 256 = 24. Pixels where x + y divides by 3 have alpha 0
// but keep their colour, which catches a codec that clears colour under transparency.
Texture Pattern(int w, int h) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y, std::uint8_t(x * 40), std::uint8_t(y * 60), std::uint8_t(x ^ y),
                       std::uint8_t((x + y) % 3 == 0 ? 0 : 100 + x * 10));
    return t;
}

// The callback through which stb hands over its output; ctx is the vector to fill. Adding at the
// end keeps the bytes in order however many calls are made.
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
    // The last argument is the length of a row in bytes: 2 pixels of 4 channels make 8.
    ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 2, 2, 4, rows, 8));
    Texture t(1, 1);
    ASSERT_TRUE(PngCodec::Decode(png, t));
    EXPECT_EQ(t.GetPixel32(0, 1), (Color32{255, 0, 0, 255}));  // y up: row 1 is the top
    // Alpha 128 with blue still at 255 shows that colours are not multiplied by alpha.
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{0, 0, 255, 128}));

    // And the encoder writes the texture's top row first.
    std::vector<std::uint8_t> encoded = PngCodec::Encode(t);
    int w = 0, h = 0, n = 0;
    // n receives the channel count stored in the file, while the final 4 asks for RGBA pixels
    // whatever that count is.
    stbi_uc* pixels = stbi_load_from_memory(encoded.data(), int(encoded.size()), &w, &h, &n, 4);
    ASSERT_TRUE(pixels);
    // 2 x 2 pixels of 4 bytes make 16. They are copied into a vector, so the comparison does not
    // depend on the buffer freed below.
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
    // The file's first row becomes y = 1, so its second value, 255, is at (1, 1) and the last
    // value, 10, at (1, 0). Grey has no alpha channel, so the pixels come out opaque.
    EXPECT_EQ(t.GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{10, 10, 10, 255}));
}

TEST(PngCodec, BrokenBytesAreLoggedAndLeaveTheTextureAlone) {
    std::vector<std::uint8_t> good = PngCodec::Encode(Pattern(16, 16));
    ASSERT_GT(good.size(), 40u);
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<std::uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    std::vector<std::uint8_t> huge = good;  // header claims a 1,048,576-pixel-wide picture
    // The width follows 8 signature bytes, 4 of length and 4 of type, so it starts at byte 16. It
    // is stored high byte first: 00 10 00 00 is 1048576.
    huge[16] = 0, huge[17] = 0x10, huge[18] = 0, huge[19] = 0;
    std::vector<std::uint8_t> scrambled = good;
    // The signature and header chunk take 8 + 25 = 33 bytes and stay intact, so the damage is met
    // after the header has been read.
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
        // A marked pixel and an unusual size reveal a decoder that resizes or clears the texture
        // before it knows the file is good.
        t.SetPixel(1, 1, 9, 8, 7, 6);
        EXPECT_FALSE(PngCodec::Decode(c.bytes, t));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 2);
        EXPECT_EQ(t.GetPixel32(1, 1), (Color32{9, 8, 7, 6}));
        EXPECT_TRUE(Log::Contains("PngCodec")) << "failure must be logged";
        EXPECT_EQ(PngCodec::DecodeToTexture(c.bytes), nullptr);
    }
}

namespace {

// CRC-32 as PNG chunks use it, one bit at a time.
std::uint32_t Crc(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores its numbers high byte first: 13 becomes 00 00 00 0D.
std::string Be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

/// One PNG chunk; `claimed` replaces the true length in the length field.
std::string Chunk(const std::string& type, const std::string& data, long long claimed = -1) {
    // The checksum covers the type and data but not the length, so a false claimed length still
    // comes with a correct checksum.
    return Be32(claimed < 0 ? std::uint32_t(data.size()) : std::uint32_t(claimed)) + type + data +
           Be32(Crc(type + data));
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string Ihdr(std::uint32_t w, std::uint32_t h) {
    // The length 5 is given because the literal contains zero bytes, where a plain C string would
    // end. The bytes mean 8 bits per channel and RGBA, followed by zeros for compression, filter
    // and interlace.
    return Chunk("IHDR", Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5));
}

/// An uncompressed zlib stream (stored blocks) of `raw`.
std::string Stored(const std::string& raw) {
    std::string z = "\x78\x01";
    // These two sums form the Adler-32 checksum that closes a zlib stream.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    // A stored block has a 16-bit length, so raw may be at most 65535 bytes long.
    const std::uint16_t n = std::uint16_t(raw.size());
    // Marks the block as the last one and as stored; its length follows low byte first, then the
    // same length with the bits inverted.
    z += '\x01';
    z += char(n & 0xFF);
    z += char(n >> 8);
    z += char(~n & 0xFF);
    z += char((~n >> 8) & 0xFF);
    return z + raw + Be32((b << 16) | a);
}

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(PngCodec, HostileFilesAreRefusedWithinABoundedAllocation) {
    // 2 x 1 RGBA: one filter byte and eight pixel bytes per row.
    const std::string pixels = Stored(std::string("\x00\xff\x00\x00\xff\x00\x00\xff\xff", 9));
    std::string claimsHuge = kSignature + Ihdr(640, 360) + Be32(0x60000000u) + "IDAT" +
                             std::string("\x78\x9c", 2) + std::string(64, '\0');
    // The parts come to 8 + 25 + 8 + 2 + 64 = 107 bytes, so this adds two zero bytes. The file
    // then ends long before the length its data chunk claims.
    claimsHuge.resize(109);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"a data chunk that claims 1.6 GB, in 109 bytes", claimsHuge},
        {"a picture of 100000 x 100000",
         kSignature + Ihdr(100000, 100000) + Chunk("IDAT", pixels) + Chunk("IEND", "")},
        {"a header chunk with a broken checksum",
         kSignature + Be32(13) + "IHDR" + Be32(2) + Be32(1) + std::string("\x08\x06\0\0\0", 5) +
             "\0\0\0\0" + Chunk("IDAT", pixels) + Chunk("IEND", "")},
        {"a truncated file", (kSignature + Ihdr(2, 1) + Chunk("IDAT", pixels)).substr(0, 40)},
        {"no PNG at all", "GIF89a not a png at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture t(3, 3);
        Log::Clear();
        EXPECT_FALSE(PngCodec::Decode(Bytes(c.file), t));
        EXPECT_EQ(t.width(), 3);
        EXPECT_EQ(t.height(), 3);
        // The peak must stay small whatever the file claims: 100000 x 100000 RGBA pixels alone
        // would take 40 GB.
        EXPECT_LT(PngCodec::lastDecodePeakBytes(), 16u * 1024 * 1024);
        EXPECT_TRUE(Log::Contains("PngCodec"));
    }
}

TEST(PngCodec, AnEmptyDataChunkIsLegalAndDecodes) {
    const std::string pixels = Stored(std::string("\x00\xff\x00\x00\xff\x00\x00\xff\xff", 9));
    // The contents of consecutive IDAT chunks form one stream, so the empty one contributes
    // nothing and must not be read as the end.
    const std::string file =
        kSignature + Ihdr(2, 1) + Chunk("IDAT", "") + Chunk("IDAT", pixels) + Chunk("IEND", "");
    Texture t(1, 1);
    ASSERT_TRUE(PngCodec::Decode(Bytes(file), t));
    ASSERT_EQ(t.width(), 2);
    ASSERT_EQ(t.height(), 1);
    EXPECT_EQ(t.GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(t.GetPixel32(1, 0), (Color32{0, 0, 255, 255}));
}

TEST(PngCodec, LimitsRefuseLargerFilesAndPicturesBeforeDecoding) {
    // One filter byte and three opaque white pixels, 13 bytes per row.
    const std::string row = std::string(1, '\0') + std::string(3 * 4, '\xff');
    const std::string file =
        kSignature + Ihdr(3, 2) + Chunk("IDAT", Stored(row + row)) + Chunk("IEND", "");
    Texture t(1, 1);
    // The limits are width, height and file size, and each is inclusive: a picture that meets all
    // three exactly still decodes.
    EXPECT_TRUE(PngCodec::Decode(Bytes(file), t, {3, 2, file.size()}));
    EXPECT_FALSE(PngCodec::Decode(Bytes(file), t, {2, 2, file.size()})) << "one pixel too wide";
    EXPECT_FALSE(PngCodec::Decode(Bytes(file), t, {3, 1, file.size()})) << "one row too tall";
    Log::Clear();
    EXPECT_FALSE(PngCodec::Decode(Bytes(file), t, {3, 2, file.size() - 1})) << "one byte too long";
    EXPECT_TRUE(Log::Contains("larger than"));
    // An earlier call decoded successfully, so 0 also requires this figure to start afresh with
    // each call.
    EXPECT_EQ(PngCodec::lastDecodePeakBytes(), 0u) << "refused before the decoder starts";
    // The size is still that of the first, accepted decode; the three refusals left the texture as
    // it was.
    EXPECT_EQ(t.width(), 3);
}
