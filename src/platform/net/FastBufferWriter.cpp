#include "platform/net/FastBufferWriter.h"

#include <bit>
#include <cstring>

namespace kestrel {

namespace {
// Appends the code points of a UTF-8 text as UTF-16 code units; malformed input becomes
// U+FFFD so the receiver always gets well-formed text.
void Utf8ToUtf16(std::string_view s, std::vector<std::uint16_t>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            len = 4;
            cp = c & 0x07;
        } else {
            len = 0;
        }
        bool good = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; good && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2)
                good = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (good && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            good = false;
        if (!good) {
            out.push_back(0xFFFD);
            i += 1;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
}

// Bytes needed for v, at least 1.
int BytesFor(std::uint64_t v) {
    int n = 1;
    while (n < 8 && (v >> (8 * n)) != 0) ++n;
    return n;
}
}  // namespace

void FastBufferWriter::WriteUInt16(std::uint16_t v) {
    WriteByte(static_cast<std::uint8_t>(v));
    WriteByte(static_cast<std::uint8_t>(v >> 8));
}

void FastBufferWriter::WriteUInt32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) WriteByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void FastBufferWriter::WriteUInt64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) WriteByte(static_cast<std::uint8_t>(v >> (8 * i)));
}

void FastBufferWriter::WriteFloat(float v) {
    WriteUInt32(std::bit_cast<std::uint32_t>(v));
}

void FastBufferWriter::WriteVector2(Vector2 v) {
    WriteFloat(v.x);
    WriteFloat(v.y);
}

void FastBufferWriter::WriteString(std::string_view utf8) {
    std::vector<std::uint16_t> units;
    units.reserve(utf8.size());
    Utf8ToUtf16(utf8, units);
    WriteUInt32(static_cast<std::uint32_t>(units.size()));
    for (auto u : units) WriteUInt16(u);
}

void FastBufferWriter::WriteOptionalString(const std::optional<std::string>& s) {
    WritePresence(s.has_value());
    if (s) WriteString(*s);
}

void FastBufferWriter::WriteIntBitPacked(std::int32_t v) {
    // Zigzag: small magnitudes of either sign become small unsigned values.
    const auto u = (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
    if (u >= (1u << 29)) {
        WriteByte(5);
        WriteUInt32(u);
        return;
    }
    const std::uint32_t shifted = u << 3;
    const int n = BytesFor(shifted);
    const std::uint32_t packed = shifted | static_cast<std::uint32_t>(n);
    for (int i = 0; i < n; ++i) WriteByte(static_cast<std::uint8_t>(packed >> (8 * i)));
}

void FastBufferWriter::WriteClientIdBitPacked(std::uint64_t w) {
    if (w >= (std::uint64_t{1} << 60)) {
        WriteByte(9);
        WriteUInt64(w);
        return;
    }
    const std::uint64_t shifted = w << 4;
    const int n = BytesFor(shifted);
    const std::uint64_t packed = shifted | static_cast<std::uint64_t>(n);
    for (int i = 0; i < n; ++i) WriteByte(static_cast<std::uint8_t>(packed >> (8 * i)));
}

}  // namespace kestrel
