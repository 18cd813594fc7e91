/*
 * Converts between decimal text and doubles, and scans a flat JSON object in one pass without
 * building a tree. ScanPlainJsonObject moves a PlainScanner through the caller's text and hands
 * each key and value to a callback as soon as it is read. Strings and keys are passed as pointers
 * into that text, so they last only as long as it does. Numbers with a fraction or exponent are
 * only checked for syntax here; ParsePlainDouble converts such text when a field needs it.
 */
#include "platform/core/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace kestrel::detail {

// Widening 0.1f directly would give 0.10000000149..., so the float is printed in its shortest
// round-trip form, "0.1", and that text is read back as a double.
double ShortestFloat(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no infinities; a save never holds one
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    // strtod needs the terminator stored above, because to_chars does not write one.
    return std::strtod(buf, nullptr);
}

bool ParsePlainDouble(const char* begin, const char* end, double& out) {
    // Most numbers have few digits and a small exponent: the digits as an integer below
    // 2^53 and a power of ten up to 10^22 are both exact doubles, so one multiplication or
    // division rounds to the nearest double, the same as a full conversion.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = begin;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    // Unsigned, so a very long number merely wraps; the count test below then discards the result.
    std::uint64_t digits = 0;
    int count = 0, exponent = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p, ++count)
        digits = digits * 10 + static_cast<unsigned>(*p - '0');
    // Each fraction digit joins the integer and lowers the exponent by one: "12.5e1" gives digits
    // 125 and exponent -1 + 1 = 0, so 125.
    if (p != end && *p == '.')
        for (++p; p != end && *p >= '0' && *p <= '9'; ++p, ++count, --exponent)
            digits = digits * 10 + static_cast<unsigned>(*p - '0');
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool minus = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        int e = 0;
        // The bound on e keeps a long exponent from overflowing int; any value that reaches it is
        // far outside the table and takes the slow path.
        for (; p != end && *p >= '0' && *p <= '9' && e < 10000; ++p) e = e * 10 + (*p - '0');
        exponent += minus ? -e : e;
    }
    // Up to 19 digits fit in 64 bits, so `digits` has not wrapped when it is compared with 2^53.
    // Unread characters or a missing digit also lead to the full conversion.
    if (p == end && count > 0 && count <= 19 && digits <= (std::uint64_t{1} << 53) &&
        exponent >= -22 && exponent <= 22) {
        double d = static_cast<double>(digits);
        d = exponent < 0 ? d / kPow10[-exponent] : d * kPow10[exponent];
        // Negating the double rather than the integer keeps the sign of "-0.0".
        out = negative ? -d : d;
        return true;
    }
    double d = 0;
    // Trailing characters and results out of range, such as 1e999, fail here, and `out` is left
    // untouched.
    const auto res = std::from_chars(begin, end, d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end) return false;
    out = d;
    return true;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Cursor over [p, end). After a method returns false, `p` may be anywhere inside the token, so the
// scan has to be abandoned, not resumed.
struct PlainScanner {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p != end && isSpace(*p)) ++p;
    }
    bool at(char c) const { return p != end && *p == c; }

    /// A string of printable ASCII without escapes; `p` is on its opening quote.
    bool string(const char*& b, const char*& e) {
        b = ++p;
        while (p != end && *p != '"') {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c > 0x7E || c == '\\') return false;
            ++p;
        }
        if (p == end) return false;
        // `e` stays on the closing quote, which leaves it out of the text, while `p` moves past
        // it.
        e = p++;
        return true;
    }

    bool literal(const char* word, std::size_t n) {
        // Checked first so that the comparison cannot read past `end`. What follows the word is
        // not looked at: "truex" passes here and fails when the caller wants a comma or brace.
        if (static_cast<std::size_t>(end - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != word[i]) return false;
        p += n;
        return true;
    }

    /// A number in JSON's syntax; integers of more than 18 digits are left to the full
    /// parser.
    bool number(PlainJsonValue& v) {
        v.begin = p;
        const bool negative = at('-');
        if (negative) ++p;
        if (p == end || !isDigit(*p)) return false;
        const char* digits = p;
        // A leading zero stands alone, as JSON requires: "012" ends after the 0, and the caller
        // then rejects the 1.
        if (*p == '0')
            ++p;
        else
            while (p != end && isDigit(*p)) ++p;
        const std::size_t intDigits = static_cast<std::size_t>(p - digits);
        bool isFloat = false;
        if (at('.')) {
            ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
            isFloat = true;
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-')) ++p;
            if (p == end || !isDigit(*p)) return false;
            while (p != end && isDigit(*p)) ++p;
            isFloat = true;
        }
        v.end = p;
        if (isFloat) {
            v.kind = PlainJsonValue::Float;
            return true;
        }
        // Eighteen digits stay below 2^63, so the magnitude can be cast to a signed 64-bit integer
        // and negated without overflow.
        if (intDigits > 18) return false;
        std::uint64_t m = 0;
        for (const char* d = digits; d != p; ++d) m = m * 10 + static_cast<unsigned>(*d - '0');
        v.magnitude = m;
        v.kind = negative ? PlainJsonValue::Negative : PlainJsonValue::Unsigned;
        return true;
    }

    bool value(PlainJsonValue& v) {
        if (p == end) return false;
        switch (*p) {
            case '"':
                v.kind = PlainJsonValue::String;
                return string(v.begin, v.end);
            case 't':
                v.kind = PlainJsonValue::True;
                return literal("true", 4);
            case 'f':
                v.kind = PlainJsonValue::False;
                return literal("false", 5);
            case 'n':
                v.kind = PlainJsonValue::Null;
                return literal("null", 4);
            default:
                return number(v);
        }
    }
};

}  // namespace

// Values are delivered before the rest of the text has been checked, so the callback may already
// have stored some when this returns false. A false from the callback also ends the scan.
bool ScanPlainJsonObject(const char* p, const char* end,
                         bool (*onValue)(void* ctx, std::string_view key, const PlainJsonValue&),
                         void* ctx) {
    PlainScanner s{p, end};
    s.skipSpace();
    if (!s.at('{')) return false;
    ++s.p;
    s.skipSpace();
    if (s.at('}')) {
        ++s.p;
    } else {
        for (;;) {
            if (!s.at('"')) return false;
            const char *kb, *ke;
            if (!s.string(kb, ke)) return false;
            s.skipSpace();
            if (!s.at(':')) return false;
            ++s.p;
            s.skipSpace();
            PlainJsonValue v;
            if (!s.value(v)) return false;
            if (!onValue(ctx, std::string_view(kb, static_cast<std::size_t>(ke - kb)), v))
                return false;
            s.skipSpace();
            if (s.at(',')) {
                ++s.p;
                s.skipSpace();
                // The loop begins by demanding a quote, so a trailing comma as in {"a":1,} is
                // refused.
                continue;
            }
            if (!s.at('}')) return false;
            ++s.p;
            break;
        }
    }
    s.skipSpace();
    // Only whitespace may follow the closing brace.
    return s.p == s.end;
}

}  // namespace kestrel::detail
