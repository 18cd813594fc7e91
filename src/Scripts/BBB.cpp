#include "Scripts/BBB.h"

#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "Scripts/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace kestrel;

namespace {
float suction(float f, const GameObject&) {
    return f / -50.f;
}
constexpr AreaRow kSuck{.queryRadius = 50, .forceRadius = 1000, .shape = suction};
constexpr AreaRow kBurst{.queryRadius = 50, .forceRadius = 1000};
}  // namespace

void BBB::Start() {
    mainForce = 20000;
    if (GameObject* s = FindWithTag("settings")) set = s->GetComponent<Settings>();
}

void BBB::OnCollisionEnter2D(const Collision2D&) {
    explode = true;
    if (playsound) {
        playsound = false;
        if (alarm) alarm->Play();
        if (music) music->Stop();
    }
}

void BBB::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // Forces added while paused would all land in the first step after the pause, so the
    // suction, like every detonation, only runs in frames in which game time advanced.
    if (!(Time::deltaTime > 0)) return;
    Suck();
    if (explodeTimer > 1) Suck();
    if (explodeTimer > 6) {
        if (!set)
            Effects::Missing(gameObject(), "BBB",
                             "set (Settings on the object tagged \"settings\")");
        if (set && set->MusicON && music) music->Play();
        if (alarm) alarm->Stop();
        if (boomsound) boomsound->Play();
        Explosion();
        Destroy(gameObject());
    }
}

void BBB::Suck() {
    AreaForce::Run(kSuck, gameObject(), mainForce, force);
}

void BBB::Explosion() {
    AreaForce::Run(kBurst, gameObject(), mainForce, force);
}
