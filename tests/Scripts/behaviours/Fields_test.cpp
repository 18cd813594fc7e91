// The fields and one-step tools in the running scene: they act only as placed blocks, the
// black hole swallows and grows, magnets push and pull by name, and the eraser and the
// shatter tool spare what they must.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Scripts/Type.h"
#include "Scripts/behaviours/BehaviourLab.h"
#include "content/BlockArt.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

using namespace kestrel;
using behaviours_test::BodySpec;
using behaviours_test::kLab;

namespace {

// Each test builds a small setup around kLab, runs one or more fixed steps and then reads
// velocities, scales or the survival of objects. Objects come in as placed blocks through Place,
// as unplaced template copies through Copy, or as plain bodies through Body, Crate and Ground; the
// difference matters because the tag decides whether a field or tool acts. Setup has to be
// finished before the first step, since a tool that acts does its work and removes itself in that
// step. Anything that may be removed is watched through a Ref, which turns false once its object
// is gone.
constexpr int kGrass = 0, kMetal = 2, kPush = 12, kFan = 15, kEraser = 18, kPull = 22,
              kMegaFan = 25, kMagnet = 29, kBlackhole = 36, kOrbit = 42, kVacum = 44, kShatter = 48;

// Shared base of the plain tests and of the three parameterised suites below, so they all run
// without gravity.
class FieldsAndTools : public behaviours_test::BehaviourLab {
  protected:
    void SetUp() override {
        BehaviourLab::SetUp();
        // With gravity off, a body at rest gains speed only from a field, a tool or a contact, so
        // the tests can read any velocity as an effect and compare forces with exact numbers.
        NoGravity();
    }

    /// A copy of template `n` that was not placed: it keeps the template's tag unless given
    /// one, but is in the world with its body simulated.
    GameObject& Copy(int n, Vector2 at, const std::string& tag) {
        // `n` indexes the world's block templates directly and is not range checked; callers pass
        // the constants above.
        GameObject& o = Instantiate(*game().world().blocks[static_cast<size_t>(n)]);
        // An empty tag means "leave it alone", not "clear it", which is how the template tag rows
        // below get a copy that must stay idle.
        if (!tag.empty()) o.tag = tag;
        o.transform().SetPosition({at.x, at.y, 0});
        // Without a simulated body the copy would take no part in the physics step; a template
        // without a body is copied as it is.
        if (auto* rb = o.GetComponent<Rigidbody2D>()) rb->simulated = true;
        return o;
    }

