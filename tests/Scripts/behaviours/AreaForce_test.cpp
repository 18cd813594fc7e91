// The area routines of the placed blocks, measured on bodies beside them in the running
// scene: the worked force figures, the distance-0 rule for every member, the spared names
// and one force per collider.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "Scripts/BBB.h"
#include "Scripts/Explode.h"
#include "Scripts/Firework.h"
#include "Scripts/behaviours/BehaviourLab.h"
#include "Scripts/boom.h"
#include "Scripts/inflak.h"
#include "Scripts/nuke.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;
using behaviours_test::BodySpec;
using behaviours_test::kLab;

namespace {

// Block numbers.
constexpr int kMetal = 2, kBlast = 10, kTnt = 11, kPush = 12, kFan = 15, kPull = 22, kNuke = 23,
              kBomb = 24, kMegaFan = 25, kMagnet = 29, kBlackhole = 36, kFirework = 40, kOrbit = 42,
              kVacum = 44, kShatter = 48;

/// A fixed member (-1: a body carrying `inflak`, which no template has).
constexpr int kInflak = -1;

class AreaRoutine : public behaviours_test::BehaviourLab {
  protected:
    void SetUp() override {
        BehaviourLab::SetUp();
        NoGravity();
    }

    /// The member under test at `at`: placed like a player's block, or (inflak) made here.
    GameObject& Member(int n, Vector2 at) {
        if (n != kInflak) return Place(n, at);
        GameObject& o = Body({.name = "inflak", .at = {at.x, at.y, 0}, .mass = 3, .tag = "block"});
        auto& c = o.AddComponent<inflak>();
        auto& src = o.AddComponent<AudioSource>();
        src.clip = AudioClip::NoiseBurst("inflak blast", 0.5f);
        src.playOnAwake = false;
        c.boomsound = &src;
        return o;
    }

