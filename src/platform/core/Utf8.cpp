/*
 * Walks UTF-8 text one code point at a time, with DecodeAt as the single judge of what is well
 * formed. The other text functions advance by the length it returns and differ in how they treat a
 * 0: the checks reject the text, DropInvalid skips one byte and Printable escapes it. Empty text
 * passes both checks.
 */
#include "platform/core/Utf8.h"

#include <fmt/format.h>

namespace kestrel::utf8 {

// `i` must be below `s.size()`. On a 0 return `cp` may be unset or half built, so callers must
// test the length first.
std::size_t DecodeAt(std::string_view s, std::size_t i, char32_t& cp) {
    // Plain `char` can be signed, which would make bytes from 0x80 up negative and break the
    // comparisons.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t len;
    char32_t min;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        // `min` is the smallest code point that needs this length; C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;  // a continuation byte alone, or 0xF8..0xFF
    }
    // Catches a sequence cut off by the end of the text before the loop reads past it.
    if (s.size() - i < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsValid(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = DecodeAt(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool IsControl(char32_t cp) {
    // Tests the decoded code point, not raw bytes: 0x85 inside C3 85 (U+00C5) is no control
    // character.
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F);
}

bool IsPlainText(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = DecodeAt(s, i, cp);
        if (n == 0 || IsControl(cp)) return false;
        i += n;
    }
    return true;
}

std::string DropInvalid(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = DecodeAt(s, i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string Printable(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = DecodeAt(s, i, cp);
        if (n == 0 || IsControl(cp)) {
            // A control character can span two bytes: U+0085 is written as \xC2\x85.
            const std::size_t bad = n == 0 ? 1 : n;
            for (std::size_t k = 0; k < bad; ++k)
                out += fmt::format("\\x{:02X}", static_cast<unsigned char>(s[i + k]));
            i += bad;
            continue;
        }
        // Without the doubling, a typed "\x0A" would look the same as an escaped newline.
        if (cp == '\\') out += '\\';
        out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace kestrel::utf8
