#pragma once
/// Blast: lit by its first contact, it throws the bodies within 5 units away 2 s of game
/// time later and is removed 0.1 s after that.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}

class Explode : public kestrel::Behaviour<Explode> {
  public:
    /// Fuse lit; set at every contact, never cleared.
    bool explode = false;
    /// Game time since the fuse was lit.
    float explodeTimer = 0;
    float mainForce = 0;
    float force = 0;
    /// Played at every detonation run when set.
    kestrel::Ref<kestrel::AudioSource> boomsound;
    /// Effect copied to the blast position at every detonation run (required).
    kestrel::Ref<kestrel::GameObject> ExplosionParticle;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
