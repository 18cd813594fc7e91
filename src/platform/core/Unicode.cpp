/*
 * Converts text between UTF-8 and UTF-16 and classifies single UTF-16 units. Decoding relies on
 * utf8::DecodeAt, and malformed input is replaced rather than reported, so callers get no error.
 * Letter case, punctuation and number tests share one binary search over the range tables, while
 * white space is a fixed list in code. Trimming UTF-8 goes through UTF-16 and back to use that
 * same list.
 */
#include "platform/core/Unicode.h"

#include <algorithm>

#include "platform/core/UnicodeTables.h"
#include "platform/core/Utf8.h"

namespace kestrel::unicode {

namespace {
using unicode_tables::Range;

// Finds the first range that starts after `c`; the one before it is then the only range that can
// hold `c`. This needs the table sorted and free of overlaps. With ranges 10-20 and 30-40, 25
// steps back to 10-20 and fails on its end.
bool inTable(const Range* table, std::size_t count, char16_t c) {
    const Range* end = table + count;
    const Range* it =
        std::upper_bound(table, end, c, [](char16_t v, const Range& r) { return v < r.first; });
    // `c` lies before the first range, or the table is empty; stepping back would leave the array.
    if (it == table) return false;
    --it;
    return c >= it->first && c <= it->last;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Splits the 20 bits left after the subtraction into two halves of 10. U+1F600 leaves
        // 0xF600, which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Does not check for surrogates; ToUtf8 replaces lone ones before calling. U+00E9 takes the
// two-byte branch and gives C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::u16string ToUtf16(const std::string& s) {
    std::u16string out;
    // Enough for any input: no byte yields more than one unit, and a four-byte sequence yields
    // two.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        const size_t len = utf8::DecodeAt(s, i, cp);
        if (len == 0) {
            out.push_back(u'\uFFFD');
            // Moves on by a single byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    // Only a starting size, as one unit can need three bytes.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Reverses the split in appendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra `++i` consumes the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

bool IsLower(char16_t c) {
    return inTable(unicode_tables::kLower, unicode_tables::kLowerCount, c);
}
bool IsUpper(char16_t c) {
    return inTable(unicode_tables::kUpper, unicode_tables::kUpperCount, c);
}
bool IsPunctuation(char16_t c) {
    return inTable(unicode_tables::kPunctuation, unicode_tables::kPunctuationCount, c);
}
bool IsNumber(char16_t c) {
    return inTable(unicode_tables::kNumber, unicode_tables::kNumberCount, c);
}

bool IsWhiteSpace(char16_t c) {
    switch (c) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case u' ':
        case u'\u0085':
        case u'\u00A0':
        case u'\u1680':
        case u'\u2028':
        case u'\u2029':
        case u'\u202F':
        case u'\u205F':
        case u'\u3000':
            return true;
        default:
            // Both ends count, so the zero-width space U+200B is not white space here.
            return c >= u'\u2000' && c <= u'\u200A';
    }
}

// For text that is all white space `b` reaches `e`, the second loop stops at once and the result
// is empty.
std::u16string Trim(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsWhiteSpace(s[b])) ++b;
    while (e > b && IsWhiteSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The round trip also changes the middle of the text: each malformed byte becomes U+FFFD, which
// takes three bytes, so the result can be longer than the input.
std::string Trim(const std::string& utf8) {
    return ToUtf8(Trim(ToUtf16(utf8)));
}

}  // namespace kestrel::unicode
