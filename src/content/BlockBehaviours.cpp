// Behaviour components on the block templates, the effect templates the explosives leave
// behind, and the procedural sounds they play. Runs after BuildBlockTemplates, so every
// template already has its body, collider and picture.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/BBB.h"
#include "Scripts/Erase.h"
#include "Scripts/Explode.h"
#include "Scripts/FireWorkExplode.h"
#include "Scripts/Firework.h"
#include "Scripts/OrbitGravity.h"
#include "Scripts/blackhole.h"
#include "Scripts/boom.h"
#include "Scripts/magnet.h"
#include "Scripts/magnetMetal.h"
#include "Scripts/nuke.h"
#include "Scripts/particul.h"
#include "Scripts/pull.h"
#include "Scripts/push.h"
#include "Scripts/pushFan.h"
#include "Scripts/shatter.h"
#include "content/SandboxBuilders.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

using namespace kestrel;

namespace {

// Block numbers of the kinds that get a behaviour here.
constexpr int kMetal = 2, kBlast = 10, kTnt = 11, kPush = 12, kFan = 15, kEraser = 18, kPull = 22,
              kNuke = 23, kBlackHoleBomb = 24, kMegaFan = 25, kMagnet = 29, kBlackhole = 36,
              kFirework = 40, kOrbitBlock = 42, kVacum = 44, kShatter = 48;

struct Sounds {
    std::shared_ptr<AudioClip> blast, bigBlast, fuse, alarm, music, rocket;
};

/// A few notes one after another: the short tune the nuke and the bomb end with.
std::shared_ptr<AudioClip> tune(const std::string& name, const std::vector<float>& notesHz,
                                float noteSeconds) {
    std::vector<float> samples;
    for (float hz : notesHz) {
        auto note = AudioClip::Tone(name, hz, noteSeconds, 0.35f);
        samples.insert(samples.end(), note->samples.begin(), note->samples.end());
    }
    return AudioClip::FromSamples(name, std::move(samples));
}

Sounds makeSounds() {
    Sounds s;
    s.blast = AudioClip::NoiseBurst("blast", 1.2f, 0.7f, 11);
    s.bigBlast = AudioClip::NoiseBurst("nuke blast", 3.f, 0.9f, 23);
    s.fuse = AudioClip::NoiseBurst("fuse", 3.f, 0.2f, 5);
    s.alarm = AudioClip::Sweep("alarm", 600, 1000, 0.6f, 0.4f);
    s.music = tune("music", {392, 523, 659, 784, 659, 523, 392, 330}, 0.25f);
    s.rocket = AudioClip::Sweep("rocket", 250, 1400, 0.9f, 0.4f);
    return s;
}

Ref<AudioSource> addSound(GameObject& obj, const std::shared_ptr<AudioClip>& clip,
                          bool loop = false) {
    auto& src = obj.AddComponent<AudioSource>();
    src.clip = clip;
    src.loop = loop;
    src.playOnAwake = false;
    return Ref<AudioSource>(src);
}

/// An effect left at a blast: a one-off burst of particles that removes itself after 1 s.
GameObject& makeEffect(Scene& scene, const char* name, Color colour, int count, float speed,
                       float size) {
    GameObject& fx = scene.CreateTemplate(name);
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.main.duration = 0.2f;
    ps.main.loop = false;
    ps.main.startLifetime = 0.9f;
    ps.main.startSpeed = speed;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.playOnAwake = true;
    ps.emission.burstCount = count;
    ps.emission.rateOverTime = 0;
    ps.sortingOrder = 10;
    fx.AddComponent<particul>();
    return fx;
}

}  // namespace

