/*
 * Runs a ParticleSystem inside a headless game and checks its particle count and play state as
 * frames go by. Adding the component starts it, after which the game steps forward and the count
 * is read again. The second test also builds a render frame, linking live particles to drawn
 * vertices.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "support/Harness.h"

namespace kestrel {
namespace {

TEST(ParticleSystem, BurstLivesItsLifetimeThenStops) {
    testing::Game game;
    GameObject& o = game.scene().CreateGameObject("effect");
    auto& ps = o.AddComponent<ParticleSystem>();  // plays on awake
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), ps.emission.burstCount);
    game.StepSeconds(0.5f);
    EXPECT_EQ(ps.particleCount(), ps.emission.burstCount);
    EXPECT_TRUE(ps.isPlaying());
    // The steps add up to 1.1 s, so the default lifetime must end between 0.5 s and 1.1 s.
    game.StepSeconds(0.6f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());
}

TEST(ParticleSystem, StopPauseAndStartColour) {
    testing::Game game;
    Scene& s = game.scene();
    GameObject& cam = s.CreateGameObject("cam");
    cam.AddComponent<Camera>();
    GameObject& o = s.CreateGameObject("trail");
    auto& ps = o.AddComponent<ParticleSystem>();
    // The component began playing when it was added, so its first burst is dropped before the
    // settings change.
    ps.Stop();
    ps.Clear();
    ps.main.playOnAwake = false;
    ps.main.loop = true;
    ps.emission.burstCount = 5;
    ps.emission.rateOverTime = 60;
    ps.main.startColor = Color(255, 0, 128, 255);  // unscaled floats: clamped when drawn
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 5);
    game.Step(10);
    // Burst of 5 plus about 10 streamed gives roughly 15; the bound leaves slack.
    int streaming = ps.particleCount();
    EXPECT_GT(streaming, 12);  // about one per frame at 60/s

    ps.Pause();
    EXPECT_FALSE(ps.isPlaying());
    game.Step(120);
    EXPECT_EQ(ps.particleCount(), streaming);  // frozen

    RenderFrame f = BuildFrame(s);
    ASSERT_EQ(f.batchCount(), 1);
    const auto& b = std::get<GeometryBatch>(f.items[0]);
    EXPECT_EQ(b.vertices.size(), static_cast<std::size_t>(streaming) * 4);
    // Red 255 and blue 128 both clamp to 255.
    EXPECT_EQ(b.vertices[0].r, 255);
    EXPECT_EQ(b.vertices[0].g, 0);
    EXPECT_EQ(b.vertices[0].b, 255);

    ps.Play();  // resumes
    ps.Stop();
    game.StepSeconds(1.2f);
    EXPECT_EQ(ps.particleCount(), 0);

    // Game time drives it: paused game, frozen particles.
    ps.Play();
    int n = ps.particleCount();
    // The scale is static, so it is set back to 1 below.
    Time::timeScale = 0;
    game.Step(30);
    EXPECT_EQ(ps.particleCount(), n);
    Time::timeScale = 1;
}

}  // namespace
}  // namespace kestrel
