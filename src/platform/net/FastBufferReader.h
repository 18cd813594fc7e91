#pragma once
/// Reads a payload written by FastBufferWriter. Every read checks the size first: a
/// read past the end fails, leaves its output untouched and marks the reader failed, so
/// a handler reads all its values and runs its body only when `ok()`. Nothing is ever
/// read out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/Math.h"

namespace kestrel {

class FastBufferReader {
  public:
    FastBufferReader() = default;
    explicit FastBufferReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool ReadByte(std::uint8_t& v);
    bool ReadBytes(std::span<std::uint8_t> out);
    /// Any non-zero byte reads as true.
    bool ReadBool(bool& v);
    bool ReadUInt16(std::uint16_t& v);
    bool ReadUInt32(std::uint32_t& v);
    bool ReadUInt64(std::uint64_t& v);
    bool ReadInt16(std::int16_t& v);
    bool ReadInt32(std::int32_t& v);
    bool ReadInt64(std::int64_t& v);
    bool ReadFloat(float& v);
    bool ReadVector2(Vector2& v);

    /// The presence flag: true when a string follows. A byte other than 0 or 1 fails.
    bool ReadPresence(bool& present);
    /// A length-prefixed UTF-16 string, returned as UTF-8 (unpaired surrogates become
    /// U+FFFD). Fails, without allocating, when the length runs past the end.
    bool ReadString(std::string& utf8);
    /// Presence flag, then the string when present; absent reads as nullopt.
    bool ReadOptionalString(std::optional<std::string>& s);

    /// The inverses of FastBufferWriter's bit-packed forms. A length byte that names no
    /// valid form fails the read.
    bool ReadIntBitPacked(std::int32_t& v);
    bool ReadClientIdBitPacked(std::uint64_t& w);

    /// True while every read so far has succeeded.
    bool ok() const { return !failed_; }
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    std::size_t length() const { return data_.size(); }
    /// The bytes not read yet.
    std::span<const std::uint8_t> rest() const { return data_.subspan(pos_); }

  private:
    bool take(std::size_t n, const std::uint8_t*& p);
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace kestrel
