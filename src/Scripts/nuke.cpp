/*
 * Runs a countdown from first contact to blast, switching sounds at both ends. OnCollisionEnter2D
 * raises the flag that Update waits for, and Update adds up game time until it passes 6. Explosion
 * then gathers the hits once and uses that list both for the achievement count and for the force.
 */
#include "Scripts/nuke.h"

#include "Scripts/Achivements.h"
#include "Scripts/AreaForce.h"
#include "Scripts/Effects.h"
#include "Scripts/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"

using namespace kestrel;

namespace {
constexpr AreaRow kNuke{.queryRadius = 50, .forceRadius = 500};
}

void nuke::Start() {
    mainForce = 50000;
    // With no tagged object, set stays empty; Update reports that at the detonation and leaves the
    // music off.
    if (GameObject* s = FindWithTag("settings")) set = s->GetComponent<Settings>();
}

void nuke::OnCollisionEnter2D(const Collision2D&) {
    explode = true;
    // The flag limits the sound change to the first contact, so later bumps do not restart the
    // alarm.
    if (playsound) {
        playsound = false;
        if (alarm) alarm->Play();
        if (music) music->Stop();
    }
}

void nuke::Update() {
    if (!explode) return;
    explodeTimer += Time::deltaTime;
    // Repeats every frame until removed, but only while game time runs (see Explode).
    if (explodeTimer > 6 && Time::deltaTime > 0) {
        if (!set)
            Effects::Missing(gameObject(), "nuke",
                             "set (Settings on the object tagged \"settings\")");
        if (set && set->MusicON && music) music->Play();
        if (alarm) alarm->Stop();
        if (boomsound) boomsound->Play();
        Explosion();
        Destroy(gameObject(), 0.1f);
    }
}

void nuke::Explosion() {
    // Queried before the effect is copied, so the copy is neither counted nor pushed.
    const AreaForce::Hits hits = AreaForce::Query(kNuke, gameObject());
    Effects::CopyTo(ExplosionParticle, gameObject(), "nuke", "ExplosionParticle");
    // Every collider counts here, before any filter: the nuke itself, "mouse" and the map too.
    if (static_cast<int>(hits.size()) >= kAchievementColliders && Prefs::GetInt("ach04", 0) == 0) {
        // Reached at exactly 500 colliders but not at 499, and only while the stored "ach04" value
        // is 0.
        GameObject* game = FindWithTag("game");
        Achivements* ach = game ? game->GetComponent<Achivements>() : nullptr;
        // Either a missing "game" object or a missing component ends in the report; the force is
        // applied in both cases.
        if (ach) {
            ach->ach04Got = 1;
            ach->BoomShagalaga();
        } else {
            Effects::Missing(gameObject(), "nuke", "Achivements on the object tagged \"game\"");
        }
    }
    AreaForce::Treat(kNuke, gameObject(), mainForce, force, hits);
}
