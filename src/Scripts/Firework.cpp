/*
 * Runs the rocket as a timer: a contact sets explode, and Update then adds up game time and acts
 * on two thresholds. flyornot limits the push to one frame, while the burst branch repeats until
 * the delayed destruction comes due.
 */
#include "Scripts/Firework.h"

#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

using namespace kestrel;

namespace {
constexpr AreaRow kBurst{.queryRadius = 5, .forceRadius = 5};
}

void Firework::Start() {
    mainForce = 50;
    if (auto* trail = GetComponent<ParticleSystem>())
        trail->Stop();
    else
        Effects::Missing(gameObject(), "Firework", "ParticleSystem (its trail)");
}

void Firework::OnCollisionEnter2D(const Collision2D&) {
    // Later contacts set the flag again but leave explodeTimer alone, so the fuse does not
    // restart.
    explode = true;
    if (auto* trail = GetComponent<ParticleSystem>()) trail->Play();
}

void Firework::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // The push falls in the first frame whose timer lies strictly between 1 and 2.
    if (explodeTimer < 2 && explodeTimer > 1 && !flyornot) {
        if (flysound)
            flysound->Play();
        else
            Effects::Missing(gameObject(), "Firework", "flysound");
        // Set before the nose is looked up, so a rocket without children does not try again in the
        // next frame.
        flyornot = true;
        if (gameObject().childCount() == 0) {
            Effects::Missing(gameObject(), "Firework", "first child (the nose)");
            return;
        }
        const Vector3 p = transform().position();
        const Vector3 nose = gameObject().GetChild(0)->transform().position();
        // Normalising makes the push the same size whatever the nose's distance: an offset of (0,
        // 0.5) becomes (0, 1) and the force (0, 5200).
        const Vector2 dir = Vector2{nose.x - p.x, nose.y - p.y}.normalized();
        if (auto* rb = GetComponent<Rigidbody2D>()) rb->AddForce(dir * kPush, ForceMode2D::Force);
    } else if (explodeTimer > 5 && Time::deltaTime > 0) {
        // Repeats every frame until removed, but only while game time runs (see Explode).
        if (boomsound) boomsound->Play();
        Explosion();
        Effects::CopyTo(fireworkExplosion, gameObject(), "Firework", "fireworkExplosion");
        Destroy(gameObject(), 0.1f);
    }
}

void Firework::Explosion() {
    AreaForce::Run(kBurst, gameObject(), mainForce, force);
}
