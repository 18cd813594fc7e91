// The fused explosives in the running scene: lit by a real landing, counted in game time,
// detonating strictly after their fuse, again each frame until removed, and the nuke's
// achievement, the bomb's suction and the rocket's push.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Scripts/Achivements.h"
#include "Scripts/BBB.h"
#include "Scripts/Explode.h"
#include "Scripts/FireWorkExplode.h"
#include "Scripts/Firework.h"
#include "Scripts/GameEngine.h"
#include "Scripts/Settings.h"
#include "Scripts/behaviours/BehaviourLab.h"
#include "Scripts/boom.h"
#include "Scripts/nuke.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"

using namespace kestrel;
using behaviours_test::BodySpec;
using behaviours_test::kLab;

namespace {

constexpr int kBlast = 10, kTnt = 11, kGrass = 0, kNuke = 23, kBomb = 24, kFirework = 40;

class FusedExplosives : public behaviours_test::BehaviourLab {
  protected:
    /// A floor at the lab, 20 units wide, top at y = kLab.y.
    void SetUp() override {
        BehaviourLab::SetUp();
        Ground("lab floor", {kLab.x, kLab.y - 0.5f}, {20, 1});
    }

    /// Drops block `n` from just above the lab floor and runs frames of `dt` until it has
    /// landed (its fuse is lit).
    template <class C>
    C& DropAndLight(int n, float x, float dt) {
        GameObject& b = Place(n, {kLab.x + x, kLab.y + 0.3f});
        C* c = b.GetComponent<C>();
        EXPECT_NE(c, nullptr);
        for (int i = 0; i < 200 && !c->explode; ++i) game().Step(1, dt);
        EXPECT_TRUE(c->explode) << b.name << " never landed";
        return *c;
    }

