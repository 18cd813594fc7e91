#pragma once
/// A sound: mono float PCM samples (-1..1) at 44,100 Hz, with procedural makers so the
/// game has sounds without any sound files.
#include <memory>
#include <string>
#include <vector>

namespace kestrel {

class AudioClip {
  public:
    static constexpr int kFrequency = 44100;

    std::string name;
    std::vector<float> samples;

    int frequency() const { return kFrequency; }
    int channels() const { return 1; }
    /// Seconds.
    float length() const { return static_cast<float>(samples.size()) / kFrequency; }

    /// Raw samples; values are clamped to -1..1.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples);
    /// A sine tone of `hz` for `seconds`, with short fades so it does not click.
    static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float seconds,
                                           float volume = 0.5f);
    /// White noise fading out exponentially: a bang, a hiss, an explosion.
    static std::shared_ptr<AudioClip> NoiseBurst(std::string name, float seconds,
                                                 float volume = 0.6f, unsigned seed = 1);
    /// A tone gliding from `fromHz` to `toHz`: alarms, whooshes, jingles.
    static std::shared_ptr<AudioClip> Sweep(std::string name, float fromHz, float toHz,
                                            float seconds, float volume = 0.5f);

    /// The loudest sample's magnitude (0 for an empty clip).
    float Peak() const;
    /// Scales the samples so that the loudest is `peak` (headroom below full scale, so
    /// that sounds playing together do not clip), then fades the last `fadeSeconds` out
    /// to silence so the sound does not stop dead.
    void Master(float peak, float fadeSeconds);

    /// Longest clip a maker produces (seconds); longer requests are clamped.
    static constexpr float kMaxSeconds = 60.f;
};

}  // namespace kestrel
