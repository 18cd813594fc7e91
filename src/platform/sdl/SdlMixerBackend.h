#pragma once
/// Plays AudioSources through SDL_mixer, one mixer channel per playing source. Clips are
/// converted to the device's format once and kept while the clip lives.
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace kestrel {

class SdlMixerBackend : public AudioBackend {
  public:
    /// Opens the audio device; check `ok()`. The device closes with the backend.
    SdlMixerBackend();
    ~SdlMixerBackend() override;
    bool ok() const;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Pause(AudioSource& source) override;
    void UnPause(AudioSource& source) override;
    void SetVolume(AudioSource& source, float volume) override;
    void Forget(AudioSource& source) override;
    void Release(AudioSource& source) override;
    void Update() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
