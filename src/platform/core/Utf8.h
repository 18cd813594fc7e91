#pragma once
/// Checks and repairs of UTF-8 text that comes from outside: typed text, save names,
/// stored values. Strict decoding: no overlong forms, no surrogates, nothing above
/// U+10FFFF, no stray continuation bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel::utf8 {

/// Length in bytes of the well-formed code point that starts at `s[i]`, or 0 when the
/// bytes there are not one. `cp` receives the code point.
std::size_t DecodeAt(std::string_view s, std::size_t i, char32_t& cp);

/// True when every byte belongs to a well-formed code point.
bool IsValid(std::string_view s);

/// C0 controls (including NUL, tab and newline), DEL and the C1 controls U+0080..U+009F.
bool IsControl(char32_t cp);

/// True when the text is valid UTF-8 and holds no control character.
bool IsPlainText(std::string_view s);

/// The text with every byte that is not part of a well-formed code point dropped.
std::string DropInvalid(std::string_view s);

/// The text as it may go into one log line: invalid bytes and control characters are
/// written as \xNN (so a name cannot break a line or forge another), backslashes doubled.
std::string Printable(std::string_view s);

}  // namespace kestrel::utf8
