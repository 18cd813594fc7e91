#pragma once
/// Large blast: lit by its first contact, 3 s of game time later it throws everything
/// within 70 units away and is removed 0.1 s after that. It leaves no effect behind.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}

class inflak : public kestrel::Behaviour<inflak> {
  public:
    bool explode = false;
    float explodeTimer = 0;
    float mainForce = 0;
    float force = 0;
    /// Played at every detonation run (required).
    kestrel::Ref<kestrel::AudioSource> boomsound;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
