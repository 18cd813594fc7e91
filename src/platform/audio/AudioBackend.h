#pragma once
/// Where AudioSource requests go. The default is a SilentAudioBackend, which plays nothing
/// and records every request; the front end installs a device backend when it opens an
/// audio device. Calls arrive on the main thread.
#include <memory>

namespace kestrel {

class AudioSource;

enum class AudioRequest { Play, Stop, Pause, UnPause };

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    /// Start the source's clip from its beginning (it may already be playing).
    virtual void Play(AudioSource& source) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void Pause(AudioSource& source) = 0;
    virtual void UnPause(AudioSource& source) = 0;
    /// The source's volume changed while it plays.
    virtual void SetVolume(AudioSource&, float) {}
    /// The source goes away: forget everything about it (after a Stop).
    virtual void Forget(AudioSource&) {}
    /// The source goes away while its sound plays, and the sound is to play on to its end:
    /// forget the source but let the sound finish. Backends that cannot stop it.
    virtual void Release(AudioSource& source) {
        Stop(source);
        Forget(source);
    }
    /// Once per frame, from the front end.
    virtual void Update() {}

    /// The installed backend.
    static AudioBackend& current();
    /// Installs `backend` (nullptr: back to a fresh silent backend).
    static void Install(std::shared_ptr<AudioBackend> backend);
};

}  // namespace kestrel
