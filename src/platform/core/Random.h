#pragma once
/// Seedable random numbers. Int ranges exclude the upper bound (Range(0, 2) gives 0 or
/// 1); float ranges include both ends.
#include <cstdint>

namespace kestrel {

class Random {
  public:
    static void InitState(std::uint32_t seed);
    /// min ≤ n < maxExclusive; min when the range is empty.
    static int Range(int min, int maxExclusive);
    /// min ≤ x ≤ max.
    static float Range(float min, float max);
    /// 0 ≤ x ≤ 1.
    static float value();
};

}  // namespace kestrel
