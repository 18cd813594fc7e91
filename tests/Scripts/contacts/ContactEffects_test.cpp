// The contact blocks in the running scene: the virus spreads to blocks and spares the
// anti-virus, the anti-virus leaves cure blocks that last 2 s of game time, the cloner turns
// into what it touches, the duplicate tool copies what lies under the held finger, and the
// feeder eats and grows.
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/Type.h"
#include "Scripts/contacts/ContactLab.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace contacts_test {
namespace {

/// Scale of a replacement covering a 0.32 block: its 0.32 bounds times 3.2.
constexpr float kCoverScale = 0.32f * 3.2f;

// Contact callbacks come from the physics step, so these tests place blocks 0.3 apart, less than
// the 0.32 width of a block, and then advance a few fixed steps of 0.02 s before looking at the
// result.
class ContactEffects : public ContactLab {};

// Gives -100 for an object without a Type, which equals none of the block numbers the tests place,
// so a comparison fails with a readable value instead of reading through null.
int TypeOf(const GameObject& o) {
    auto* t = o.GetComponent<Type>();
    return t ? t->type : -100;
}

// ---- Virus ----------------------------------------------------------------------------

struct VirusCase {
    const char* what;
    int target;  // block number placed beside the virus; -1: a cure block
    bool converts;
};

// One body serves both outcomes: the `converts` flag of the case decides whether the target must
// be gone or must still be there.
class VirusTargets : public ContactLab, public ::testing::WithParamInterface<VirusCase> {};

TEST_P(VirusTargets, ConvertsBlocksAndSparesTheOthers) {
    const VirusCase& c = GetParam();
    // Held as a Ref rather than a plain reference because conversion destroys the target, and only
    // a handle can still be asked afterwards whether its object lives.
    Ref<GameObject> target = c.target < 0 ? &CureBlock(At(0.3f)) : &Place(c.target, At(0.3f));
    Ref<GameObject> virus = &Place(kVirus, At(0));
    StepFixed(2);

    // An anti-virus replaces the virus that touches it, so the virus need not survive that one
    // case; in the other cases its loss would make the checks below meaningless.
    ASSERT_TRUE(Alive(virus) || c.target == kAntiVirus);
    // Spared targets stop here, since the count of two viruses below holds only after a
    // conversion.
    if (!c.converts) {
        EXPECT_TRUE(Alive(target)) << c.what << " was converted";
        return;
    }
    EXPECT_FALSE(Alive(target)) << c.what << " was not converted";
    std::vector<GameObject*> viruses = Tagged("virus");
    // One is the virus placed above and the other its replacement for the target. The last entry
    // is taken as the replacement, and the doubled "(Clone)" confirms it: placing a template adds
    // the suffix once, copying the placed object adds it again.
    ASSERT_EQ(viruses.size(), 2u);
    GameObject& fresh = *viruses.back();
    EXPECT_EQ(fresh.name, "virus(Clone)(Clone)");
    EXPECT_EQ(TypeOf(fresh), kVirus);
    // The replacement stands where the target was, at 0.3, not at the virus's own 0; the tolerance
    // leaves room for the overlapping bodies pushing each other.
    EXPECT_NEAR(fresh.transform().position().x, At(0.3f).x, 0.05f);
    EXPECT_NEAR(fresh.transform().localScale().x, kCoverScale, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, VirusTargets,
    ::testing::Values(VirusCase{"grass", kGrass, true}, VirusCase{"cloner", kCloner, true},
                      VirusCase{"feeder", kFeeder, true}, VirusCase{"glue", kGlue, true},
                      VirusCase{"duplicate tool", kDuplicate, true},
                      VirusCase{"explosive", 10, true}, VirusCase{"anti-virus", kAntiVirus, false},
                      VirusCase{"another virus", kVirus, false},
                      VirusCase{"cure block", -1, false}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in the name of a parameterised
        // test, so "duplicate tool" becomes "duplicate_tool" and "anti-virus" becomes
        // "anti_virus".
        std::string n = info.param.what;
        // The cast to unsigned char is required because isalnum is undefined for negative values
        // other than EOF, which a plain char may hold.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Turned by 45 degrees, a 0.32 block reaches 0.226 from its centre along x. The near face of a
// 0.32 virus at 0.37 lies at 0.21, so the two still touch, although two upright blocks would stand
// apart at that distance.
TEST_F(ContactEffects, VirusCoversTheBoundingBoxOfATurnedBlock) {
    GameObject& block = Place(kGrass, At(0));
    block.transform().SetEulerAngles({0, 0, 45});
    Place(kVirus, At(0.37f));
    StepFixed(2);

    std::vector<GameObject*> viruses = Tagged("virus");
    ASSERT_EQ(viruses.size(), 2u);
    const GameObject& fresh = *viruses.back();
    // The upright box around a square turned by 45 degrees has a side of 0.32 * 1.414 = 0.4525,
    // and times 3.2 that gives about 1.448, against 1.024 for the same block unturned.
    const float expected = 0.32f * std::sqrt(2.f) * 3.2f;
    EXPECT_NEAR(fresh.transform().localScale().x, expected, 0.03f);
    EXPECT_NEAR(fresh.transform().localScale().y, expected, 0.03f);
    EXPECT_FLOAT_EQ(fresh.transform().localScale().z, 0.f) << "a flat picture has no depth";
    // The replacement also takes over the angle, so it is a turned block with the size of the
    // upright box, not an upright one.
    EXPECT_NEAR(fresh.transform().angle(), 45.f, 1.f);
    EXPECT_GT(fresh.transform().localScale().x, kCoverScale) << "larger than the block was";
}

// The body carries the "block" tag and touches the virus, so the missing picture is what spares
// it: the size of a replacement is taken from the drawn bounds.
TEST_F(ContactEffects, VirusLeavesAnObjectThatDrawsNothingAlone) {
    Ref<GameObject> bare =
        &Body({.name = "bare", .at = {At(0.3f).x, At(0.3f).y, 0}, .tag = "block"});
    Place(kVirus, At(0));
    StepFixed(3);
    EXPECT_TRUE(Alive(bare));
    EXPECT_EQ(Tagged("virus").size(), 1u);
}

// ---- Anti-virus and cure blocks ---------------------------------------------------------

TEST_F(ContactEffects, AntiVirusReplacesAVirusByACureBlockAndStays) {
    Ref<GameObject> virus = &Place(kVirus, At(0));
    Ref<GameObject> anti = &Place(kAntiVirus, At(0.3f));
    StepFixed(2);

    EXPECT_FALSE(Alive(virus));
    EXPECT_TRUE(Alive(anti));
    std::vector<GameObject*> cures = Tagged("cure");
    // Exactly one, even though two steps have run: the virus is replaced once and not again on a
    // later step.
    ASSERT_EQ(cures.size(), 1u);
    const GameObject& c = *cures[0];
    // The cure block takes the virus's place at 0, while the anti-virus stays near 0.3.
    EXPECT_NEAR(c.transform().position().x, At(0).x, 0.05f);
    EXPECT_NEAR(c.transform().localScale().x, kCoverScale, 0.02f);
    auto* rb = c.GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    // The copy must come out with its body switched on, or it would hang in the scene without
    // taking part in physics.
    EXPECT_TRUE(rb->simulated());
}

// Both sides are checked: the grass survives, and no cure block appears beside it either.
TEST_F(ContactEffects, AntiVirusIgnoresBlocks) {
    Ref<GameObject> grass = &Place(kGrass, At(0));
    Place(kAntiVirus, At(0.3f));
    StepFixed(3);
    EXPECT_TRUE(Alive(grass));
    EXPECT_TRUE(Tagged("cure").empty());
}

struct CureTiming {
    const char* what;
    float timeScale;
    float realBefore;  // real seconds after which the cure block is still there
    float realAfter;   // further real seconds after which it is gone (< 0: still there)
};

// The scale applies only to the waiting time, so each case creates its cure block in the same way
// and differs just in how fast game time passes afterwards.
class CureLifetime : public ContactLab, public ::testing::WithParamInterface<CureTiming> {};

TEST_P(CureLifetime, LastsTwoSecondsOfGameTime) {
    const CureTiming& c = GetParam();
    Place(kVirus, At(0));
    Place(kAntiVirus, At(0.3f));
    StepFixed(2);
    ASSERT_EQ(Tagged("cure").size(), 1u);
    Ref<GameObject> cureBlock = Tagged("cure")[0];

    // Set only once the cure block exists, so that the contact and the replacement run at normal
    // speed in each case. The lab's TearDown puts the scale back to 1 for the next test.
    Time::timeScale = c.timeScale;
    const float dt = 0.05f;
    game().Step(static_cast<int>(c.realBefore / dt), dt);
    EXPECT_TRUE(Alive(cureBlock)) << c.what;
    // A negative value marks the paused case, in which no amount of real time may remove the
    // block.
    if (c.realAfter < 0) return;
    game().Step(static_cast<int>(c.realAfter / dt), dt);
    EXPECT_FALSE(Alive(cureBlock)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Scales, CureLifetime,
                         ::testing::Values(CureTiming{"normal", 1, 1.85f, 0.3f},
                                           CureTiming{"slow", 0.1f, 19.f, 2.5f},
                                           CureTiming{"paused", 0, 30.f, -1}));

// ---- Cloner -----------------------------------------------------------------------------

TEST_F(ContactEffects, ClonerBecomesTheBlockWithItsOwnPoseAndMotion) {
    GameObject& grass = Place(kGrass, At(0.3f));
    Ref<GameObject> clonerBlock = &Place(kCloner, At(0));
    clonerBlock->transform().SetEulerAngles({0, 0, 30});
    // The two blocks move in opposite directions, so the sign of the copy's vertical speed tells
    // whose motion it took: upwards for the cloner, downwards for the grass.
    clonerBlock->GetComponent<Rigidbody2D>()->velocity = Vector2{0, 5};
    grass.GetComponent<Rigidbody2D>()->velocity = Vector2{0, -5};

    // Stops in the step that removes the cloner, so that pose and speed are read before further
    // contacts change them; five steps are the limit for the two to meet.
    for (int i = 0; i < 5 && Alive(clonerBlock); ++i) StepFixed();
    ASSERT_FALSE(Alive(clonerBlock)) << "the cloner never met the block";
    GameObject* copy = scene().Find("grass(Clone)(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(TypeOf(*copy), kGrass);
    EXPECT_TRUE(copy->CompareTag("block"));
    EXPECT_NEAR(copy->transform().position().x, At(0).x, 0.05f);
    EXPECT_NEAR(copy->transform().angle(), 30.f, 3.f);
    // The threshold is 2 rather than 5 because the collision may take some of the cloner's speed
    // before the copy is made.
    EXPECT_GT(copy->GetComponent<Rigidbody2D>()->velocity().y, 2.f)
        << "the copy moves with the cloner, not with the block it copied";
}

// ---- Cloner and feeder spare what is not a block ------------------------------------------

struct SpareCase {
    const char* what;
    int member;
    const char* otherTag;  // "cure": a cure block; otherwise a grass block with this tag
};

class SparesNonBlocks : public ContactLab, public ::testing::WithParamInterface<SpareCase> {};

TEST_P(SparesNonBlocks, LeavesItAndItselfAlone) {
    const SpareCase& c = GetParam();
    const std::string tag = c.otherTag;
    // Apart from the cure cases, the neighbour is an ordinary grass block under another tag. The
    // same block tagged "block" is copied or eaten in other tests, so the tag alone must decide
    // here.
    Ref<GameObject> other = tag == "cure" ? &CureBlock(At(0.3f)) : &Copy(kGrass, At(0.3f), tag);
    Ref<GameObject> member = &Place(c.member, At(0));
    StepFixed(3);
    EXPECT_TRUE(Alive(other)) << c.what;
    ASSERT_TRUE(Alive(member)) << c.what;
    // An unchanged scale shows that a feeder has not grown, which mere survival would not reveal.
    EXPECT_FLOAT_EQ(member->transform().localScale().x, 1.f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Members, SparesNonBlocks,
                         ::testing::Values(SpareCase{"cloner_virus", kCloner, "virus"},
                                           SpareCase{"cloner_cure", kCloner, "cure"},
                                           SpareCase{"feeder_virus", kFeeder, "virus"},
                                           SpareCase{"feeder_cure", kFeeder, "cure"},
                                           SpareCase{"feeder_untagged", kFeeder, "Untagged"}),
                         [](const auto& info) { return std::string(info.param.what); });

// ---- Feeder -----------------------------------------------------------------------------

TEST_F(ContactEffects, FeederEatsABlockAndGrowsByItsSize) {
    // The feeder starts at scale 1 and adds the size of what it eats: 1 + 0.32 = 1.32 in x and y.
    // The depth stays 1, as a flat picture has no size in z.
    Ref<GameObject> grass = &Place(kGrass, At(0.3f));
    Ref<GameObject> feeder = &Place(kFeeder, At(0));
    StepFixed(2);
    EXPECT_FALSE(Alive(grass));
    ASSERT_TRUE(Alive(feeder));
    Vector3 s = feeder->transform().localScale();
    EXPECT_NEAR(s.x, 1.32f, 0.01f);
    EXPECT_NEAR(s.y, 1.32f, 0.01f);
    EXPECT_FLOAT_EQ(s.z, 1.f);
}

TEST_F(ContactEffects, FeederLeavesAnObjectThatDrawsNothingAlone) {
    Ref<GameObject> bare =
        &Body({.name = "bare", .at = {At(0.3f).x, At(0.3f).y, 0}, .tag = "block"});
    Ref<GameObject> feeder = &Place(kFeeder, At(0));
    StepFixed(3);
    EXPECT_TRUE(Alive(bare));
    // Without a picture there is no size to grow by, so neither the meal nor the growth may
    // happen.
    EXPECT_FLOAT_EQ(feeder->transform().localScale().x, 1.f);
}

// ---- Duplicate tool ---------------------------------------------------------------------

TEST_F(ContactEffects, DuplicateCopiesEveryBlockUnderTheHeldFingerOntoItsPose) {
    Place(kGrass, At(0));
    Place(1, At(0.05f));
    Ref<GameObject> tool = &Place(kDuplicate, At(0.02f));
    // Turned by 90 degrees while the blocks below are upright, so the angle of a copy shows that
    // its pose comes from the tool.
    tool->transform().SetEulerAngles({0, 0, 90});
    StepFixed();  // finger up: the tool waits
    ASSERT_TRUE(Alive(tool));
    EXPECT_EQ(CountNameContaining("(Clone)(Clone)"), 0);

    HoldPointer(true);
    StepFixed();
    EXPECT_FALSE(Alive(tool));
    for (const char* name : {"grass(Clone)(Clone)", "sand(Clone)(Clone)"}) {
        GameObject* copy = scene().Find(name);
        ASSERT_NE(copy, nullptr) << name;
        // The tolerances here and for the angle are wide because both copies appear on the same
        // spot, among the original blocks, and the overlap pushes them apart and turns them.
        EXPECT_NEAR(copy->transform().position().x, At(0.02f).x, 0.2f) << name;
        EXPECT_NEAR(copy->transform().angle(), 90.f, 10.f) << name;
    }
    // One copy for each of the two blocks, and none of the tool itself.
    EXPECT_EQ(CountNameContaining("(Clone)(Clone)"), 2);
}

TEST_F(ContactEffects, DuplicateWaitsForTheFingerAfterATap) {
    Ref<GameObject> tool = &Place(kDuplicate, At(0));
    const Vector3 placed = tool->transform().position();
    // Ten steps are 0.2 s, twice the time after which a held tool with nothing to copy goes away,
    // so that limit does not run while the finger is up.
    StepFixed(10);  // finger up: no removal, no copy
    ASSERT_TRUE(Alive(tool));
    EXPECT_NEAR(tool->transform().position().x, placed.x, 0.01f);

    // A block arrives under the waiting tool; the next held step copies it.
    Place(kGrass, At(0.02f));
    // Contact begins here with the finger still up. The copy made later therefore relies on a
    // contact that goes on, not on one that starts while the finger is down.
    StepFixed();
    EXPECT_EQ(CountNameContaining("(Clone)(Clone)"), 0);
    HoldPointer(true);
    StepFixed();
    EXPECT_FALSE(Alive(tool));
    EXPECT_NE(scene().Find("grass(Clone)(Clone)"), nullptr);
}

TEST_F(ContactEffects, DuplicateWithNothingToCopyGoesAwayAfterATenthOfASecond) {
    Ref<GameObject> tool = &Place(kDuplicate, At(0));
    HoldPointer(true);
    // The looks at 0.06 s and 0.14 s each stay two steps clear of the 0.1 s limit, so a shift of
    // one step does not upset the test.
    StepFixed(3);  // 0.06 s
    EXPECT_TRUE(Alive(tool));
    StepFixed(4);  // 0.14 s
    EXPECT_FALSE(Alive(tool));
}

TEST_F(ContactEffects, DuplicateTaggedUntagNeverActs) {
    Place(kGrass, At(0));
    Ref<GameObject> tool = &Place(kDuplicate, At(0.02f));
    tool->tag = "untag";
    HoldPointer(true);
    // 0.4 s of holding is well past the 0.1 s limit, so the tag stops the timed removal as well as
    // the copying.
    StepFixed(20);
    EXPECT_TRUE(Alive(tool));
    EXPECT_EQ(CountNameContaining("(Clone)(Clone)"), 0);
}

struct NoCopyCase {
    const char* what;
    const char* tag;  // "tool": another duplicate tool; "cure": a cure block; else grass so tagged
};

class DuplicateRefuses : public ContactLab, public ::testing::WithParamInterface<NoCopyCase> {};

TEST_P(DuplicateRefuses, NeverCopiesIt) {
    const std::string tag = GetParam().tag;
    if (tag == "tool")
        Place(kDuplicate, At(0));
    else if (tag == "cure")
        CureBlock(At(0));
    else
        Copy(kGrass, At(0), tag);
    Place(kDuplicate, At(0.02f));
    // One step with the finger up lets the contact exist before the hold begins, so a missing copy
    // cannot be put down to a missing contact.
    StepFixed();
    HoldPointer(true);
    // The 0.2 s cover the whole life of a held tool that finds nothing to copy. Whether the tool
    // survives is not checked, since it may rightly be gone by then.
    StepFixed(10);
    EXPECT_EQ(CountNameContaining("(Clone)(Clone)"), 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Others, DuplicateRefuses,
                         ::testing::Values(NoCopyCase{"tool", "tool"}, NoCopyCase{"virus", "virus"},
                                           NoCopyCase{"cure", "cure"}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace contacts_test
