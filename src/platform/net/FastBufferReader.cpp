/*
 * Decodes little-endian values from a span of bytes by moving a cursor through it. Plain
 * fixed-size reads get their bytes from take(), while the composite and bit-packed reads check the
 * length themselves so that they can refuse a value before consuming it. Failure is sticky: after
 * one failed read every later one fails too, so callers can chain reads and test once. The span is
 * not owned, so its bytes must outlive the reader.
 */
#include "platform/net/FastBufferReader.h"

#include <bit>

#include "platform/core/Unicode.h"

namespace kestrel {

bool FastBufferReader::take(std::size_t n, const std::uint8_t*& p) {
    // Comparing n with what remains, rather than adding it to pos_, means a huge n cannot wrap
    // around and pass. On failure p stays unset, so callers must return before using it.
    if (failed_ || n > remaining()) {
        failed_ = true;
        return false;
    }
    p = data_.data() + pos_;
    pos_ += n;
    return true;
}

bool FastBufferReader::ReadByte(std::uint8_t& v) {
    const std::uint8_t* p;
    if (!take(1, p)) return false;
    v = *p;
    return true;
}

bool FastBufferReader::ReadBytes(std::span<std::uint8_t> out) {
    const std::uint8_t* p;
    if (!take(out.size(), p)) return false;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = p[i];
    return true;
}

bool FastBufferReader::ReadBool(bool& v) {
    std::uint8_t b;
    if (!ReadByte(b)) return false;
    v = b != 0;
    return true;
}

bool FastBufferReader::ReadUInt16(std::uint16_t& v) {
    const std::uint8_t* p;
    if (!take(2, p)) return false;
    v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    return true;
}

bool FastBufferReader::ReadUInt32(std::uint32_t& v) {
    const std::uint8_t* p;
    if (!take(4, p)) return false;
    std::uint32_t r = 0;
    // Each byte is widened before the shift, as shifting a promoted int by 24 could reach its sign
    // bit. The bytes 78 56 34 12 give 0x12345678 on any host.
    for (int i = 0; i < 4; ++i) r |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    v = r;
    return true;
}

bool FastBufferReader::ReadUInt64(std::uint64_t& v) {
    const std::uint8_t* p;
    if (!take(8, p)) return false;
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    v = r;
    return true;
}

bool FastBufferReader::ReadInt16(std::int16_t& v) {
    std::uint16_t u;
    if (!ReadUInt16(u)) return false;
    v = static_cast<std::int16_t>(u);
    return true;
}

bool FastBufferReader::ReadInt32(std::int32_t& v) {
    std::uint32_t u;
    if (!ReadUInt32(u)) return false;
    v = static_cast<std::int32_t>(u);
    return true;
}

bool FastBufferReader::ReadInt64(std::int64_t& v) {
    std::uint64_t u;
    if (!ReadUInt64(u)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
}

bool FastBufferReader::ReadFloat(float& v) {
    std::uint32_t u;
    if (!ReadUInt32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
}

bool FastBufferReader::ReadVector2(Vector2& v) {
    // Both halves or nothing: a short vector leaves v as it was.
    if (failed_ || remaining() < 8) {
        failed_ = true;
        return false;
    }
    // The eight bytes were checked above, so neither read can fail and their results need no test.
    ReadFloat(v.x);
    ReadFloat(v.y);
    return true;
}

bool FastBufferReader::ReadPresence(bool& present) {
    if (failed_ || remaining() < 1) {
        failed_ = true;
        return false;
    }
    // The flag is only peeked at, so a bad one leaves the cursor on it.
    const std::uint8_t b = data_[pos_];
    if (b > 1) {
        failed_ = true;
        return false;
    }
    ++pos_;
    present = b == 1;
    return true;
}

bool FastBufferReader::ReadString(std::string& utf8) {
    if (failed_ || remaining() < 4) {
        failed_ = true;
        return false;
    }
    const std::size_t start = pos_;
    std::uint32_t units;
    // The doubling that follows is done in 64 bits: in 32 bits a length of 0x80000000 would wrap
    // to 0 and pass the check.
    ReadUInt32(units);
    // Checked before anything is allocated: a forged length cannot make us reserve memory.
    if (static_cast<std::uint64_t>(units) * 2 > remaining()) {
        // Steps back over the length, so a refused string leaves the cursor where the string
        // began.
        pos_ = start;
        failed_ = true;
        return false;
    }
    std::u16string text(units, u'\0');
    const std::uint8_t* p = data_.data() + pos_;
    for (std::uint32_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    // An unpaired surrogate reads as U+FFFD.
    std::string out = unicode::ToUtf8(text);
    pos_ += static_cast<std::size_t>(units) * 2;
    utf8 = std::move(out);
    return true;
}

bool FastBufferReader::ReadOptionalString(std::optional<std::string>& s) {
    bool present;
    if (!ReadPresence(present)) return false;
    if (!present) {
        s.reset();
        return true;
    }
    std::string v;
    if (!ReadString(v)) return false;
    s = std::move(v);
    return true;
}

bool FastBufferReader::ReadIntBitPacked(std::int32_t& v) {
    if (failed_ || remaining() < 1) {
        failed_ = true;
        return false;
    }
    // Peeked, not consumed: in the packed form this byte holds both the byte count and the lowest
    // bits of the value.
    const std::uint8_t first = data_[pos_];
    std::uint32_t u = 0;
    if (first == 5) {
        if (remaining() < 5) {
            failed_ = true;
            return false;
        }
        ++pos_;
        ReadUInt32(u);
    } else {
        // The low three bits count the bytes of the packed form, this one included. Only 1 to 4
        // are valid; 0x0D also ends in 5 but is not the escape byte, so it fails here.
        const int n = first & 0x7;
        if (n < 1 || n > 4 || remaining() < static_cast<std::size_t>(n)) {
            failed_ = true;
            return false;
        }
        std::uint32_t packed = 0;
        for (int i = 0; i < n; ++i)
            packed |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += static_cast<std::size_t>(n);
        // Drops the count. The byte 0x29 has n = 1 and gives u = 5, which the zigzag step turns
        // into 2 ^ 0xFFFFFFFF, or -3.
        u = packed >> 3;
    }
    // Undo the zigzag.
    v = static_cast<std::int32_t>((u >> 1) ^ (~(u & 1) + 1));
    return true;
}

bool FastBufferReader::ReadClientIdBitPacked(std::uint64_t& w) {
    if (failed_ || remaining() < 1) {
        failed_ = true;
        return false;
    }
    const std::uint8_t first = data_[pos_];
    if (first == 9) {
        if (remaining() < 9) {
            failed_ = true;
            return false;
        }
        ++pos_;
        return ReadUInt64(w);
    }
    // Same scheme with a four-bit count of 1 to 8, which leaves 60 bits for the value. C2 12 has n
    // = 2 and packed = 0x12C2, so w = 0x12C = 300.
    const int n = first & 0xF;
    if (n < 1 || n > 8 || remaining() < static_cast<std::size_t>(n)) {
        failed_ = true;
        return false;
    }
    std::uint64_t packed = 0;
    for (int i = 0; i < n; ++i) packed |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<std::size_t>(n);
    w = packed >> 4;
    return true;
}

}  // namespace kestrel