    /// A 0.64 box with a picture, a body and a collider.
    GameObject& Crate(const std::string& name, Vector2 at, const std::string& tag) {
        GameObject& o = Body({.name = name, .at = {at.x, at.y, 0}, .size = 0.64f, .tag = tag});
        o.AddComponent<SpriteRenderer>().sprite =
            BlockArt::Make(ArtShape::Box, 64, 64, {180, 120, 60}, "");
        return o;
    }
};

// ---------------------------------------------------------------------------------------

struct TagCase {
    const char* what;
    // Index of the block template, handed to Copy.
    int member;
    const char* tag;  // "" keeps the template's own
    // Matters for magnet and metal, which choose their targets by name; the other rows use a
    // neutral "probe".
    const char* probeName;
    // For the eraser this means the probe is removed, for the others that the probe gains speed.
    // For push, pull and eraser it also means that the tool itself is gone afterwards.
    bool acts;
};

class FieldsAndToolsOwnTag : public FieldsAndTools,
                             public ::testing::WithParamInterface<TagCase> {};

// Runs one table row: the same template copied with different tags, next to a probe that shows
// whether it acted. The tag match is exact and case-sensitive: "block-ish" is enough for fan, mega
// fan and vacum but not for push or eraser, and "Block" fails.
TEST_P(FieldsAndToolsOwnTag, FieldsAndToolsActOnlyAsPlacedBlocks) {
    const TagCase& c = GetParam();
    GameObject& m = Copy(c.member, kLab, c.tag);
    const Ref<GameObject> member(&m);
    // The eraser reaches only what lies right under it; the others reach 1 unit out.
    const float out = c.member == kEraser ? 0 : 1;
    // The eraser's probe sits on the same spot, so it is a trigger: it overlaps without being
    // shoved away by a contact.
    GameObject& probe = Body(
        {.name = c.probeName, .at = {kLab.x + out, kLab.y, 0}, .trigger = c.member == kEraser});
    const Ref<GameObject> probed(&probe);
    StepFixed(3);
    // The probe may be destroyed in this branch, so only its Ref is read; the velocity is read
    // only in the other branch, where the object is still there.
    if (c.member == kEraser) {
        EXPECT_EQ(!probed, c.acts) << c.what;
    } else {
        EXPECT_EQ(Velocity(probe) != Vector2{}, c.acts) << c.what;
    }
    // Fields keep working and stay in the scene, so self-removal is checked for the one-step tools
    // alone.
    const bool tool = c.member == kPush || c.member == kPull || c.member == kEraser;
    if (tool) {
        EXPECT_EQ(!member, c.acts) << c.what << ": a tool that acted removes itself";
    }
}

// clang-format off
const TagCase kTagCases[] = {
    {"black hole, block",        kBlackhole, "block",     "probe",         true},
    {"black hole, template tag", kBlackhole, "",          "probe",         false},
    {"orbit block, block",       kOrbit,     "block",     "probe",         true},
    {"orbit block, block-ish",   kOrbit,     "block-ish", "probe",         false},
    {"magnet, block",            kMagnet,    "block",     "metal(Clone)",  true},
    {"magnet, template tag",     kMagnet,    "",          "metal(Clone)",  false},
    {"metal, block",             kMetal,     "block",     "magnet(Clone)", true},
    {"metal, virus",             kMetal,     "virus",     "magnet(Clone)", false},
    {"fan, block",               kFan,       "block",     "probe",         true},
    {"fan, block-ish",           kFan,       "block-ish", "probe",         true},
    {"fan, template tag",        kFan,       "",          "probe",         false},
    {"mega fan, block-ish",      kMegaFan,   "block-ish", "probe",         true},
    {"vacum, block-ish",         kVacum,     "block-ish", "probe",         true},
    {"vacum, Block",             kVacum,     "Block",     "probe",         false},
    {"push, block",              kPush,      "block",     "probe",         true},
    {"push, block-ish",          kPush,      "block-ish", "probe",         false},
    {"pull, block",              kPull,      "block",     "probe",         true},
    {"pull, template tag",       kPull,      "",          "probe",         false},
    {"eraser, block",            kEraser,    "block",     "probe",         true},
    {"eraser, block-ish",        kEraser,    "block-ish", "probe",         false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, FieldsAndToolsOwnTag, ::testing::ValuesIn(kTagCases));

// ---------------------------------------------------------------------------------------

TEST_F(FieldsAndTools, BlackHoleStaysKinematicSwallowsBlocksAndGrows) {
    GameObject& hole = Place(kBlackhole, kLab);
    auto* rb = hole.GetComponent<Rigidbody2D>();
    // Starts from the wrong body type on purpose; otherwise the check would also pass if the type
    // were set once and never again.
    rb->bodyType = RigidbodyType2D::Dynamic;
    StepFixed();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic) << "set again at every step";

    // A 0.64 block drawn in from 1 unit away.
    GameObject& crate = Crate("crate", {kLab.x + 1, kLab.y}, "block");
    const Ref<GameObject> swallowed(&crate);
    // Taken before the crate can be swallowed, as the baseline for the growth.
    const Vector3 scale = hole.transform().localScale();
    // Stops at the first step in which the crate is gone, so the growth below comes from one
    // block. The 100 steps are only an upper limit that keeps a failure from looping forever.
    for (int i = 0; i < 100 && swallowed; ++i) StepFixed();
    ASSERT_FALSE(swallowed) << "the block was never swallowed";
    const Vector3 grown = hole.transform().localScale();
    std::printf("  scale %.4f x %.4f -> %.4f x %.4f: query radius %.4f -> %.4f\n", scale.x, scale.y,
                grown.x, grown.y, 4.5f * scale.x, 4.5f * grown.x);
    // 0.0064 is a hundredth of the crate's 0.64 side. From a scale of 1 the hole goes to 1.0064,
    // and the radius of 4.5 times the scale goes from 4.5 to 4.5288, which is the 0.0288 checked
    // below.
    EXPECT_NEAR(grown.x - scale.x, 0.0064f, 1e-5f);
    EXPECT_NEAR(grown.y - scale.y, 0.0064f, 1e-5f);
    EXPECT_EQ(grown.z, scale.z) << "a flat picture has no depth";
    EXPECT_NEAR(4.5f * grown.x - 4.5f * scale.x, 0.0288f, 1e-4f);
}

TEST_F(FieldsAndTools, BlackHoleLeavesTouchingVirusBlocksAndPullsThem) {
    GameObject& hole = Place(kBlackhole, kLab);
    GameObject& virus = Crate("virus(Clone)", {kLab.x + 1, kLab.y}, "virus");
    const Ref<GameObject> kept(&virus);
    // Runs the full 100 steps, the same limit the swallowing test allows, so the block survives
    // because it is spared and not because time ran out.
    for (int i = 0; i < 100; ++i) StepFixed();
    ASSERT_TRUE(kept);
    EXPECT_LT(Vector3::Distance(virus.transform().position(), hole.transform().position()), 0.6f)
        << "pulled onto the hole";
    // Compared exactly: a spared block must not add even a small growth.
    EXPECT_EQ(hole.transform().localScale(), (Vector3{1, 1, 1}));
}

TEST_F(FieldsAndTools, OrbitBlockIsDynamicAtEveryStep) {
    GameObject& orbit = Place(kOrbit, kLab);
    auto* rb = orbit.GetComponent<Rigidbody2D>();
    // The opposite of the black hole test: this block has to turn a kinematic body back to
    // dynamic.
    rb->bodyType = RigidbodyType2D::Kinematic;
    StepFixed();
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
}

// A tool acts in its first step as a placed block; one kept untagged for a step already has
// contacts when it is tagged, and the pull and shatter tools leave what touches them alone.
TEST_F(FieldsAndTools, PullAndShatterSkipWhatAlreadyTouchesThem) {
    // The empty tag keeps the tool idle through the first step, which gives the physics time to
    // record its contacts before the tool acts.
    GameObject& pullTool = Copy(kPull, kLab, "");
    GameObject& touching = Body({.name = "touching", .at = {kLab.x + 0.1f, kLab.y, 0}});
    GameObject& apart = Body({.name = "apart", .at = {kLab.x - 1, kLab.y, 0}});
    const Vector2 shatterAt{kLab.x + 10, kLab.y};
    GameObject& shatterTool = Copy(kShatter, shatterAt, "");
    GameObject& crate = Crate("crate", shatterAt, "block");
    const Ref<GameObject> kept(&crate), t1(&pullTool), t2(&shatterTool);
    StepFixed();
    // Both tools must still exist here; had one acted while untagged, the second step would prove
    // nothing.
    ASSERT_TRUE(t1);
    ASSERT_TRUE(t2);
    // Overlapping bodies may already have been pushed apart in the first step, so forces are
    // measured from these velocities and not from zero.
    const Vector2 vTouching = Velocity(touching), vApart = Velocity(apart);
    pullTool.tag = "block";
    shatterTool.tag = "block";
    StepFixed();
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    EXPECT_EQ(ForceSince(touching, vTouching), Vector2{}) << "touching the pull tool";
    // The body stands to the left of the tool, so a pull towards it is positive along x.
    EXPECT_NEAR(ForceSince(apart, vApart).x, 24.75f, 0.01f) << "1 unit from the pull tool";
    EXPECT_TRUE(kept) << "touching the shatter tool";
}

// ---------------------------------------------------------------------------------------

struct MagnetCase {
    const char* what;
    int a;  // placed first, at the lab
    int b;  // placed 2 units to the right (-1: a body named `bName`)
    // Read only when `b` is -1.
    const char* bName;
    float forceOnB;  // along +x (away from a)
    float forceOnA;
};

class MagnetPairs : public FieldsAndTools, public ::testing::WithParamInterface<MagnetCase> {};

// Measures both sides after a single step, while the bodies are still about 2 units apart; after
// more steps the distance, and with it the expected force, would change. Both start at rest, hence
// the zero baseline for ForceSince.
TEST_P(MagnetPairs, PushAndPullByName) {
    const MagnetCase& c = GetParam();
    GameObject& a = Place(c.a, kLab);
    // The named body carries no magnet or metal behaviour, so it can be pulled but cannot pull
    // back. That is why its row expects -98 on b and 0 on a, where a real pair has equal and
    // opposite forces.
    GameObject& b = c.b >= 0 ? Place(c.b, {kLab.x + 2, kLab.y})
                             : Body({.name = c.bName, .at = {kLab.x + 2, kLab.y, 0}});
    StepFixed();
    const Vector2 fa = ForceSince(a, {}), fb = ForceSince(b, {});
    std::printf("  %-40s on b %8.3f  on a %8.3f\n", c.what, fb.x, fa.x);
    // A positive force on b points away from a, while a positive force on a points towards b. Two
    // magnets therefore give 98 and -98, and a magnet with metal gives -98 and 98.
    EXPECT_NEAR(fb.x, c.forceOnB, 0.01f) << c.what;
    EXPECT_NEAR(fa.x, c.forceOnA, 0.01f) << c.what;
}

// |F| = (200 / 2) x (1 - 2 / 100) = 98 at 2 units.
// clang-format off
const MagnetCase kMagnetCases[] = {
    {"two magnets push apart",                  kMagnet, kMagnet, "",                          98, -98},
    {"magnet and metal pull together",          kMagnet, kMetal,  "",                         -98,  98},
    {"metal and magnet pull together",          kMetal,  kMagnet, "",                         -98,  98},
    {"magnet ignores grass",                    kMagnet, kGrass,  "",                           0,   0},
    {"magnet pulls a name holding both parts",  kMagnet, -1,      "metal(Clone)magnet(Clone)", -98,   0},
    {"metal ignores metal",                     kMetal,  kMetal,  "",                           0,   0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, MagnetPairs, ::testing::ValuesIn(kMagnetCases));

// ---------------------------------------------------------------------------------------

TEST_F(FieldsAndTools, EraserRemovesBlocksButSparesTheMapBodilessCollidersAndMice) {
    const Vector2 c = kLab;
    GameObject& block = Place(kGrass, c);
    GameObject& virus = Place(13, {c.x, c.y + 0.01f});
    GameObject& map = Crate("map", c, "Untagged");
    // "mouse" and "Mouse" are built alike and differ only in the capital, so their different fates
    // show that the spared name is matched by case.
    GameObject& mouse = Body({.name = "mouse", .at = {c.x, c.y, 0}, .trigger = true});
    GameObject& near = Body({.name = "Mouse", .at = {c.x, c.y, 0}, .trigger = true});
    GameObject& ground = Ground("ground piece", c, {0.5f, 0.5f});
    // A collider on a child rides on the parent's body; the child has no body of its own.
    GameObject& parent = Body({.name = "parent", .at = {c.x + 1, c.y, 0}});
    GameObject& child = scene().CreateGameObject("child", &parent);
    // Moved back under the eraser because its parent stands 1 unit to the right; only the child's
    // collider is within reach.
    child.transform().SetPosition({c.x, c.y, 0});
    child.AddComponent<BoxCollider2D>().size = {0.2f, 0.2f};

    struct Row {
        const char* what;
        // Held as a Ref because half of these objects may be destroyed before the rows are
        // checked, when a plain reference would dangle.
        Ref<GameObject> obj;
        bool erased;
    };
    Row rows[] = {{"grass block", &block, true},     {"virus block", &virus, true},
                  {"\"map\"", &map, false},          {"\"mouse\"", &mouse, false},
                  {"\"Mouse\"", &near, true},        {"static ground piece", &ground, false},
                  {"child collider", &child, false}, {"its parent", &parent, false}};
    // Placed last, so everything it should judge is already under it when its only step runs.
    GameObject& eraser = Place(kEraser, c);
    const Ref<GameObject> tool(&eraser);
    StepFixed();
    EXPECT_FALSE(tool) << "the eraser removes itself";
    for (const Row& r : rows) EXPECT_EQ(!r.obj, r.erased) << r.what;
}

TEST_F(FieldsAndTools, EraserOnEmptyGroundRemovesOnlyItself) {
    const Ref<GameObject> floor(&Ground("floor", {kLab.x, kLab.y}, {4, 1}));
    const Ref<GameObject> tool(&Place(kEraser, {kLab.x, kLab.y}));
    StepFixed();
    EXPECT_FALSE(tool);
    EXPECT_TRUE(floor);
    // The one collider left is the floor's, so the eraser's own collider has left the physics
    // world along with it.
    EXPECT_EQ(Physics2D::OverlapCircleAll(kLab, 1).size(), 1u);
}

// ---------------------------------------------------------------------------------------

struct ShatterCase {
    const char* what;
    bool placedBlock;  // a placed grass block, else a crate with another tag
};

class ShatterTool : public FieldsAndTools, public ::testing::WithParamInterface<ShatterCase> {};

TEST_P(ShatterTool, LeavesFragmentsTaggedBlockWithoutType) {
    const ShatterCase& c = GetParam();
    GameObject& target = c.placedBlock ? Place(kGrass, kLab) : Crate("crate", kLab, "Untagged");
    const Ref<GameObject> original(&target);
    // Built before the step, because the target is destroyed in it and its name can no longer be
    // read.
    const std::string fragmentName = target.name + " fragment";
    const Ref<GameObject> tool(&Place(kShatter, kLab));
    StepFixed();
    EXPECT_FALSE(tool) << "the tool removes itself";
    EXPECT_FALSE(original) << c.what << " was not broken";
    int fragments = 0;
    for (GameObject* o : scene().AllObjects()) {
        if (o->destroyed() || o->name != fragmentName) continue;
        ++fragments;
        // Holds for the "Untagged" crate too: fragments get the tag "block" whatever the original
        // carried.
        EXPECT_EQ(o->tag, "block");
        EXPECT_EQ(o->GetComponent<Type>(), nullptr) << "fragments carry no block number";
        EXPECT_NE(o->GetComponent<Rigidbody2D>(), nullptr);
        EXPECT_NE(o->GetComponent<Collider2D>(), nullptr);
    }
    std::printf("  %s: %d fragments\n", c.what, fragments);
    // A lower bound only; the exact number of fragments is printed, not checked.
    EXPECT_GE(fragments, 6) << "5 extra cut points and the base ones";
}

INSTANTIATE_TEST_SUITE_P(Table, ShatterTool,
                         ::testing::Values(ShatterCase{"placed grass block", true},
                                           ShatterCase{"untagged crate", false}));

TEST_F(FieldsAndTools, ShatterSparesTheMapMiceAndEmptyGround) {
    // Both crates are tagged "block", so only their names can be what spares them.
    GameObject& map = Crate("map", kLab, "block");
    GameObject& mouse = Crate("mouse(Clone)", {kLab.x + 3, kLab.y}, "block");
    const Ref<GameObject> m1(&map), m2(&mouse);
    const Ref<GameObject> t1(&Place(kShatter, kLab));
    const Ref<GameObject> t2(&Place(kShatter, {kLab.x + 3, kLab.y}));
    const Ref<GameObject> t3(&Place(kShatter, {kLab.x + 6, kLab.y}));  // nothing under it
    StepFixed();
    EXPECT_FALSE(t1);
    EXPECT_FALSE(t2);
    EXPECT_FALSE(t3);
    EXPECT_TRUE(m1);
    EXPECT_TRUE(m2);
    EXPECT_EQ(CountNamed("map fragment") + CountNamed("mouse(Clone) fragment"), 0);
    // The circle covers x from 5 to 7 units right of the lab. The mouse crate at 3 units ends at
    // about 3.32, so a collider found here could only be a leftover of the third tool.
    EXPECT_EQ(Physics2D::OverlapCircleAll({kLab.x + 6, kLab.y}, 1).size(), 0u);
}

}  // namespace
