#include "Scripts/Explode.h"

#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

using namespace kestrel;

namespace {
constexpr AreaRow kBlast{.queryRadius = 5, .forceRadius = 5};
}

void Explode::Start() {
    mainForce = 50;
}

void Explode::OnCollisionEnter2D(const Collision2D&) {
    explode = true;
}

void Explode::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // The run repeats every frame until the removal comes due; a frame in which game time
    // stood still (paused) repeats nothing, so a pause cannot pile up effects and forces.
    if (explodeTimer > 2 && Time::deltaTime > 0) {
        if (boomsound) boomsound->Play();
        Explosion();
        Destroy(gameObject(), 0.1f);
    }
}

void Explode::Explosion() {
    const AreaForce::Hits hits = AreaForce::Query(kBlast, gameObject());
    Effects::CopyTo(ExplosionParticle, gameObject(), "Explode", "ExplosionParticle");
    AreaForce::Treat(kBlast, gameObject(), mainForce, force, hits);
}
