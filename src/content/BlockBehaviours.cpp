// Behaviour components on the block templates, the effect templates the explosives leave
// behind, and the procedural sounds they play. Runs after BuildBlockTemplates, so every
// template already has its body, collider and picture.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/BBB.h"
#include "Scripts/DetonationSound.h"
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
#include "platform/render/Texture.h"

using namespace kestrel;

namespace {

// Block numbers of the kinds that get a behaviour here.
constexpr int kMetal = 2, kBlast = 10, kTnt = 11, kPush = 12, kFan = 15, kEraser = 18, kPull = 22,
              kNuke = 23, kBlackHoleBomb = 24, kMegaFan = 25, kMagnet = 29, kBlackhole = 36,
              kFirework = 40, kOrbitBlock = 42, kVacum = 44, kShatter = 48;

struct Sounds {
    std::shared_ptr<AudioClip> blast, bigBlast, tntBang, fuse, alarm, music, rocket;
};

// Loudest sample of each kind of sound: well below full scale, so a few bangs, the alarm
// and the music together still do not clip.
constexpr float kBangPeak = 0.5f, kBigBangPeak = 0.6f, kQuietPeak = 0.3f;

/// A detonation: a crack of white noise over a low rumble (noise through a one-pole
/// low-pass), both dying away; the end fades out to silence.
std::shared_ptr<AudioClip> bang(const std::string& name, float seconds, float peak, unsigned seed) {
    auto crack = AudioClip::NoiseBurst(name, seconds, 1.f, seed);
    auto rumbleSrc = AudioClip::NoiseBurst(name, seconds, 1.f, seed * 7 + 3);
    std::vector<float> s(crack->samples.size());
    float low = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        low += 0.04f * (rumbleSrc->samples[i] - low);
        const float t = static_cast<float>(i) / AudioClip::kFrequency;
        s[i] = 0.35f * crack->samples[i] * std::exp(-6.f * t) + 6.f * low;
    }
    auto clip = AudioClip::FromSamples(name, std::move(s));
    clip->Master(peak, std::min(0.25f, seconds / 4));
    return clip;
}

std::shared_ptr<AudioClip> mastered(std::shared_ptr<AudioClip> clip, float peak, float fade) {
    clip->Master(peak, fade);
    return clip;
}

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
    s.blast = bang("blast", 1.2f, kBangPeak, 11);
    s.bigBlast = bang("nuke blast", 3.f, kBigBangPeak, 23);
    s.tntBang = bang("tnt blast", 1.5f, kBangPeak, 31);
    s.fuse = mastered(AudioClip::NoiseBurst("fuse", 3.f, 0.2f, 5), 0.2f, 0.1f);
    s.alarm = mastered(AudioClip::Sweep("alarm", 600, 1000, 0.6f, 0.4f), kQuietPeak, 0.02f);
    s.music =
        mastered(tune("music", {392, 523, 659, 784, 659, 523, 392, 330}, 0.25f), kQuietPeak, 0.05f);
    s.rocket = mastered(AudioClip::Sweep("rocket", 250, 1400, 0.9f, 0.4f), kQuietPeak, 0.05f);
    return s;
}

/// A detonation's sound plays on to its end when the explosive removes itself.
Ref<AudioSource> addSound(GameObject& obj, const std::shared_ptr<AudioClip>& clip,
                          bool loop = false) {
    auto& src = obj.AddComponent<AudioSource>();
    src.clip = clip;
    src.loop = loop;
    src.playOnAwake = false;
    src.playOnAfterDestroy = !loop;
    return Ref<AudioSource>(src);
}

/// A soft round glow, brightest at the centre: the picture of a flash.
std::shared_ptr<const Texture> glow() {
    static const std::shared_ptr<const Texture> tex = [] {
        constexpr int n = 64;
        auto t = std::make_shared<Texture>(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = r >= 1 ? 0.f : (1 - r) * (1 - r) * 0.6f + (1 - r) * 0.4f;
                t->SetPixel(x, y, Color32{255, 255, 255, static_cast<std::uint8_t>(a * 255)});
            }
        t->Apply();
        t->name = "glow";
        t->filterMode = FilterMode::Bilinear;
        return std::shared_ptr<const Texture>(t);
    }();
    return tex;
}

/// An effect left where an explosive goes off: a short flash as wide as the blast's reach
/// and a burst of particles that fly out to about that reach, removed after 1 s.
GameObject& makeEffect(Scene& scene, const char* name, Color colour, int count, float reach,
                       float size) {
    GameObject& fx = scene.CreateTemplate(name);
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.main.duration = 0.2f;
    ps.main.loop = false;
    ps.main.startLifetime = 0.9f;
    // Speeds run from half to all of startSpeed: the fastest reach `reach` in a lifetime.
    ps.main.startSpeed = reach / ps.main.startLifetime;
    ps.main.startSize = size;
    ps.main.startColor = colour;
    ps.main.gravityModifier = 0.2f;
    ps.main.playOnAwake = true;
    ps.emission.burstCount = count;
    ps.emission.rateOverTime = 0;
    ps.sortingOrder = 10;

    GameObject& flash = scene.CreateTemplate(std::string(name) + " Flash", &fx);
    auto& f = flash.AddComponent<ParticleSystem>();
    f.main.duration = 0.1f;
    f.main.loop = false;
    f.main.startLifetime = 0.3f;
    f.main.startSpeed = 0;
    f.main.startSize = 2 * reach;
    // An explosive repeats its detonation for a few frames: the copies add up.
    f.main.startColor = {1.f, 0.93f, 0.7f, 0.3f};
    f.main.playOnAwake = true;
    f.emission.burstCount = 1;
    f.emission.rateOverTime = 0;
    f.particleTexture = glow();
    f.sortingOrder = 9;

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

    // Reaches as the explosives' areas: blast, TNT and the rocket's burst 5 units; the
    // nuke's flash fills the view rather than its 50-unit reach.
    GameObject& explosion =
        makeEffect(scene, "ExplosionParticle", {1.f, 0.55f, 0.1f}, 160, 5, 0.16f);
    GameObject& nukeFlash = makeEffect(scene, "NukeParticle", {1.f, 0.9f, 0.4f}, 400, 14, 0.3f);
    // TNT has no bang of its own (its sound is the fuse's hiss): its effect brings one.
    GameObject& tntExplosion =
        makeEffect(scene, "TntExplosion", {1.f, 0.45f, 0.12f}, 160, 5, 0.16f);
    {
        Ref<AudioSource> s = addSound(tntExplosion, sounds.tntBang);
        tntExplosion.AddComponent<DetonationSound>().sound = s;
    }
    // The burst's colour is drawn by FireWorkExplode when each copy starts.
    GameObject& burst = makeEffect(scene, "FireworkExplosion", Color::white(), 200, 5, 0.14f);
    burst.AddComponent<FireWorkExplode>();

    if (GameObject* t = block(kBlast)) {
        auto& c = t->AddComponent<Explode>();
        c.boomsound = addSound(*t, sounds.blast);
        c.ExplosionParticle = &explosion;
    }
    if (GameObject* t = block(kTnt)) {
        auto& c = t->AddComponent<boom>();
        c.pss = addSound(*t, sounds.fuse);
        c.ExplosionParticle = &tntExplosion;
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
