#pragma once
/// Black-hole bomb: from its first contact it sucks everything within 50 units toward
/// itself every frame (twice per frame after 1 s); 6 s of game time after lighting it
/// bursts outward once and is removed at once.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}
class Settings;

class BBB : public kestrel::Behaviour<BBB> {
  public:
    bool explode = false;
    float explodeTimer = 0;
    /// The first-contact sounds are still due.
    bool playsound = true;
    float mainForce = 0;
    float force = 0;
    /// Each used only when set.
    kestrel::Ref<kestrel::AudioSource> boomsound, music, alarm;
    /// The options on the object tagged "settings", found when the component starts;
    /// required at the burst (for the music option).
    kestrel::Ref<Settings> set;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Suck();
    void Explosion();
};
