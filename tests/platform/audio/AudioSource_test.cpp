/*
 * Checks which requests an audio source sends to its backend, how long it counts as playing, and
 * what samples the clip makers produce. The fixture puts the silent backend in place before each
 * test and reads its request log, while its Game supplies the scene and moves time on. The clip
 * test needs neither and runs without the fixture.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Time.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installing null must leave the silent backend active, as the assertion below demands.
        // The tests count requests from zero, so the log has to start empty each time.
        AudioBackend::Install(nullptr);
        silent = SilentAudioBackend::active();
        ASSERT_NE(silent, nullptr);
    }
    testing::Game game;
    SilentAudioBackend* silent = nullptr;
};

TEST_F(Audio, TheSilentBackendRecordsEveryRequestWithObjectAndClip) {
    GameObject& o = game.scene().CreateGameObject("nuke(Clone)");
    auto& src = o.AddComponent<AudioSource>();
    // Switched off so that only the four explicit calls below can add to the log.
    src.playOnAwake = false;
    src.clip = AudioClip::Sweep("alarm", 400, 900, 2.f);
    src.Play();
    src.Pause();
    src.UnPause();
    src.Stop();
    const auto& r = silent->requests();
    ASSERT_EQ(r.size(), 4u);
    const AudioRequest kinds[] = {AudioRequest::Play, AudioRequest::Pause, AudioRequest::UnPause,
                                  AudioRequest::Stop};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].request, kinds[i]);
        EXPECT_EQ(r[i].object, "nuke(Clone)");
        EXPECT_EQ(r[i].clip, "alarm");
    }
    EXPECT_EQ(silent->Count(AudioRequest::Play, "alarm"), 1);
}

TEST_F(Audio, PlayingEndsWithTheClipUnlessLoopedAndPauseHolds) {
    GameObject& o = game.scene().CreateGameObject("speaker");
    auto& once = o.AddComponent<AudioSource>();
    once.playOnAwake = false;
    once.clip = AudioClip::Tone("beep", 880, 0.25f);
    auto& looped = o.AddComponent<AudioSource>();
    looped.playOnAwake = false;
    looped.loop = true;
    looped.clip = AudioClip::NoiseBurst("hiss", 0.1f);
    once.Play();
    looped.Play();
    EXPECT_TRUE(once.isPlaying());
    // The beep lasts 0.25 s. It plays 0.1 s here, holds for the paused second, then plays 0.2 s
    // more, which makes 0.3 s and ends it.
    game.StepSeconds(0.1f);
    once.Pause();
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(once.isPaused());
    game.StepSeconds(1.f);  // paused time does not count
    once.UnPause();
    EXPECT_TRUE(once.isPlaying());
    // Real time drives playback, also while the game is paused.
    Time::timeScale = 0;
    game.StepSeconds(0.2f);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looped.isPlaying());
    // time() is the position within the clip, so it wraps at 0.1 s although the loop has run for
    // 1.3 s.
    EXPECT_LT(looped.time(), 0.1f);
}

TEST_F(Audio, PlayOnAwakePlaysCopiesAndAMissingClipIsLoggedOnce) {
    Scene& s = game.scene();
    GameObject& tmpl = s.CreateTemplate("Explosion");
    auto& src = tmpl.AddComponent<AudioSource>();
    src.clip = AudioClip::NoiseBurst("boom", 0.5f);
    EXPECT_EQ(silent->requests().size(), 0u);  // templates stay silent
    // The copy sends its Play request during Instantiate itself, since no frame is stepped before
    // the count.
    s.Instantiate(tmpl);
    EXPECT_EQ(silent->Count(AudioRequest::Play, "boom"), 1);

    GameObject& mute = s.CreateGameObject("mute");
    auto& none = mute.AddComponent<AudioSource>();
    // Cleared so that the entry count covers only the two Play calls, the second of which must
    // stay quiet.
    Log::Clear();
    none.Play();
    none.Play();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_EQ(Log::Entries().size(), 1u);
    EXPECT_TRUE(Log::Contains("set its clip"));
}

TEST(AudioClip, MakersProduceMonoSamplesOfTheRequestedLength) {
    auto t = AudioClip::Tone("t", 440, 0.5f);
    // Sample count is seconds times 44100: 0.5 s gives 22050, and below 0.1 s gives 4410 and 0.2 s
    // gives 8820.
    EXPECT_EQ(t->samples.size(), 22050u);
    EXPECT_FLOAT_EQ(t->length(), 0.5f);
    EXPECT_EQ(t->frequency(), 44100);
    EXPECT_EQ(t->channels(), 1);
    float peak = 0;
    for (float v : t->samples) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
    EXPECT_EQ(AudioClip::NoiseBurst("n", 0.1f)->samples.size(), 4410u);
    EXPECT_EQ(AudioClip::Sweep("s", 100, 200, 0.2f)->samples.size(), 8820u);
    // A negative length gives an empty clip, and a sample of 2 is cut to 1, the top of the range.
    EXPECT_TRUE(AudioClip::Tone("bad", 440, -1)->samples.empty());
    EXPECT_FLOAT_EQ(AudioClip::FromSamples("c", {2.f, -3.f})->samples[0], 1.f);
}

}  // namespace
}  // namespace kestrel
