// The payload encodings byte for byte, and a reader that never reads past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/FastBufferReader.h"
#include "platform/net/FastBufferWriter.h"

using namespace kestrel;
using Bytes = std::vector<std::uint8_t>;

// The value is zigzag-coded to keep small negatives short, shifted left by three, and the low
// three bits hold the total byte count. So 1 becomes 2, then 16, and with a count of 1 gives 0x11.
// Zigzag values of 2^29 and above don't fit beside the count: they use a count of 5 followed by
// four plain little-endian bytes.
TEST(FastBuffer, BitPackedIntsByteForByte) {
    struct Case {
        std::int32_t v;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x01}},
        {1, {0x11}},
        {2, {0x21}},
        {3, {0x31}},
        {-1, {0x09}},
        {15, {0xF1}},        // zigzag 30, shifted 240: still one byte
        {16, {0x02, 0x01}},  // zigzag 32, shifted 256: two bytes
        {31, {0xF2, 0x01}},
        {-32, {0xFA, 0x01}},
        {-268435456, {0xFC, 0xFF, 0xFF, 0xFF}},       // zigzag 2^29 - 1: the largest packed form
        {268435456, {0x05, 0x00, 0x00, 0x00, 0x20}},  // zigzag 2^29: escaped
        {std::numeric_limits<std::int32_t>::max(), {0x05, 0xFE, 0xFF, 0xFF, 0xFF}},
        {std::numeric_limits<std::int32_t>::min(), {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        FastBufferWriter w;
        w.WriteIntBitPacked(c.v);
        EXPECT_EQ(w.bytes(), c.bytes) << c.v;
        // Reads the expected bytes, not the writer's output, so a matching mistake on both sides
        // can't cancel out.
        FastBufferReader r(c.bytes);
        // No case uses this value, so a read that reports success without storing anything is
        // noticed.
        std::int32_t back = 12345;
        ASSERT_TRUE(r.ReadIntBitPacked(back)) << c.v;
        EXPECT_EQ(back, c.v);
        // Nothing may be left over, or the next value in a payload would start at the wrong byte.
        EXPECT_EQ(r.remaining(), 0u);
    }
}

