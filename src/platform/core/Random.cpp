/*
 * Draws from one Mersenne Twister engine shared by the process, so each draw moves on the sequence
 * the others see, and InitState restarts it for all.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace kestrel {

namespace {
std::mt19937& gen() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
    // Seed 0 takes the clock's count, so its sequence can't be repeated at will.
    if (seed == 0)
        seed =
            static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    gen().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen());
}

float Random::Range(float min, float max) {
    // Both ends can come up: scale a 32-bit draw by 1 / (2^32 - 1).
    double u = static_cast<double>(gen()()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

float Random::value() {
    return Range(0.f, 1.f);
}

}  // namespace kestrel
