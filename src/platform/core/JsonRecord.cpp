#include "platform/core/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kestrel::detail {

double ShortestFloat(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no infinities; a save never holds one
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace kestrel::detail
