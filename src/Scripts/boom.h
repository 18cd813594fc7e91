#pragma once
/// TNT: its first contact plays the fuse sound; 3 s of game time later it throws the bodies
/// within 5 units away, hard, and is removed 0.1 s after that.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}

class boom : public kestrel::Behaviour<boom> {
  public:
    bool explode = false;
    float explodeTimer = 0;
    /// The first-contact fuse sound is still due.
    bool playsound = true;
    float mainForce = 0;
    float force = 0;
    /// Fuse sound (required).
    kestrel::Ref<kestrel::AudioSource> pss;
    /// Effect copied to the blast position at every detonation run (required).
    kestrel::Ref<kestrel::GameObject> ExplosionParticle;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
