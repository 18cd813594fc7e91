// What a player sees and hears when something goes off: a flash as wide as the blast's
// reach and particles flying out from where the block was, a bang for each detonation
// (TNT's after its hiss), and sounds that stay below full scale and fade out at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Explode.h"
#include "Scripts/boom.h"
#include "Scripts/nuke.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/render/ParticleSystem.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;

namespace {

int plays(const std::string& clip) {
    auto* a = SilentAudioBackend::active();
    return a ? a->Count(AudioRequest::Play, clip) : -1;
}
int stops(const std::string& clip) {
    auto* a = SilentAudioBackend::active();
    return a ? a->Count(AudioRequest::Stop, clip) : -1;
}

/// Steps until an object of this name exists (at most `seconds`); the frames it took.
[[maybe_unused]] GameObject* waitFor(kestrel::testing::SandboxWorld& g, const std::string& name,
                                     float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (GameObject* o = g.scene().Find(name)) return o;
        g.Step();
    }
    return g.scene().Find(name);
}

}  // namespace

TEST(DetonationEffects, ABlastFlashesAsWideAsItsReachAndThrowsParticlesFromWhereItWas) {
    kestrel::testing::SandboxWorld g;
    g.Select("change10Blast");
    g.PlaceAt(g.Spot(1, 0));
    ASSERT_EQ(g.Tagged("block").size(), 1u);
    GameObject* blast = g.Tagged("block")[0];
    Vector3 where{};
    GameObject* fx = nullptr;
    for (int i = 0; i < 400 && !fx; ++i) {
        where = blast->transform().position();
        g.Step();
        fx = g.scene().Find("ExplosionParticle(Clone)");
    }
    ASSERT_NE(fx, nullptr) << "the blast never went off";
    auto* flash = fx->childCount() > 0 ? fx->GetChild(0)->GetComponent<ParticleSystem>() : nullptr;
    ASSERT_NE(flash, nullptr) << "the effect has no flash";
    // The reach of a blast is 5 units: the flash spans it, brief and bright.
    EXPECT_FLOAT_EQ(flash->main.startSize, 10.f);
    EXPECT_LE(flash->main.startLifetime, 0.5f);
    EXPECT_GE(flash->particleCount(), 1);
    // The burst comes from the blast's place (it was moved there after being copied).
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    Bounds start = ps->bounds();
    EXPECT_NEAR(start.center.x, where.x, 0.6f);
    EXPECT_NEAR(start.center.y, where.y, 0.6f);
    g.StepSeconds(0.6f);
    Bounds later = ps->bounds();
    // Half a second on, the particles have spread to about the reach on both sides.
    EXPECT_GE(later.size().x, 5.f);
    EXPECT_LE(later.size().x, 11.f);
    EXPECT_GE(ps->particleCount(), 100);
}

TEST(DetonationEffects, TntBangsOnceAfterItsHissAndEveryBangPlaysOnAfterItsBlockGoes) {
    kestrel::testing::SandboxWorld g;
    ASSERT_NE(SilentAudioBackend::active(), nullptr);
    g.Select("change11tnt");
    g.PlaceAt(g.Spot(-1, 0));
    g.Select("change10Blast");
    g.PlaceAt(g.Spot(3, 0));
    // TNT lights its fuse at the first contact with the ground: the hiss, no bang yet.
    for (int i = 0; i < 120 && plays("fuse") == 0; ++i) g.Step();
    ASSERT_EQ(plays("fuse"), 1);
    EXPECT_EQ(plays("tnt blast"), 0);
    g.StepSeconds(2.8f);
    EXPECT_EQ(plays("tnt blast"), 0) << "the bang came before the 3 s fuse ran out";
    g.StepSeconds(1.f);
    // One bang, though the detonation repeats for every frame until the block is gone.
    EXPECT_EQ(plays("tnt blast"), 1);
    EXPECT_GE(plays("blast"), 1);
    EXPECT_EQ(g.Tagged("block").size(), 0u);
    // The blocks are gone; their bangs were not cut off with them.
    EXPECT_EQ(stops("blast"), 0);
    EXPECT_EQ(stops("tnt blast"), 0);
}

TEST(DetonationEffects, EverySoundOfTheWorldStaysBelowFullScaleAndFadesOutAtItsEnd) {
    kestrel::testing::SandboxGame g;
    std::vector<const AudioSource*> sources;
    for (const auto& t : g.world().blocks)
        if (t)
            for (auto* s : t->GetComponents<AudioSource>()) sources.push_back(s);
    for (const char* name : {"ExplosionParticle", "TntExplosion", "NukeParticle", "Music"})
        if (GameObject* o = g.scene().Find(name))
            for (auto* s : o->GetComponents<AudioSource>()) sources.push_back(s);
    // The templates of the effects are not found by name: reach TNT's through its block.
    if (auto* b = g.world().blocks[11]->GetComponent<boom>())
        if (b->ExplosionParticle)
            for (auto* s : b->ExplosionParticle->GetComponents<AudioSource>()) sources.push_back(s);
    std::vector<std::string> names;
    for (const AudioSource* s : sources) {
        if (!s->clip) continue;
        const AudioClip& c = *s->clip;
        names.push_back(c.name);
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.samples.size(), 441u);
        float peak = 0;
        for (float v : c.samples) peak = std::max(peak, std::fabs(v));
        // Headroom: two sounds at once still stay below full scale.
        EXPECT_LE(peak * s->volume, 0.6f);
        EXPECT_GE(peak, 0.05f) << "too quiet to hear";
        // The last millisecond is all but silent: the sound fades, it does not stop dead.
        float tail = 0;
        for (std::size_t i = c.samples.size() - 44; i < c.samples.size(); ++i)
            tail = std::max(tail, std::fabs(c.samples[i]));
        EXPECT_LE(tail, 0.02f * peak + 1e-4f);
    }
    for (const char* expected : {"blast", "nuke blast", "tnt blast", "fuse", "alarm", "rocket"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}