void AddBlockBehaviours(SandboxContext& ctx) {
    Scene& scene = ctx.scene;
    auto block = [&](int n) -> GameObject* {
        if (n < 0 || n >= static_cast<int>(ctx.blocks.size()) || !ctx.blocks[n]) {
            Log::Errorf(
                "AddBlockBehaviours: no template for block number {}; build the block "
                "templates first",
                n);
            return nullptr;
        }
        return ctx.blocks[static_cast<size_t>(n)];
    };
    const Sounds sounds = makeSounds();

    GameObject& explosion = makeEffect(scene, "ExplosionParticle", {1.f, 0.55f, 0.1f}, 60, 4, 0.1f);
    GameObject& nukeFlash = makeEffect(scene, "NukeParticle", {1.f, 0.9f, 0.4f}, 300, 12, 0.2f);
    // The burst's colour is drawn by FireWorkExplode when each copy starts.
    GameObject& burst = makeEffect(scene, "FireworkExplosion", Color::white(), 120, 5, 0.08f);
    burst.AddComponent<FireWorkExplode>();

    if (GameObject* t = block(kBlast)) {
        auto& c = t->AddComponent<Explode>();
        c.boomsound = addSound(*t, sounds.blast);
        c.ExplosionParticle = &explosion;
    }
    if (GameObject* t = block(kTnt)) {
        auto& c = t->AddComponent<boom>();
        c.pss = addSound(*t, sounds.fuse);
        c.ExplosionParticle = &explosion;
    }
    if (GameObject* t = block(kNuke)) {
        auto& c = t->AddComponent<nuke>();
        c.boomsound = addSound(*t, sounds.bigBlast);
        c.music = addSound(*t, sounds.music);
        c.alarm = addSound(*t, sounds.alarm, true);
        c.ExplosionParticle = &nukeFlash;
    }
    if (GameObject* t = block(kBlackHoleBomb)) {
        auto& c = t->AddComponent<BBB>();
        c.boomsound = addSound(*t, sounds.blast);
        c.music = addSound(*t, sounds.music);
        c.alarm = addSound(*t, sounds.alarm, true);
    }
    if (GameObject* t = block(kFirework)) {
        // The trail, and the nose: the first child marks the direction of the push.
        auto& trail = t->AddComponent<ParticleSystem>();
        trail.main.loop = true;
        trail.main.startLifetime = 0.5f;
        trail.main.startSpeed = 1;
        trail.main.startSize = 0.05f;
        trail.main.startColor = {1.f, 0.8f, 0.3f};
        trail.main.playOnAwake = false;
        trail.emission.burstCount = 0;
        trail.emission.rateOverTime = 60;
        GameObject& nose = scene.CreateTemplate("nose", t);
        nose.transform().SetLocalPosition({0, 0.24f, 0});
        auto& c = t->AddComponent<Firework>();
        c.boomsound = addSound(*t, sounds.blast);
        c.flysound = addSound(*t, sounds.rocket);
        c.fireworkExplosion = &burst;
    }

    if (GameObject* t = block(kBlackhole)) t->AddComponent<blackhole>();
    if (GameObject* t = block(kOrbitBlock)) t->AddComponent<OrbitGravity>();
    if (GameObject* t = block(kMagnet)) t->AddComponent<magnet>();
    if (GameObject* t = block(kMetal)) t->AddComponent<magnetMetal>();

    // The fans: Force as the catalogue gives it; the reach grows with the fan's size.
    struct FanSpec {
        int number;
        float radius, force;
    };
    for (const FanSpec& f :
         {FanSpec{kFan, 3, 4}, FanSpec{kMegaFan, 6, 12}, FanSpec{kVacum, 3, -6}}) {
        if (GameObject* t = block(f.number)) {
            auto& fan = t->AddComponent<pushFan>();
            fan.radius = f.radius;
            fan.mainForce = f.force;
        }
    }

    if (GameObject* t = block(kPush)) t->AddComponent<push>();
    if (GameObject* t = block(kPull)) t->AddComponent<pull>();
    if (GameObject* t = block(kEraser)) t->AddComponent<Erase>();
    if (GameObject* t = block(kShatter)) t->AddComponent<shatter>();
}
