/*
 * A contact only raises a flag; Update then adds up game time and, once the sum passes 3, runs the
 * blast and schedules the removal. Start sets the force constant that the blast hands on.
 */
#include "Scripts/boom.h"

#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace kestrel;

namespace {
constexpr AreaRow kTnt{.queryRadius = 5, .forceRadius = 5};
}

void boom::Start() {
    mainForce = 350;
}

void boom::OnCollisionEnter2D(const Collision2D&) {
    explode = true;
    if (playsound) {
        playsound = false;
        if (pss)
            pss->Play();
        else
            Effects::Missing(gameObject(), "boom", "pss");
    }
}

void boom::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // Repeats every frame until removed, but only while game time runs (see Explode).
    if (explodeTimer > 3 && Time::deltaTime > 0) {
        Explosion();
        Destroy(gameObject(), 0.1f);
    }
}

void boom::Explosion() {
    // The hits are gathered before the effect is copied, so the copy cannot be among them; Treat
    // then works on this same list.
    const AreaForce::Hits hits = AreaForce::Query(kTnt, gameObject());
    Effects::CopyTo(ExplosionParticle, gameObject(), "boom", "ExplosionParticle");
    AreaForce::Treat(kTnt, gameObject(), mainForce, force, hits);
}
