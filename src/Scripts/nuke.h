#pragma once
/// Nuke: its first contact sounds the alarm and stops the music; 6 s of game time later it
/// throws everything within 50 units away, plays the music (when the option is on) and is
/// removed 0.1 s after that. A blast whose circle holds 500 colliders or more earns the
/// "Boom Shagalaga!" achievement once.
#include "platform/core/Engine.h"

namespace kestrel {
class AudioSource;
}
class Settings;

class nuke : public kestrel::Behaviour<nuke> {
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
    /// required at the detonation (for the music option).
    kestrel::Ref<Settings> set;
    /// Effect copied to the blast position at every detonation run (required).
    kestrel::Ref<kestrel::GameObject> ExplosionParticle;

    /// Colliders in the blast circle that earn the achievement.
    static constexpr int kAchievementColliders = 500;

    void Start() override;
    void Update() override;
    void OnCollisionEnter2D(const kestrel::Collision2D& collision) override;

  private:
    void Explosion();
};
