/*
 * Holds the one backend shared by the whole process, creating a silent one on first use, so a
 * request finds a backend even when none was installed. The recording half keeps a bounded log,
 * which Count searches by kind and clip name.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/GameObject.h"

namespace kestrel {

namespace {
std::shared_ptr<AudioBackend>& installed() {
    static std::shared_ptr<AudioBackend> b = std::make_shared<SilentAudioBackend>();
    return b;
}
}  // namespace

// The reference lasts only until the next Install, unless something else shares ownership of the
// backend.
AudioBackend& AudioBackend::current() {
    return *installed();
}

void AudioBackend::Install(std::shared_ptr<AudioBackend> backend) {
    installed() = backend ? std::move(backend) : std::make_shared<SilentAudioBackend>();
}

SilentAudioBackend* SilentAudioBackend::active() {
    return dynamic_cast<SilentAudioBackend*>(&AudioBackend::current());
}

int SilentAudioBackend::Count(AudioRequest request, const std::string& clip) const {
    int n = 0;
    for (auto& e : entries_) n += e.request == request && e.clip == clip;
    return n;
}

void SilentAudioBackend::record(AudioRequest r, AudioSource& s) {
    if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin());
    entries_.push_back({r, s.gameObject().name, s.clip ? s.clip->name : std::string()});
}

}  // namespace kestrel
