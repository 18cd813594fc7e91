/*
 * Simulates and draws short-lived square particles around an object. Play starts a cycle with a
 * burst, Update moves and ages the particles and emits more, and Draw turns each into a fading
 * quad. A particle of age 0 has not been stepped yet and still follows the emitter: its stored
 * position is relative to emitOrigin_, so Update, emit, bounds and Draw all add freshShift to it.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace kestrel {

namespace {
// Particles are decoration: they draw from their own generator so that showing an effect
// never changes the game's random sequence.
std::uint32_t nextSeed() {
    static std::uint32_t seed = 0x9e3779b9u;
    seed = seed * 1664525u + 1013904223u;
    // Setting the low bit keeps the seed from being 0, a state the xorshift in random01 could
    // never leave.
    return seed | 1u;
}
}  // namespace

float ParticleSystem::random01() {
    if (rng_ == 0) rng_ = nextSeed();
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in 0..1 and never reaches 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Awake() {
    Renderer::Awake();
    // A copy starts from nothing, whatever the original was doing.
    particles_.clear();
    state_ = State::Stopped;
    if (main.playOnAwake) Play();
}

void ParticleSystem::Play() {
    if (state_ == State::Playing) return;
    if (state_ == State::Paused) {
        // Resuming keeps the cycle time and the carry and emits no new burst.
        state_ = State::Playing;
        return;
    }
    state_ = State::Playing;
    cycleTime_ = 0;
    emitCarry_ = 0;
    emit(emission.burstCount);
}

void ParticleSystem::Stop() {
    // Only emission ends; Update still moves and ages the living particles until they expire.
    state_ = State::Stopped;
}

void ParticleSystem::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

Vector2 ParticleSystem::freshShift() const {
    const Vector3 p = transform().position();
    return Vector2{p.x, p.y} - emitOrigin_;
}

void ParticleSystem::emit(int count) {
    Vector3 origin = transform().position();
    // Particles still waiting for their first step take up the emitter's new place first.
    const Vector2 shift = freshShift();
    for (auto& p : particles_)
        if (p.age == 0) p.position += shift;
    // Moved only after the shift above, or the waiting particles would be shifted by the same
    // distance again.
    emitOrigin_ = {origin.x, origin.y};
    // Room turns negative if maxParticles was lowered below the living count; the loop then adds
    // nothing.
    int room = std::max(main.maxParticles, 0) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        float a = random01() * 2.f * Mathf::PI;
        // Speeds between half and all of startSpeed give a filled burst, not a ring.
        float speed = main.startSpeed * (0.5f + 0.5f * random01());
        // The minimum lifetime keeps the division by lifetime in Draw away from zero.
        particles_.push_back({{origin.x, origin.y},
                              {std::cos(a) * speed, std::sin(a) * speed},
                              0.f,
                              std::max(main.startLifetime, 0.001f)});
    }
}

void ParticleSystem::Update() {
    if (state_ == State::Paused) return;
    float dt = Time::deltaTime;
    if (dt <= 0) return;
    float g = -9.81f * main.gravityModifier * dt;
    // Taken before emitOrigin_ is updated below, while it still holds the distance the emitter has
    // moved.
    const Vector2 shift = freshShift();
    for (auto& p : particles_) {
        // Must come before the age grows, since age 0 is what marks a particle as waiting.
        if (p.age == 0) p.position += shift;
        p.age += dt;
        p.velocity.y += g;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    {
        const Vector3 o = transform().position();
        emitOrigin_ = {o.x, o.y};
    }
    if (state_ != State::Playing) return;
    cycleTime_ += dt;
    if (emission.rateOverTime > 0) {
        // The fraction left over carries to the next frame: at 50 per second and steps of 0.016,
        // the carry reaches 0.8 and emits none, then 1.6 emits one and keeps 0.6.
        emitCarry_ += emission.rateOverTime * dt;
        int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n);
    }
    if (cycleTime_ >= main.duration) {
        if (main.loop) {
            cycleTime_ = 0;
            emit(emission.burstCount);
        } else if (particles_.empty()) {
            state_ = State::Stopped;
        }
    }
}

Bounds ParticleSystem::bounds() const {
    Vector3 p = transform().position();
    // With no particles the box has no size and sits at the emitter.
    if (particles_.empty()) return Bounds(p, Vector3{});
    Vector2 lo = particles_[0].position + (particles_[0].age == 0 ? freshShift() : Vector2{}),
            hi = lo;
    const Vector2 shift = freshShift();
    // Works on copies, so the shift never reaches the stored particles; Draw does the same.
    for (auto q : particles_) {
        if (q.age == 0) q.position += shift;
        lo = {std::min(lo.x, q.position.x), std::min(lo.y, q.position.y)};
        hi = {std::max(hi.x, q.position.x), std::max(hi.y, q.position.y)};
    }
    // Positions are particle centres, so the box grows by half a particle on each side.
    float h = main.startSize * 0.5f;
    return Bounds::MinMax({lo.x - h, lo.y - h, p.z}, {hi.x + h, hi.y + h, p.z});
}

void ParticleSystem::Draw(DrawList& out) const {
    if (particles_.empty()) return;
    float h = main.startSize * 0.5f;
    Color32 base = Color32::FromColor(main.startColor);
    // Without a texture all four corners share one coordinate.
    const Vector2 plain[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    const Vector2 pictured[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vector2* uvs = particleTexture ? pictured : plain;
    const Vector2 shift = freshShift();
    for (auto p : particles_) {
        if (p.age == 0) p.position += shift;
        Color32 c = base;
        float fade = 1.f - p.age / p.lifetime;
        // Alpha falls linearly with age: an opaque particle at 0.5 of a lifetime of 2 has fade
        // 0.75 and alpha 191.
        c.a = static_cast<std::uint8_t>(static_cast<float>(base.a) * std::clamp(fade, 0.f, 1.f));
        Vector2 q[4] = {out.WorldToRaster({p.position.x - h, p.position.y - h}),
                        out.WorldToRaster({p.position.x + h, p.position.y - h}),
                        out.WorldToRaster({p.position.x + h, p.position.y + h}),
                        out.WorldToRaster({p.position.x - h, p.position.y + h})};
        out.Quad(particleTexture, q, uvs, c);
    }
    out.frame().worldPrimitives += static_cast<int>(particles_.size());
}

}  // namespace kestrel