// Client ids are unsigned, so there is no zigzag step, and the byte count takes four bits because
// it can reach 9. For 255 the shifted value 0xFF0 plus a count of 2 gives F2 0F. From 2^60 on, a
// count of 9 is followed by eight plain bytes.
TEST(FastBuffer, BitPackedClientIdsByteForByte) {
    struct Case {
        std::uint64_t w;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x01}},
        {15, {0xF1}},
        {16, {0x02, 0x01}},
        {255, {0xF2, 0x0F}},
        {(std::uint64_t{1} << 60) - 1, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {std::uint64_t{1} << 60, {0x09, 0, 0, 0, 0, 0, 0, 0, 0x10}},
        {~std::uint64_t{0}, {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        FastBufferWriter w;
        w.WriteClientIdBitPacked(c.w);
        EXPECT_EQ(w.bytes(), c.bytes) << c.w;
        FastBufferReader r(c.bytes);
        std::uint64_t back = 7;
        ASSERT_TRUE(r.ReadClientIdBitPacked(back)) << c.w;
        EXPECT_EQ(back, c.w);
        EXPECT_EQ(r.remaining(), 0u);
    }
}

// A string is a four-byte count of UTF-16 units followed by the units, all little-endian. The
// count is of units, not of bytes or characters, so one character outside the basic plane counts
// as 2. The optional form puts a presence byte in front, which keeps absent and empty strings
// apart.
TEST(FastBuffer, StringsVectorsAndIntsByteForByte) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*write)(FastBufferWriter&);
        Bytes bytes;
    };
    const Case cases[] = {
        {"absent string", [](FastBufferWriter& w) { w.WriteOptionalString(std::nullopt); }, {0x00}},
        {"empty string",
         [](FastBufferWriter& w) { w.WriteOptionalString(std::string()); },
         {0x01, 0, 0, 0, 0}},
        {"ascii",
         [](FastBufferWriter& w) { w.WriteOptionalString(std::string("Hi")); },
         {0x01, 0x02, 0, 0, 0, 0x48, 0x00, 0x69, 0x00}},
        {"two-byte utf-8 is one unit",
         [](FastBufferWriter& w) { w.WriteString("\xC3\xA9"); },
         {0x01, 0, 0, 0, 0xE9, 0x00}},
        {"outside the basic plane is a surrogate pair",
         [](FastBufferWriter& w) { w.WriteString("\xF0\x9F\x98\x80"); },
         {0x02, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE}},
        {"malformed utf-8 travels as U+FFFD",
         [](FastBufferWriter& w) { w.WriteString("\xFF"); },
         {0x01, 0, 0, 0, 0xFD, 0xFF}},
        {"2-vector",
         [](FastBufferWriter& w) {
             w.WriteVector2({1.5f, -2.f});
         },
         {0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"uint32 little-endian",
         [](FastBufferWriter& w) { w.WriteUInt32(0x49BC88B5); },
         {0xB5, 0x88, 0xBC, 0x49}},
        {"placement payload: \"7\" at (1.5, -2), step 3",
         [](FastBufferWriter& w) {
             // The fields follow each other with no tags or padding: 7 bytes of string, 8 of
             // vector and 1 of integer. A reader has to ask for them in this same order.
             w.WriteOptionalString(std::string("7"));
             w.WriteVector2({1.5f, -2.f});
             w.WriteIntBitPacked(3);
         },
         {0x01, 0x01, 0, 0, 0, 0x37, 0x00, 0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x31}},
        {"chat relay payload: client 16, empty message",
         [](FastBufferWriter& w) {
             w.WriteClientIdBitPacked(16);
             w.WriteOptionalString(std::string());
         },
         {0x02, 0x01, 0x01, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        FastBufferWriter w;
        c.write(w);
        EXPECT_EQ(w.bytes(), c.bytes) << c.what;
    }
}

TEST(FastBuffer, ReadsBackWhatWasWritten) {
    FastBufferWriter w;
    // Mixes character widths: 11 bytes of UTF-8 travel as 7 UTF-16 units, the last two being a
    // surrogate pair.
    w.WriteOptionalString(std::string("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"));
    w.WriteOptionalString(std::nullopt);
    w.WriteOptionalString(std::string());
    w.WriteVector2({-3.25f, 100.f});
    w.WriteIntBitPacked(-7);
    w.WriteClientIdBitPacked(1234567);
    w.WriteUInt16(0xBEEF);
    w.WriteInt64(-5);

    FastBufferReader r(w.bytes());
    std::optional<std::string> a, b, c;
    Vector2 v;
    std::int32_t i = 0;
    std::uint64_t id = 0;
    std::uint16_t u16 = 0;
    std::int64_t i64 = 0;
    // The && chain runs left to right and stops at the first failure, so the reads happen in the
    // order of the writes.
    EXPECT_TRUE(r.ReadOptionalString(a) && r.ReadOptionalString(b) && r.ReadOptionalString(c) &&
                r.ReadVector2(v) && r.ReadIntBitPacked(i) && r.ReadClientIdBitPacked(id) &&
                r.ReadUInt16(u16) && r.ReadInt64(i64));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(a, std::optional<std::string>("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"));
    EXPECT_EQ(b, std::nullopt);
    EXPECT_EQ(c, std::optional<std::string>(""));
    // Exact comparison is fine here, since the float's bits travel unchanged.
    EXPECT_EQ(v.x, -3.25f);
    EXPECT_EQ(v.y, 100.f);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(id, 1234567u);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i64, -5);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(FastBuffer, EveryShortPayloadFailsTheRead) {
    // The placement payload cut at every length: the read fails somewhere and never
    // reports all three values.
    const Bytes full = {0x01, 0x01, 0,    0,    0,    0x37, 0x00, 0x00,
                        0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x31};
    // Stops one short of the full 16 bytes, so each round has at least one byte missing.
    for (std::size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        FastBufferReader r(cut);
        std::optional<std::string> type;
        Vector2 pos{9, 9};
        std::int32_t rot = 42;
        // The results are ignored on purpose. After a short string the later reads would otherwise
        // decode leftover bytes from the wrong position, so the reader has to remember the
        // failure.
        r.ReadOptionalString(type);
        r.ReadVector2(pos);
        r.ReadIntBitPacked(rot);
        EXPECT_FALSE(r.ok()) << n;
        // The integer is the last byte and is missing from every cut. Even at 15 bytes, string and
        // vector use everything up, so the variable must keep its starting value.
        EXPECT_EQ(rot, 42) << n;
        EXPECT_LE(r.position(), cut.size());
    }
}

TEST(FastBuffer, MalformedFormsFail) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool (*read)(FastBufferReader&);
    };
    const Case cases[] = {
        {"presence byte 2",
         {0x02, 0, 0, 0, 0},
         [](FastBufferReader& r) {
             // The four zeros after the presence byte would form a valid empty string, so only the
             // presence byte can cause the failure.
             std::optional<std::string> s;
             return r.ReadOptionalString(s);
         }},
        {"string length past the end",
         {0x01, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00},
         [](FastBufferReader& r) {
             // The count claims 2^31 - 1 units while two bytes follow, so the read must fail
             // rather than take the count at its word.
             std::optional<std::string> s;
             return r.ReadOptionalString(s);
         }},
        {"odd byte count for the units",
         {0x02, 0, 0, 0, 0x41, 0x00, 0x42},
         [](FastBufferReader& r) {
             // Two units need four bytes and only three follow.
             std::string s;
             return r.ReadString(s);
         }},
        {"int length 0",
         {0x00},
         [](FastBufferReader& r) {
             std::int32_t v;
             return r.ReadIntBitPacked(v);
         }},
        {"int length 6",
         {0x06, 0, 0, 0, 0, 0},
         [](FastBufferReader& r) {
             // All six bytes are present, so the length itself is refused, not a shortage of data.
             std::int32_t v;
             return r.ReadIntBitPacked(v);
         }},
        {"int escape cut short",
         {0x05, 0x01, 0x02},
         [](FastBufferReader& r) {
             std::int32_t v;
             return r.ReadIntBitPacked(v);
         }},
        {"int of 3 bytes with 2 present",
         {0x03, 0x00},
         [](FastBufferReader& r) {
             // The count includes the first byte, so a 3 asks for two more where only one follows.
             std::int32_t v;
             return r.ReadIntBitPacked(v);
         }},
        {"client id length 0",
         {0x10},
         [](FastBufferReader& r) {
             // The upper bits are not zero, but the low four, which hold the count, are.
             std::uint64_t v;
             return r.ReadClientIdBitPacked(v);
         }},
        {"client id length 10",
         {0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](FastBufferReader& r) {
             // Ten bytes are present, so again it is the length that is refused: 9 is the largest
             // form.
             std::uint64_t v;
             return r.ReadClientIdBitPacked(v);
         }},
        {"client id escape cut short",
         {0x09, 1, 2, 3},
         [](FastBufferReader& r) {
             // The escape needs eight bytes after the first, and three are there.
             std::uint64_t v;
             return r.ReadClientIdBitPacked(v);
         }},
        {"vector of 7 bytes",
         {0, 0, 0x80, 0x3F, 0, 0, 0x80},
         [](FastBufferReader& r) {
             Vector2 v;
             return r.ReadVector2(v);
         }},
    };
    for (const auto& c : cases) {
        FastBufferReader r(c.bytes);
        EXPECT_FALSE(c.read(r)) << c.what;
        EXPECT_FALSE(r.ok()) << c.what;
        // A failed reader stays failed: later reads fail too.
        std::uint8_t b;
        EXPECT_FALSE(r.ReadByte(b)) << c.what;
    }
}

TEST(FastBuffer, UnpairedSurrogatesReadAsReplacement) {
    const Bytes bytes = {0x02, 0, 0, 0, 0x00, 0xD8, 0x41, 0x00};  // high surrogate, then 'A'
    FastBufferReader r(bytes);
    std::string s;
    // Bad text is not a bad payload: the read succeeds, the lone surrogate becomes U+FFFD and the
    // letter after it survives.
    ASSERT_TRUE(r.ReadString(s));
    // The literal is split because A is a hex digit and would otherwise be taken into the escape
    // before it.
    EXPECT_EQ(s,
              "\xEF\xBF\xBD"
              "A");
}
