/*
 * Draws three random channels in Start and writes the reduced colour into the object's particle
 * system, or logs when there is none.
 */
#include "Scripts/FireWorkExplode.h"

#include "Scripts/Effects.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"

using namespace kestrel;

Color FireWorkExplode::BurstColour(int r, int g, int b) {
    // The integer division comes before the cast: 0 to 99 gives 0, 100 to 199 gives 1, 200 to 254
    // gives 2.
    return {static_cast<float>(r / 100), static_cast<float>(g / 100), static_cast<float>(b / 100),
            255.f};
}

void FireWorkExplode::Start() {
    const int r = Random::Range(0, 255);
    const int g = Random::Range(0, 255);
    const int b = Random::Range(0, 255);
    if (auto* ps = GetComponent<ParticleSystem>())
        ps->main.startColor = BurstColour(r, g, b);
    else
        Effects::Missing(gameObject(), "FireWorkExplode", "ParticleSystem");
}
