/*
 * Builds clips sample by sample in memory. Each maker turns its length into a sample count,
 * computes a wave shaped by short edge fades, and passes the buffer to FromSamples, which brings
 * every value into range. Master is a separate later pass that changes a finished clip in place.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"

namespace kestrel {

namespace {
constexpr double kTwoPi = 6.283185307179586;

std::size_t sampleCount(const std::string& name, float seconds) {
    // The negated test also catches NaN, which `seconds <= 0` would let through to the integer
    // cast below.
    if (!(seconds > 0)) {
        Log::Warningf("AudioClip \"{}\": a length of {} s makes an empty clip", name, seconds);
        return 0;
    }
    if (seconds > AudioClip::kMaxSeconds) {
        Log::Warningf("AudioClip \"{}\": {} s is too long; clamped to {} s", name, seconds,
                      AudioClip::kMaxSeconds);
        seconds = AudioClip::kMaxSeconds;
    }
    return static_cast<std::size_t>(seconds * AudioClip::kFrequency);
}

// 5 ms fades at both ends.
float edgeFade(std::size_t i, std::size_t n) {
    // This is 220.5 samples. The nearer end decides the gain: i = 0 and i = n - 1 give 0, i = 110
    // gives about 0.5. Callers keep i below n, so n - 1 - i cannot wrap around.
    const float fade = 0.005f * AudioClip::kFrequency;
    float a = std::min(static_cast<float>(i), static_cast<float>(n - 1 - i));
    return a >= fade ? 1.f : a / fade;
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    // NaN is replaced first because clamp does not handle it.
    for (float& s : samples) s = std::isnan(s) ? 0.f : std::clamp(s, -1.f, 1.f);
    c->samples = std::move(samples);
    return c;
}

float AudioClip::Peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::fabs(s));
    return p;
}

void AudioClip::Master(float peak, float fadeSeconds) {
    const float now = Peak();
    // An empty or all-zero clip has no peak to scale by, and dividing by it would fill the samples
    // with NaN or infinity.
    if (now > 0) {
        const float gain = std::clamp(peak, 0.f, 1.f) / now;
        for (float& s : samples) s *= gain;
    }
    const std::size_t n = samples.size();
    const std::size_t fade =
        std::min(n, static_cast<std::size_t>(std::max(fadeSeconds, 0.f) * kFrequency));
    for (std::size_t k = 0; k < fade; ++k) {
        // The last sample is silent; the fade runs linearly back to the fade's start.
        const float g = static_cast<float>(k) / static_cast<float>(fade);
        samples[n - 1 - k] *= g;
    }
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float seconds,
                                           float volume) {
    std::size_t n = sampleCount(name, seconds);
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = volume * edgeFade(i, n) *
               static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(i) / kFrequency));
    return FromSamples(std::move(name), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::NoiseBurst(std::string name, float seconds, float volume,
                                                 unsigned seed) {
    std::size_t n = sampleCount(name, seconds);
    std::vector<float> s(n);
    // A xorshift generator started at 0 would stay at 0 for good, so seed 0 gives the same noise
    // as seed 1.
    std::uint32_t x = seed ? seed : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // The top 24 bits give 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 maps them to -1
        // up to just below 1.
        float white = static_cast<float>(x >> 8) / static_cast<float>(1u << 23) - 1.f;
        float t = static_cast<float>(i) / static_cast<float>(n);
        s[i] = volume * white * std::exp(-5.f * t) * edgeFade(i, n);
    }
    return FromSamples(std::move(name), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::Sweep(std::string name, float fromHz, float toHz,
                                            float seconds, float volume) {
    std::size_t n = sampleCount(name, seconds);
    std::vector<float> s(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        double hz = fromHz + (toHz - fromHz) * t;
        // The phase is summed step by step because the pitch changes. Multiplying the current
        // pitch by the elapsed time instead would make the glide overshoot toHz.
        phase += kTwoPi * hz / kFrequency;
        s[i] = volume * edgeFade(i, n) * static_cast<float>(std::sin(phase));
    }
    return FromSamples(std::move(name), std::move(s));
}

}  // namespace kestrel
