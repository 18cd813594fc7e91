#pragma once
/// Sorted, non-overlapping ranges of UTF-16 code units per general-category group.
#include <cstddef>
#include <cstdint>

namespace kestrel::unicode_tables {

struct Range {
    std::uint16_t first;
    std::uint16_t last;
};

extern const Range kLower[];
extern const std::size_t kLowerCount;
extern const Range kUpper[];
extern const std::size_t kUpperCount;
extern const Range kPunctuation[];
extern const std::size_t kPunctuationCount;
extern const Range kNumber[];
extern const std::size_t kNumberCount;

}  // namespace kestrel::unicode_tables