    /// The effect templates the explosives copy, as the scene wired them.
    const GameObject& BlastEffect() {
        return *game().world().blocks[kBlast]->GetComponent<Explode>()->ExplosionParticle;
    }
};

// ---------------------------------------------------------------------------------------

TEST_F(FusedExplosives, ContactLightsTheFuseButATriggerDoesNot) {
    Explode& landed = DropAndLight<Explode>(kBlast, 0, 1 / 60.f);
    EXPECT_TRUE(landed.explode);

    // A blast floating inside a trigger zone overlaps it but never collides with it.
    GameObject& zone = Ground("trigger zone", {kLab.x + 5, kLab.y + 3}, {2, 2});
    zone.GetComponent<BoxCollider2D>()->isTrigger = true;
    GameObject& floating = Place(kBlast, {kLab.x + 5, kLab.y + 3});
    floating.GetComponent<Rigidbody2D>()->gravityScale = 0;
    game().Step(120);
    EXPECT_FALSE(floating.GetComponent<Explode>()->explode);
    EXPECT_FLOAT_EQ(floating.GetComponent<Explode>()->explodeTimer, 0);
}

struct FuseCase {
    const char* what;
    int block;
    float fuse;          // seconds of game time
    float timeScale;     // the world's time factor
    const char* effect;  // the copy each detonation run leaves
};

class FusedExplosiveTiming : public FusedExplosives,
                             public ::testing::WithParamInterface<FuseCase> {};

// Frames of 1/16 s of game time add up exactly, so the timer reaches the fuse length exactly
// and the strict test can be seen: at exactly the fuse nothing happens, one frame later the
// detonation does.
TEST_P(FusedExplosiveTiming, GoesOffInTheFrameAfterTheTimerReachesTheFuse) {
    const FuseCase& c = GetParam();
    const float gameDt = 1 / 16.f;
    const float realDt = gameDt / c.timeScale;
    Time::timeScale = c.timeScale;

    GameObject& b = Place(c.block, {kLab.x, kLab.y + 0.4f});
    const Ref<GameObject> handle(&b);
    auto timer = [&]() -> float {
        if (auto* e = b.GetComponent<Explode>()) return e->explodeTimer;
        if (auto* e = b.GetComponent<boom>()) return e->explodeTimer;
        if (auto* e = b.GetComponent<nuke>()) return e->explodeTimer;
        return b.GetComponent<Firework>()->explodeTimer;
    };
    int frames = 0;
    while (timer() == 0 && frames < 100) game().Step(1, realDt), ++frames;
    ASSERT_EQ(timer(), gameDt) << "lit in the frame of the landing";

    const int toFuse = static_cast<int>(c.fuse / gameDt) - 1;
    game().Step(toFuse, realDt);
    ASSERT_TRUE(handle);
    EXPECT_EQ(timer(), c.fuse);
    EXPECT_EQ(CountNamed(c.effect), 0) << "at exactly " << c.fuse << " s nothing happens";

    game().Step(1, realDt);
    EXPECT_EQ(CountNamed(c.effect), 1) << "one frame later it goes off";
    const float realSeconds = static_cast<float>(toFuse + 2) * realDt;
    std::printf("  %-28s time factor %.0f: lit to detonation %6.4f s real, %6.4f s game\n", c.what,
                c.timeScale, realSeconds, realSeconds * c.timeScale);
    EXPECT_NEAR(realSeconds * c.timeScale, c.fuse + gameDt, 1e-6f);
}

// clang-format off
const FuseCase kFuseCases[] = {
    {"blast, 2 s",           kBlast,    2, 1, "ExplosionParticle(Clone)"},
    {"blast, 2 s",           kBlast,    2, 2, "ExplosionParticle(Clone)"},
    {"TNT, 3 s",             kTnt,      3, 1, "TntExplosion(Clone)"},
    {"TNT, 3 s",             kTnt,      3, 2, "TntExplosion(Clone)"},
    {"nuke, 6 s",            kNuke,     6, 1, "NukeParticle(Clone)"},
    {"nuke, 6 s",            kNuke,     6, 2, "NukeParticle(Clone)"},
    {"firework burst, 5 s",  kFirework, 5, 1, "FireworkExplosion(Clone)"},
    {"firework burst, 5 s",  kFirework, 5, 2, "FireworkExplosion(Clone)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, FusedExplosiveTiming, ::testing::ValuesIn(kFuseCases));

TEST_F(FusedExplosives, PauseStopsTheFuse) {
    Explode& e = DropAndLight<Explode>(kBlast, 0, 1 / 60.f);
    game().Step(30);
    const float lit = e.explodeTimer;
    Time::timeScale = 0;
    game().Step(600);  // ten seconds of real time, paused
    EXPECT_EQ(e.explodeTimer, lit);
    EXPECT_EQ(CountNamed("ExplosionParticle(Clone)"), 0);
    Time::timeScale = 1;
    game().StepSeconds(2.1f - lit);
    EXPECT_GE(CountNamed("ExplosionParticle(Clone)"), 1);
}

TEST_F(FusedExplosives, DetonationRepeatsEachFrameUntilTheRemovalComesDue) {
    Explode& e = DropAndLight<Explode>(kBlast, 0, 1 / 60.f);
    const Ref<GameObject> blast(&e.gameObject());
    // A body 1 unit away receives the blast once per run.
    GameObject& near = Body({.name = "near", .at = {kLab.x + 1, kLab.y + 0.2f, 0}, .mass = 1000});
    int frames = 0;
    while (blast && frames < 300) game().Step(), ++frames;
    ASSERT_FALSE(blast) << "the blast was never removed";
    const int runs = CountNamed("ExplosionParticle(Clone)");
    std::printf("  detonation runs at 60 frames per second: %d (blast sounds %d)\n", runs,
                Plays("blast"));
    EXPECT_GE(runs, 6);
    EXPECT_LE(runs, 7);
    EXPECT_EQ(Plays("blast"), runs);
    EXPECT_GT(Velocity(near).x, 0);
}

// While paused within the 0.1 s after a detonation the removal never comes due; the run is
// held back in every frame in which no game time passed, so the pause adds nothing.
TEST_F(FusedExplosives, PauseRightAfterADetonationRepeatsNothing) {
    Explode& e = DropAndLight<Explode>(kBlast, 0, 1 / 60.f);
    const Ref<GameObject> blast(&e.gameObject());
    while (CountNamed("ExplosionParticle(Clone)") == 0) game().Step();
    Time::timeScale = 0;
    game().Step(300);
    EXPECT_TRUE(blast);
    EXPECT_EQ(CountNamed("ExplosionParticle(Clone)"), 1);
    EXPECT_EQ(Plays("blast"), 1);
    Time::timeScale = 1;
    game().Step(10);
    EXPECT_FALSE(blast);
    EXPECT_LE(CountNamed("ExplosionParticle(Clone)"), 7);
}

TEST_F(FusedExplosives, TntPlaysItsFuseSoundAtTheFirstContactOnly) {
    boom& tnt = DropAndLight<boom>(kTnt, 0, 1 / 60.f);
    EXPECT_FALSE(tnt.playsound);
    EXPECT_EQ(Plays("fuse"), 1);
    // A second contact: a block dropped on it.
    Place(kGrass, {tnt.transform().position().x, kLab.y + 0.8f});
    game().Step(30);
    EXPECT_EQ(Plays("fuse"), 1);
}

TEST_F(FusedExplosives, EffectCopiesRemoveThemselvesAfterOneSecond) {
    GameObject& fx = Instantiate(BlastEffect());
    const Ref<GameObject> copy(&fx);
    game().StepSeconds(0.95f);
    EXPECT_TRUE(copy);
    game().StepSeconds(0.1f);
    EXPECT_FALSE(copy);
}

// ---------------------------------------------------------------------------------------

struct MusicCase {
    int block;
    bool musicOn;
};

class NukeAndBombSounds : public FusedExplosives,
                          public ::testing::WithParamInterface<MusicCase> {};

TEST_P(NukeAndBombSounds, AlarmAtContactMusicOnlyWithTheOption) {
    const MusicCase& c = GetParam();
    scene().FindWithTag("settings")->GetComponent<Settings>()->MusicON = c.musicOn;
    GameObject& b = Place(c.block, {kLab.x, kLab.y + 0.4f});
    const Ref<GameObject> handle(&b);
    for (int i = 0; i < 100 && Plays("alarm") == 0; ++i) game().Step();
    EXPECT_EQ(Plays("alarm"), 1) << "the alarm sounds at the first contact";
    EXPECT_EQ(Stops("music"), 1) << "the music is stopped at the first contact";
    EXPECT_EQ(Plays("music"), 0);
    for (int i = 0; i < 600 && CountNamed("NukeParticle(Clone)") == 0 && handle; ++i) game().Step();
    EXPECT_GE(Stops("alarm"), 1) << "the detonation stops the alarm";
    if (c.musicOn) {
        EXPECT_GE(Plays("music"), 1);
    } else {
        EXPECT_EQ(Plays("music"), 0) << "with the music option off the music stays stopped";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NukeAndBombSounds,
                         ::testing::Values(MusicCase{kNuke, true}, MusicCase{kNuke, false},
                                           MusicCase{kBomb, true}, MusicCase{kBomb, false}));

// ---------------------------------------------------------------------------------------

struct AchievementCase {
    const char* what;
    int colliders;  // in the blast circle, the nuke's own and the floor's included
    int earnedBefore;
    int expectedGot;
};

class NukeBlastAchievement : public FusedExplosives,
                             public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(NukeBlastAchievement, AwardedForFiveHundredCollidersOnce) {
    const AchievementCase& c = GetParam();
    Prefs::SetInt("ach04", c.earnedBefore);
    Achivements* ach = scene().FindWithTag("game")->GetComponent<Achivements>();
    ASSERT_NE(ach, nullptr);
    ASSERT_EQ(ach->ach04Got, 0);

    nuke& n = DropAndLight<nuke>(kNuke, 0, 1 / 60.f);
    const Vector3 at = n.transform().position();
    // Static pieces above the nuke, none touching it: the floor and the nuke make two.
    for (int i = 0; i < c.colliders - 2; ++i)
        Ground("piece",
               {at.x - 12 + static_cast<float>(i % 25), at.y + 2 + static_cast<float>(i / 25)},
               {0.3f, 0.3f});
    game().Step();
    ASSERT_EQ(static_cast<int>(Physics2D::OverlapCircleAll(at.xy(), 50).size()), c.colliders);

    for (int i = 0; i < 600 && CountNamed("NukeParticle(Clone)") == 0; ++i) game().Step();
    ASSERT_GE(CountNamed("NukeParticle(Clone)"), 1);
    EXPECT_EQ(ach->ach04Got, c.expectedGot) << c.what;
    EXPECT_EQ(Prefs::GetInt("ach04", 0), std::max(c.earnedBefore, c.expectedGot)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NukeBlastAchievement,
    ::testing::Values(AchievementCase{"499 colliders: not earned", 499, 0, 0},
                      AchievementCase{"500 colliders: earned", 500, 0, 1},
                      AchievementCase{"500 colliders, earned before: not again", 500, 1, 0}));

// ---------------------------------------------------------------------------------------

TEST_F(FusedExplosives, BlackHoleBombSucksOnceThenTwiceAndTwiceMoreInItsBurstFrame) {
    // Level with where the bomb comes to rest on the floor.
    GameObject& probe =
        Body({.name = "probe", .at = {kLab.x + 20, kLab.y + 0.16f, 0}, .mass = 100});
    BBB& bomb = DropAndLight<BBB>(kBomb, 0, behaviours_test::kStep);
    const Ref<GameObject> handle(&bomb.gameObject());

    // The burst's force on the probe from the bomb at `centre`; a suction is that over -50.
    auto burstForce = [&](Vector3 centre) {
        const Vector3 v = probe.transform().position() - centre;
        const float d = v.magnitude();
        return Vector2{v.x / d, v.y / d} * ((20000 / d) * (1 - d / 1000));
    };
    struct Phase {
        const char* what;
        float factor;  // of the burst force
        int frames = 0;
        Vector2 expected{}, measured{};
    };
    Phase phases[] = {
        {.what = "timer at most 1 s: one suction", .factor = -1 / 50.f},
        {.what = "timer over 1 s: two suctions", .factor = -2 / 50.f},
        {.what = "burst frame: two suctions, then the burst", .factor = 1 - 2 / 50.f}};

    // What the last Update did, measured in the step of the frame after it.
    Vector3 centre = bomb.transform().position();
    float timer = bomb.explodeTimer;
    bool burst = false;
    Vector2 burstUnit = burstForce(centre);
    Vector2 before = Velocity(probe);
    for (int frame = 0; frame < 400; ++frame) {
        Phase& p = burst ? phases[2] : timer > 1 ? phases[1] : phases[0];
        StepFixed();
        const Vector2 got = ForceSince(probe, before);
        const Vector2 expected = burstUnit * p.factor;
        ASSERT_NEAR(got.x, expected.x, 2e-3f * std::abs(expected.x)) << p.what;
        ASSERT_NEAR(got.y, expected.y, 2e-3f * std::abs(expected.x) + 1e-3f) << p.what;
        ++p.frames;
        p.expected = expected;
        p.measured = got;
        if (burst) break;
        if (handle) {
            centre = bomb.transform().position();
            timer = bomb.explodeTimer;
        } else {
            // Removed in the frame just run: that Update sucked twice and burst, with the
            // bomb where it rested.
            burst = true;
        }
        burstUnit = burstForce(centre);
        before = Velocity(probe);
    }
    ASSERT_TRUE(burst) << "the bomb never burst";
    for (const Phase& p : phases)
        std::printf("  %-44s frames %3d  expected %9.4f  measured %9.4f\n", p.what, p.frames,
                    p.expected.x, p.measured.x);
    EXPECT_GE(phases[0].frames, 45);
    EXPECT_GE(phases[1].frames, 245);
    EXPECT_EQ(phases[2].frames, 1);
}

// ---------------------------------------------------------------------------------------

TEST_F(FusedExplosives, RocketPushesOnceAlongItsNoseBetweenOneAndTwoSeconds) {
    GameEngine& w = game().world();
    w.rot = 1;  // turned -90 degrees: the nose points along +x
    Firework& f = DropAndLight<Firework>(kFirework, 0, behaviours_test::kStep);
    GameObject& rocket = f.gameObject();
    float pushedAt = -1;
    Vector2 v{};
    for (int i = 0; i < 150 && pushedAt < 0; ++i) {
        StepFixed();
        if (f.flyornot) pushedAt = f.explodeTimer;
    }
    ASSERT_GT(pushedAt, 1);
    EXPECT_LT(pushedAt, 2);
    EXPECT_EQ(Plays("rocket"), 1);
    // The step that carries the push: a force of 5200 for one step, slowed by the body's drag
    // as the physics step does. A heavier rocket keeps the speed below the physics' limit of
    // two units per step.
    Rigidbody2D& body = *rocket.GetComponent<Rigidbody2D>();
    body.mass = 2;
    const Vector2 before = Velocity(rocket);
    const float h = behaviours_test::kStep;
    const float expectedX = (before.x + h * 5200 / body.mass) / (1 + h * body.drag);
    StepFixed();
    v = Velocity(rocket);
    EXPECT_NEAR(v.x, expectedX, 0.01f * expectedX) << "pushed along its nose";
    // Nothing of the push goes sideways: y changes by gravity alone.
    const float expectedY =
        (before.y + h * body.gravityScale * Physics2D::gravity().y) / (1 + h * body.drag);
    EXPECT_NEAR(v.y, expectedY, 0.01f * expectedX);
    StepFixed(100);
    EXPECT_EQ(Plays("rocket"), 1) << "one push only";
}

TEST_F(FusedExplosives, RocketWhoseTimerJumpsPastTheWindowSkipsThePushButStillBursts) {
    // Frames of a whole second of game time: the timer goes 1, 2, 3, ...: never strictly
    // between 1 and 2.
    Time::timeScale = 4;
    Firework& f = DropAndLight<Firework>(kFirework, 0, 0.25f);
    ASSERT_EQ(f.explodeTimer, 1);
    game().Step(4, 0.25f);
    EXPECT_EQ(f.explodeTimer, 5);
    EXPECT_FALSE(f.flyornot);
    EXPECT_EQ(Plays("rocket"), 0);
    EXPECT_EQ(CountNamed("FireworkExplosion(Clone)"), 0);
    game().Step(1, 0.25f);
    EXPECT_EQ(CountNamed("FireworkExplosion(Clone)"), 1);
}

// ---------------------------------------------------------------------------------------

struct ColourCase {
    int r, g, b;
    Color expected;
};

TEST(FireworkBurstColour, EachChannelIsCutToZeroOneOrTwo) {
    // clang-format off
    const ColourCase cases[] = {
        {150, 30, 240, {1, 0, 2, 255}},
        {0, 0, 0,      {0, 0, 0, 255}},
        {99, 100, 199, {0, 1, 1, 255}},
        {200, 254, 1,  {2, 2, 0, 255}},
    };
    // clang-format on
    for (const ColourCase& c : cases)
        EXPECT_EQ(FireWorkExplode::BurstColour(c.r, c.g, c.b), c.expected)
            << c.r << ", " << c.g << ", " << c.b;
}

TEST_F(FusedExplosives, EveryBurstCopyGetsAStrongColour) {
    const GameObject& burstTemplate =
        *game().world().blocks[kFirework]->GetComponent<Firework>()->fireworkExplosion;
    for (int i = 0; i < 20; ++i) Instantiate(burstTemplate);
    game().Step();
    int seen = 0;
    // Of the 60 channel draws each value comes up: 2 (a draw of 200 to 254) has a chance of
    // 55 in 255 per draw, so a draw range cut short shows.
    int values[3] = {0, 0, 0};
    for (GameObject* o : scene().AllObjects()) {
        if (o->destroyed() || o->name != "FireworkExplosion(Clone)") continue;
        const Color c = o->GetComponent<ParticleSystem>()->main.startColor;
        for (float ch : {c.r, c.g, c.b}) {
            EXPECT_TRUE(ch == 0 || ch == 1 || ch == 2) << ch;
            if (ch == 0 || ch == 1 || ch == 2) ++values[static_cast<int>(ch)];
        }
        EXPECT_EQ(c.a, 255);
        ++seen;
    }
    EXPECT_EQ(seen, 20);
    for (int v = 0; v < 3; ++v) EXPECT_GT(values[v], 0) << "no channel drew " << v;
}

}  // namespace
