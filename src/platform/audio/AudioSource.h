#pragma once
/// Plays an AudioClip. Playback follows real time (pause and the time factor do not
/// change the pitch or the length of a sound). A non-looping source stops by itself at
/// the end of its clip.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace kestrel {

class AudioSource : public Behaviour<AudioSource> {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    /// 0..1.
    float volume = 1.f;
    /// Play as soon as the object is created (or copied). Sounds that should wait for an
    /// event must turn this off.
    bool playOnAwake = true;
    /// A non-looping sound still playing when its object goes away plays on to its end
    /// (the bang of a block that removes itself as it goes off); otherwise it stops.
    bool playOnAfterDestroy = false;

    /// From the start (also when already playing). Without a clip nothing plays (logged once).
    void Play();
    void Stop();
    void Pause();
    /// Resumes after Pause.
    void UnPause();
    /// Sets the volume (clamped to 0..1) and tells the backend.
    void SetVolume(float v);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Seconds into the clip.
    float time() const { return time_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class State { Stopped, Playing, Paused };
    State state_ = State::Stopped;
    float time_ = 0;
    bool warnedNoClip_ = false;
};

}  // namespace kestrel
