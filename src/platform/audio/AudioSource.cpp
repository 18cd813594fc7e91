/*
 * Keeps a playback state and clock of its own beside the backend. The control calls change that
 * state and forward the request, while Update advances the clock in real time and finds the clip's
 * end itself. So isPlaying gives an answer even with a backend that plays nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kestrel {

void AudioSource::Awake() {
    // A copy of a playing source carries its state and time along, so both are reset before it may
    // start.
    state_ = State::Stopped;
    time_ = 0;
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    if (!clip) {
        if (!warnedNoClip_)
            Log::Warningf("AudioSource on \"{}\" was asked to play without a clip; set its clip",
                          gameObject().name);
        warnedNoClip_ = true;
        return;
    }
    state_ = State::Playing;
    time_ = 0;
    AudioBackend::current().Play(*this);
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    time_ = 0;
    AudioBackend::current().Stop(*this);
}

void AudioSource::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
    AudioBackend::current().Pause(*this);
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) state_ = State::Playing;
    AudioBackend::current().UnPause(*this);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.f, 1.f);
    AudioBackend::current().SetVolume(*this, volume);
}

void AudioSource::Update() {
    if (state_ != State::Playing || !clip) return;
    time_ += Time::unscaledDeltaTime;
    float len = clip->length();
    if (time_ < len) return;
    // Whole lengths are taken off at once: 5 s into a 2 s loop becomes 1 s. A looping clip of
    // length 0 stops instead of dividing by zero.
    if (loop && len > 0)
        time_ -= len * static_cast<float>(static_cast<int>(time_ / len));
    else
        state_ = State::Stopped;
}

void AudioSource::OnDestroy() {
    // Looping sounds are excluded because they have no end to play on to.
    if (state_ == State::Playing && playOnAfterDestroy && !loop) {
        AudioBackend::current().Release(*this);
        state_ = State::Stopped;
        return;
    }
    if (state_ != State::Stopped) AudioBackend::current().Stop(*this);
    state_ = State::Stopped;
    AudioBackend::current().Forget(*this);
}

}  // namespace kestrel
