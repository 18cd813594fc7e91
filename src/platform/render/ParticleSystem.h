#pragma once
/// A short burst (and optionally a steady stream) of coloured particles: emitted at the
/// object's position in random directions, moving in world space, fading over their
/// lifetime and drawn as small squares (or as `particleTexture`). Simulated in Update with the
/// game's frame time, so it stands still while the game is paused.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace kestrel {

class Texture;

class ParticleSystem : public Renderer {
  public:
    struct MainModule {
        /// Seconds one cycle lasts; a non-looping system stops emitting after it.
        float duration = 1.f;
        bool loop = false;
        float startLifetime = 1.f;
        /// World units per second.
        float startSpeed = 3.f;
        /// Side of a particle's square in world units.
        float startSize = 0.08f;
        /// Channels are clamped to 0..1 when drawn.
        Color startColor = Color::white();
        /// Multiplies a downward acceleration of 9.81 units/s².
        float gravityModifier = 0.f;
        int maxParticles = 500;
        bool playOnAwake = true;
    };
    struct EmissionModule {
        /// Particles emitted at once when the system starts playing.
        int burstCount = 30;
        /// Particles per second while playing.
        float rateOverTime = 0.f;
    };

    MainModule main;
    EmissionModule emission;
    /// When set, each particle is this picture stretched over its square (a soft round
    /// glow makes a flash); otherwise a plain square.
    std::shared_ptr<const Texture> particleTexture;

    /// Starts (or resumes after Pause). Playing again while playing changes nothing.
    void Play();
    /// Stops emitting; particles already out live to the end of their lifetime.
    void Stop();
    /// Freezes the particles where they are until Play.
    void Pause();
    /// Removes every particle at once.
    void Clear() { particles_.clear(); }

    /// Emitting (or waiting for its particles to die at the end of a non-looping cycle).
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Not playing and no particle left.
    bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    Bounds bounds() const override;
    void Draw(DrawList& out) const override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<ParticleSystem>(*this);
    }

  private:
    enum class State { Stopped, Playing, Paused };
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime;
    };
    void emit(int count);
    float random01();
    /// How far the emitter moved since its last emission: particles not yet simulated go
    /// with it, so an effect that is copied and then moved in one step bursts where it is.
    Vector2 freshShift() const;

    std::vector<Particle> particles_;
    State state_ = State::Stopped;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    Vector2 emitOrigin_{};
    std::uint32_t rng_ = 0;
};

}  // namespace kestrel
