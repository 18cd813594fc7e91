/*
 * Waits for a contact, counts game time in Update, then plays the sound, applies the force and
 * schedules the removal.
 */
#include "Scripts/inflak.h"

#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace kestrel;

namespace {
constexpr AreaRow kLargeBlast{.queryRadius = 70, .forceRadius = 70};
}

void inflak::Start() {
    mainForce = 40000;
}

void inflak::OnCollisionEnter2D(const Collision2D&) {
    // Only the flag is set, so later contacts neither restart nor shorten the countdown.
    explode = true;
}

void inflak::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // Repeats every frame until removed, but only while game time runs (see Explode).
    if (explodeTimer > 3 && Time::deltaTime > 0) {
        // A missing sound is reported, but the force and the removal below still go ahead.
        if (boomsound)
            boomsound->Play();
        else
            Effects::Missing(gameObject(), "inflak", "boomsound");
        Explosion();
        Destroy(gameObject(), 0.1f);
    }
}

void inflak::Explosion() {
    AreaForce::Run(kLargeBlast, gameObject(), mainForce, force);
}
