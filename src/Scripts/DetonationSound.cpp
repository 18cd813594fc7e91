#include "Scripts/DetonationSound.h"

#include <unordered_map>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace kestrel;

void DetonationSound::Start() {
    if (!sound || !sound->clip) return;
    // Keyed by clip: every copy of one effect shares its template's clip.
    static std::unordered_map<const AudioClip*, double> lastStart;
    const double now = Time::unscaledTime;
    auto it = lastStart.find(sound->clip.get());
    if (it != lastStart.end() && now >= it->second && now - it->second < holdOff) return;
    lastStart[sound->clip.get()] = now;
    sound->Play();
}
