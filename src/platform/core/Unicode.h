#pragma once
/// Text as UTF-16 code units, for rules that count and classify characters the way the
/// player-facing rules are written: one unit per character of the basic plane, two for a
/// character beyond it (whose halves belong to no letter, number or punctuation class).
#include <string>

namespace kestrel::unicode {

/// UTF-8 to UTF-16; each malformed byte becomes one U+FFFD.
std::u16string ToUtf16(const std::string& utf8);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& utf16);

/// General category Ll.
bool IsLower(char16_t c);
/// General category Lu.
bool IsUpper(char16_t c);
/// General categories Pc, Pd, Ps, Pe, Pi, Pf and Po (not the symbols: "+", "$", "<" ...).
bool IsPunctuation(char16_t c);
/// General categories Nd, Nl and No.
bool IsNumber(char16_t c);
/// Space separators, line and paragraph separators, U+0009 to U+000D and U+0085.
bool IsWhiteSpace(char16_t c);

/// `s` without white space at either end.
std::u16string Trim(const std::u16string& s);
/// The same on UTF-8 text.
std::string Trim(const std::string& utf8);

}  // namespace kestrel::unicode
