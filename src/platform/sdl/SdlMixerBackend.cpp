/*
 * Pairs audio sources with a fixed pool of mixer channels and caches every converted clip. Play
 * fetches the chunk from chunkFor, lets the mixer pick a free channel and records the pairing in
 * owner and channelOf; the other controls look it up through Impl::channel and do nothing to the
 * mixer when there is none. Update has to run regularly, as it notices finished channels and frees
 * the chunks of dead clips. Without a device, open stays false and Play and Update return at once.
 */
#include "platform/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace kestrel {

namespace {
constexpr int kChannels = 32;
}

struct SdlMixerBackend::Impl {
    struct Converted {
        // Weak, so the cache does not keep a clip alive. Expiry also exposes an entry whose
        // address has been reused by a new clip.
        std::weak_ptr<AudioClip> clip;
        // Mix_QuickLoad_RAW does not copy, so these samples must last as long as the chunk that
        // points into them.
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    bool open = false;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    std::unordered_map<const AudioClip*, Converted> chunks;
    std::unordered_map<const AudioSource*, int> channelOf;
    std::vector<const AudioSource*> owner = std::vector<const AudioSource*>(kChannels, nullptr);
    bool warnedBusy = false;

    Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end() && !it->second.clip.expired()) return it->second.chunk;
        // The old clip at this address is dead, so its chunk is released before the new clip's
        // entry replaces it.
        if (it != chunks.end()) release(it->second);
        if (clip->samples.empty()) return nullptr;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, AudioClip::kFrequency, format,
                              static_cast<Uint8>(channels), freq) < 0) {
            Log::Errorf("Cannot convert the clip \"{}\" for the audio device: {}", clip->name,
                        SDL_GetError());
            return nullptr;
        }
        Converted c;
        c.clip = clip;
        std::size_t inBytes = clip->samples.size() * sizeof(float);
        cvt.len = static_cast<int>(inBytes);
        // SDL converts in place, so the buffer must hold the largest intermediate stage: 1000
        // samples are 4000 bytes, and a len_mult of 2 makes it 8000.
        c.bytes.resize(inBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::copy_n(reinterpret_cast<const Uint8*>(clip->samples.data()), inBytes, c.bytes.data());
        cvt.buf = c.bytes.data();
        if (SDL_ConvertAudio(&cvt) != 0) {
            Log::Errorf("Cannot convert the clip \"{}\": {}", clip->name, SDL_GetError());
            return nullptr;
        }
        // Trimming comes before the chunk is made, because the chunk takes this pointer and length
        // as they are.
        c.bytes.resize(static_cast<std::size_t>(cvt.len_cvt));
        c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
        if (!c.chunk) return nullptr;
        Mix_Chunk* out = c.chunk;
        // Moving the vector hands over its heap buffer unchanged, so the chunk's pointer stays
        // valid.
        chunks[clip.get()] = std::move(c);
        return out;
    }

    void release(Converted& c) {
        // A chunk may only go once no channel plays it.
        for (int ch = 0; ch < kChannels; ++ch)
            if (Mix_GetChunk(ch) == c.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(c.chunk);
        c.chunk = nullptr;
    }

    // Returns -1 unless the channel recorded for the source still names it as owner.
    int channel(const AudioSource& s) const {
        auto it = channelOf.find(&s);
        if (it == channelOf.end() || owner[static_cast<std::size_t>(it->second)] != &s) return -1;
        return it->second;
    }
};

SdlMixerBackend::SdlMixerBackend() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warningf("No audio: {}", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(AudioClip::kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warningf("No audio device could be opened ({}); the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // The device may differ from what was requested, so chunkFor converts to the format read back
    // here.
    Mix_QuerySpec(&impl_->freq, &impl_->format, &impl_->channels);
    impl_->open = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : impl_->chunks) Mix_FreeChunk(c.chunk);
    impl_->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerBackend::ok() const {
    return impl_->open;
}

void SdlMixerBackend::Play(AudioSource& s) {
    if (!impl_->open || !s.clip) return;
    // The chunk is fetched before the old channel is halted, so a clip that cannot be converted
    // leaves the source's current sound playing.
    Mix_Chunk* chunk = impl_->chunkFor(s.clip);
    if (!chunk) return;
    if (int ch = impl_->channel(s); ch >= 0) Mix_HaltChannel(ch);
    int ch = Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        if (!impl_->warnedBusy)
            Log::Warning("All audio channels are busy; some sounds are skipped");
        impl_->warnedBusy = true;
        return;
    }
    // The previous owner's sound has ended, but Update has not cleared it yet. Erasing comes
    // before the insert below, or a source replaying on its own old channel would lose its new
    // entry.
    if (const AudioSource* prev = impl_->owner[static_cast<std::size_t>(ch)])
        impl_->channelOf.erase(prev);
    impl_->owner[static_cast<std::size_t>(ch)] = &s;
    impl_->channelOf[&s] = ch;
    // A channel keeps the volume of its last user, so it is set on each play. A volume of 0.5
    // gives 64 of 128.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(s.volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::Stop(AudioSource& s) {
    if (int ch = impl_->channel(s); ch >= 0) {
        Mix_HaltChannel(ch);
        impl_->owner[static_cast<std::size_t>(ch)] = nullptr;
        impl_->channelOf.erase(&s);
    }
}

void SdlMixerBackend::Pause(AudioSource& s) {
    if (int ch = impl_->channel(s); ch >= 0) Mix_Pause(ch);
}

void SdlMixerBackend::UnPause(AudioSource& s) {
    if (int ch = impl_->channel(s); ch >= 0) Mix_Resume(ch);
}

void SdlMixerBackend::SetVolume(AudioSource& s, float v) {
    if (int ch = impl_->channel(s); ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::Forget(AudioSource& s) {
    Stop(s);
    impl_->channelOf.erase(&s);
}

// A looping sound released this way runs until its clip dies and Update halts the channel.
void SdlMixerBackend::Release(AudioSource& s) {
    // The channel plays on with no owner; its chunk stays while the clip lives.
    if (int ch = impl_->channel(s); ch >= 0) impl_->owner[static_cast<std::size_t>(ch)] = nullptr;
    impl_->channelOf.erase(&s);
}

void SdlMixerBackend::Update() {
    if (!impl_->open) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        const AudioSource* s = impl_->owner[static_cast<std::size_t>(ch)];
        // Mix_Playing counts paused channels as playing, so a paused source keeps its channel.
        if (s && !Mix_Playing(ch)) {
            impl_->owner[static_cast<std::size_t>(ch)] = nullptr;
            impl_->channelOf.erase(s);
        }
    }
    for (auto it = impl_->chunks.begin(); it != impl_->chunks.end();) {
        if (it->second.clip.expired()) {
            impl_->release(it->second);
            it = impl_->chunks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace kestrel
