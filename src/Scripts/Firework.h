#pragma once
/// Firework rocket: its first contact lights the fuse and the trail; between 1 and 2 s
/// later it gives itself one push along its nose (its first child); 5 s after lighting it
/// bursts like a blast, leaves a coloured burst and is removed 0.1 s later.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}

class Firework : public kestrel::Behaviour<Firework> {
  public:
    bool explode = false;
    float explodeTimer = 0;
    float mainForce = 0;
    float force = 0;
    /// Played at every burst run when set.
    kestrel::Ref<kestrel::AudioSource> boomsound;
    /// Played with the push (required).
    kestrel::Ref<kestrel::AudioSource> flysound;
    /// The push has been given.
    bool flyornot = false;
    /// Burst effect copied to the rocket at every burst run (required).
    kestrel::Ref<kestrel::GameObject> fireworkExplosion;

    /// Force of the push along the nose.
    static constexpr float kPush = 5200;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
