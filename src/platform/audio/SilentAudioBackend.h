#pragma once
/// The audio backend without a device: plays nothing, records every request so tests
/// can check that a sound was played, stopped or paused.
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace kestrel {

class SilentAudioBackend : public AudioBackend {
  public:
    struct Entry {
        AudioRequest request;
        /// Name of the source's object.
        std::string object;
        /// Name of the source's clip ("" without one).
        std::string clip;
    };

    void Play(AudioSource& s) override { record(AudioRequest::Play, s); }
    void Stop(AudioSource& s) override { record(AudioRequest::Stop, s); }
    void Pause(AudioSource& s) override { record(AudioRequest::Pause, s); }
    void UnPause(AudioSource& s) override { record(AudioRequest::UnPause, s); }
    /// The sound plays on to its end: nothing to stop.
    void Release(AudioSource&) override {}

    /// Oldest first; the oldest are dropped beyond kMaxEntries.
    const std::vector<Entry>& requests() const { return entries_; }
    void Clear() { entries_.clear(); }
    /// How many requests of this kind named this clip.
    int Count(AudioRequest request, const std::string& clip) const;
    /// The installed backend when it is a silent one, else nullptr.
    static SilentAudioBackend* active();

    static constexpr std::size_t kMaxEntries = 10000;

  private:
    void record(AudioRequest r, AudioSource& s);
    std::vector<Entry> entries_;
};

}  // namespace kestrel