    /// Lights a fused member's fuse, as its first contact would, and runs frames until the
    /// frame of its first detonation run (whose force lands in the next step).
    void Detonate(GameObject& m) {
        std::function<bool()> due;
        auto light = [&](auto* c, float fuse) {
            if (!c) return;
            c->explode = true;
            due = [c, fuse] { return c->explodeTimer > fuse; };
        };
        light(m.GetComponent<Explode>(), 2);
        light(m.GetComponent<boom>(), 3);
        light(m.GetComponent<inflak>(), 3);
        light(m.GetComponent<nuke>(), 6);
        light(m.GetComponent<Firework>(), 5);
        ASSERT_TRUE(due) << m.name << " has no fuse";
        for (int i = 0; i < 400 && !due(); ++i) StepFixed();
        ASSERT_TRUE(due()) << m.name << " never went off";
    }
    static bool Fused(const GameObject& m) {
        return m.GetComponent<Explode>() || m.GetComponent<boom>() || m.GetComponent<inflak>() ||
               m.GetComponent<nuke>() || m.GetComponent<Firework>();
    }
};

struct Figure {
    const char* what;
    int member;
    Vector3 offset;  // of the probed body from the member
    float mass, size;
    bool trigger;  // may overlap the member without being shoved
    Vector2 expected;
};

class AreaRoutineFigures : public AreaRoutine, public ::testing::WithParamInterface<Figure> {};

TEST_P(AreaRoutineFigures, BodyBesideTheMemberReceivesTheWorkedForce) {
    const Figure& f = GetParam();
    const Vector2 c = kLab;
    GameObject& m = Member(f.member, c);
    GameObject& body = Body({.at = {c.x + f.offset.x, c.y + f.offset.y, f.offset.z},
                             .mass = f.mass,
                             .size = f.size,
                             .trigger = f.trigger});
    if (f.member == kOrbit) m.GetComponent<Rigidbody2D>()->mass = 3;
    if (Fused(m)) Detonate(m);
    if (HasFatalFailure()) return;
    const Vector2 before = Velocity(body);
    StepFixed();
    const Vector2 got = ForceSince(body, before);
    const float tol = 2e-3f * std::max(1.f, std::abs(f.expected.x) + std::abs(f.expected.y));
    EXPECT_NEAR(got.x, f.expected.x, tol) << f.what;
    EXPECT_NEAR(got.y, f.expected.y, tol) << f.what;
    std::printf("  %-46s expected (%9.4f, %9.4f)  measured (%9.4f, %9.4f)\n", f.what, f.expected.x,
                f.expected.y, got.x, got.y);
}

const float kZ = std::sqrt(5.f);  // distance of the body 2 units out and 1 unit up in z

// clang-format off
const Figure kFigures[] = {
    // what                                         member      offset           mass   size   trigger expected force
    {"blast, 1 unit: 50 x 0.8 away",                kBlast,     {1, 0, 0},       1,     0.32f, false,  {40, 0}},
    {"blast, 4 units: 12.5 x 0.2 away",             kBlast,     {-4, 0, 0},      1,     0.32f, false,  {-2.5f, 0}},
    {"blast, big body at 6: 1.67 toward",           kBlast,     {0, 6, 0},       1,     2.5f,  false,  {0, -(50.f / 6) * (6.f / 5 - 1)}},
    {"blast, 2 units, z equal",                     kBlast,     {0, -2, 0},      1,     0.32f, false,  {0, -15}},
    {"blast, 2 units, z offset 1: weaker",          kBlast,     {0, -2, 1},      1,     0.32f, false,  {0, -(50 / kZ) * (2 / kZ) * (1 - kZ / 5)}},
    {"TNT, 2 units: 175 x 0.6",                     kTnt,       {2, 0, 0},       1,     0.32f, false,  {105, 0}},
    {"large blast, 10 units: 4000 x 6/7",           kInflak,    {10, 0, 0},      100,   0.32f, false,  {4000 * (1 - 10.f / 70), 0}},
    {"nuke, 10 units: 5000 x 0.98",                 kNuke,      {0, 10, 0},      20,    0.32f, false,  {0, 4900}},
    {"push, 0.5 units, mass 2: 100 x 0.995",        kPush,      {0.5f, 0, 0},    2,     0.32f, false,  {99.5f, 0}},
    {"pull, 0.005 units, mass 1: 2500 x 0.99995",   kPull,      {0.005f, 0, 0},  1,     0.32f, true,   {-2500 * 0.99995f, 0}},
    {"pull, 2 units, mass 3: 37.5 x 0.98",          kPull,      {0, -2, 0},      3,     0.32f, false,  {0, 37.5f * 0.98f}},
    {"orbit, 0.005 units, own mass 3: 0.3",         kOrbit,     {0.005f, 0, 0},  1,     0.32f, true,   {-0.3f * 0.99995f, 0}},
    {"orbit, 2 units: 0.5 x 0.98",                  kOrbit,     {-2, 0, 0},      1,     0.32f, false,  {0.49f, 0}},
    {"black hole, 2 units: 500 x 0.98",             kBlackhole, {2, 0, 0},       1,     0.32f, false,  {-490, 0}},
    {"fan, 1 unit, mass 1: 4 x 0.99",               kFan,       {1, 0, 0},       1,     0.32f, false,  {3.96f, 0}},
    {"mega fan, 5 units, mass 1: 2.4 x 0.95",       kMegaFan,   {0, 5, 0},       1,     0.32f, false,  {0, 2.28f}},
    {"vacum, 1 unit, mass 2: 12 x 0.99 toward",     kVacum,     {1, 0, 0},       2,     0.32f, false,  {-11.88f, 0}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, AreaRoutineFigures, ::testing::ValuesIn(kFigures));

// ---------------------------------------------------------------------------------------

struct MemberCase {
    const char* what;
    int number;
    const char* probeName;  // magnets only look at names
};

class AreaRoutineAtDistanceZero : public AreaRoutine,
                                  public ::testing::WithParamInterface<MemberCase> {};

TEST_P(AreaRoutineAtDistanceZero, ObjectOnTheMemberReceivesNoForce) {
    const MemberCase& p = GetParam();
    GameObject& m = Member(p.number, kLab);
    // The rocket would fly off on its push; held still, its burst happens where it lies.
    if (p.number == kFirework) m.GetComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    if (p.number == kBomb) m.GetComponent<BBB>()->explode = true;
    GameObject& probe = Body({.name = p.probeName, .at = {kLab.x, kLab.y, 0}, .trigger = true});
    const Ref<GameObject> bomb(&m);
    if (Fused(m)) Detonate(m);
    if (HasFatalFailure()) return;
    // Several runs must all give nothing; the bomb is followed through its suction to the
    // frame of its burst.
    const int frames = p.number == kBomb ? 310 : 5;
    for (int i = 0; i < frames; ++i) {
        StepFixed();
        const Vector2 v = Velocity(probe);
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << p.what;
        ASSERT_EQ(v, Vector2{}) << p.what << " after " << i + 1 << " steps";
    }
    if (p.number == kBomb) {
        EXPECT_FALSE(bomb) << "the bomb should have burst";
    }
}

// clang-format off
const MemberCase kMembers[] = {
    {"blast", kBlast, "probe"},
    {"TNT", kTnt, "probe"},
    {"large blast", kInflak, "probe"},
    {"nuke", kNuke, "probe"},
    {"black-hole bomb", kBomb, "probe"},
    {"firework", kFirework, "probe"},
    {"black hole", kBlackhole, "probe"},
    {"orbit block", kOrbit, "probe"},
    {"magnet on metal", kMagnet, "metal(Clone)"},
    {"magnet on magnet", kMagnet, "magnet(Clone)"},
    {"metal on magnet", kMetal, "magnet(Clone)"},
    {"push", kPush, "probe"},
    {"pull", kPull, "probe"},
    {"fan", kFan, "probe"},
    {"vacum", kVacum, "probe"},
    {"shatter", kShatter, "probe"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EveryMember, AreaRoutineAtDistanceZero, ::testing::ValuesIn(kMembers),
                         [](const auto& info) {
                             std::string id = info.param.what;
                             for (char& ch : id)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return id;
                         });

// ---------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    bool pushed;
};

TEST_F(AreaRoutine, OnlyTheExactMouseNamesAreSpared) {
    // clang-format off
    const NameCase cases[] = {
        {"mouse", false},           {"mouse(Clone)", false},
        {"Mouse", true},            {"MOUSE(Clone)", true},
        {"mouse(Clone)(Clone)", true}, {"a mouse", true},
        {"mouse ", true},           {"mouse(clone)", true},
    };
    // clang-format on
    // Push and pull both, each on its own ring of bodies 1 unit out.
    for (int tool : {kPush, kPull}) {
        const Vector2 c{kLab.x + (tool == kPush ? 0.f : 20.f), kLab.y};
        std::vector<GameObject*> bodies;
        const int n = static_cast<int>(std::size(cases));
        for (int i = 0; i < n; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            bodies.push_back(
                &Body({.name = cases[i].name, .at = {c.x + std::cos(a), c.y + std::sin(a), 0}}));
        }
        Place(tool, c);
        StepFixed();
        for (int i = 0; i < n; ++i) {
            const float got =
                Velocity(*bodies[static_cast<size_t>(i)]).magnitude() / behaviours_test::kStep;
            EXPECT_NEAR(got, cases[i].pushed ? 24.75f : 0.f, 0.01f)
                << (tool == kPush ? "push on \"" : "pull on \"") << cases[i].name << "\"";
        }
    }
}

TEST_F(AreaRoutine, EachColliderInTheCircleGivesOneForce) {
    const Vector2 c = kLab;
    GameObject& one = Body({.name = "one collider", .at = {c.x + 1, c.y, 0}});
    GameObject& two = Body({.name = "two colliders", .at = {c.x - 1, c.y, 0}});
    two.AddComponent<BoxCollider2D>().size = {0.2f, 0.2f};
    // A child collider rides on its parent's body: the parent is pushed for its own
    // collider only, since the child has no body of its own.
    GameObject& parent = Body({.name = "parent", .at = {c.x, c.y + 1, 0}});
    GameObject& child = scene().CreateGameObject("child", &parent);
    child.transform().SetLocalPosition({0.3f, 0, 0});
    child.AddComponent<BoxCollider2D>().size = {0.2f, 0.2f};
    // A collider attached to no body: nothing to push, and the run goes on past it.
    Ground("ground piece", {c.x, c.y - 1}, {0.3f, 0.3f});
    GameObject& after = Body({.name = "after the ground", .at = {c.x, c.y - 2, 0}});

    Place(kPush, c);
    StepFixed();

    struct Row {
        const char* what;
        GameObject* body;
        Vector2 expected;
    };
    const Row rows[] = {
        {"one collider, 1 unit", &one, {24.75f, 0}},
        {"two colliders, 1 unit: twice", &two, {-49.5f, 0}},
        {"parent with a child collider", &parent, {0, 24.75f}},
        {"body listed after a bodiless collider", &after, {0, -25 / 2.f * 0.98f}},
    };
    for (const Row& r : rows) {
        const Vector2 f = ForceSince(*r.body, {});
        EXPECT_NEAR(f.x, r.expected.x, 0.01f) << r.what;
        EXPECT_NEAR(f.y, r.expected.y, 0.01f) << r.what;
    }
}

}  // namespace
