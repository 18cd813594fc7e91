#pragma once
/// Writes a payload in the game's fixed encodings: little-endian integers, IEEE 754
/// single floats, 2-vectors, presence-flagged UTF-16 strings and the bit-packed ints
/// and client ids. Every multi-byte value is little-endian.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {

class FastBufferWriter {
  public:
    FastBufferWriter() = default;

    void WriteByte(std::uint8_t b) { bytes_.push_back(b); }
    void WriteBytes(std::span<const std::uint8_t> b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
    }
    void WriteBool(bool v) { WriteByte(v ? 1 : 0); }
    void WriteUInt16(std::uint16_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteInt16(std::int16_t v) { WriteUInt16(static_cast<std::uint16_t>(v)); }
    void WriteInt32(std::int32_t v) { WriteUInt32(static_cast<std::uint32_t>(v)); }
    void WriteInt64(std::int64_t v) { WriteUInt64(static_cast<std::uint64_t>(v)); }
    void WriteFloat(float v);
    /// x then y, each a single float: 8 bytes.
    void WriteVector2(Vector2 v);

    /// One byte: 1 when a string follows, 0 for an absent string.
    void WritePresence(bool present) { WriteByte(present ? 1 : 0); }
    /// A 4-byte length in UTF-16 code units, then the code units (two bytes each). The
    /// text is UTF-8; a malformed sequence travels as U+FFFD.
    void WriteString(std::string_view utf8);
    /// Presence flag, then the string when present.
    void WriteOptionalString(const std::optional<std::string>& s);

    /// Zigzag-mapped, then packed: u below 2^29 as the n low bytes of (u << 3 | n);
    /// otherwise the byte 5 and the 4 bytes of u.
    void WriteIntBitPacked(std::int32_t v);
    /// A client id (or any unsigned 64-bit value): w below 2^60 as the n low bytes of
    /// (w << 4 | n); otherwise the byte 9 and the 8 bytes of w.
    void WriteClientIdBitPacked(std::uint64_t w);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

  private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace kestrel
