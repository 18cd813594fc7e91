/*
 * Appends values to a byte vector in the layout that FastBufferReader decodes. Multi-byte values
 * are split by shifts, lowest byte first, so the result does not depend on the host's byte order.
 * Nothing in the output records types or field names, so the reader must ask for the same values
 * in the same order.
 */
#include "platform/net/FastBufferWriter.h"

#include <bit>
#include <cstring>

#include "platform/core/Unicode.h"

namespace kestrel {

namespace {
// Bytes needed for v, at least 1.
int BytesFor(std::uint64_t v) {
    // Zero still takes one byte, which the packed forms need to carry their count.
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
    // Malformed input goes out as U+FFFD, so the receiver always gets well-formed text.
    const std::u16string units = unicode::ToUtf16(std::string(utf8));
    WriteUInt32(static_cast<std::uint32_t>(units.size()));
    for (char16_t u : units) WriteUInt16(static_cast<std::uint16_t>(u));
}

void FastBufferWriter::WriteOptionalString(const std::optional<std::string>& s) {
    WritePresence(s.has_value());
    if (s) WriteString(*s);
}

void FastBufferWriter::WriteIntBitPacked(std::int32_t v) {
    // Zigzag: small magnitudes of either sign become small unsigned values.
    const auto u = (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
    // From 2^29 on, the shift by three would push bits out of the 32. In terms of v, -2^28 still
    // packs but 2^28 takes the escape form.
    if (u >= (1u << 29)) {
        WriteByte(5);
        WriteUInt32(u);
        return;
    }
    const std::uint32_t shifted = u << 3;
    // At most 4, so the count cannot be mistaken for the escape byte 5. For v = 100, u is 200,
    // shifted is 0x640 and n is 2, so the bytes are 42 06.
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
    // At most 8, below the escape byte 9. An id of 0 becomes the single byte 01.
    const int n = BytesFor(shifted);
    const std::uint64_t packed = shifted | static_cast<std::uint64_t>(n);
    for (int i = 0; i < n; ++i) WriteByte(static_cast<std::uint8_t>(packed >> (8 * i)));
}

}  // namespace kestrel
