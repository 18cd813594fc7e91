// The glue block in the running scene: it fixes the blocks it touches to itself, spares what
// is not a block, and drops its own joints (only its own) while it is held.
#include <gtest/gtest.h>

#include "Scripts/Type.h"
#include "Scripts/contacts/ContactLab.h"
#include "Scripts/stickTogether.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"

using namespace kestrel;

namespace contacts_test {
namespace {

class Glue : public ContactLab {
  protected:
    static std::vector<FixedJoint2D*> Joints(const GameObject& o) {
        return o.GetComponents<FixedJoint2D>();
    }
    // Sets the held flag on the block directly, so a glue block can be held without any pointer
    // input and without being moved.
    static void Hold(GameObject& glue, bool on) { glue.GetComponent<Type>()->isHold = on; }
};

// The joint is a component of the touched block and names the glue's body as its other end, while
// the glue keeps a handle to it in `connected`. Both ends are checked, because letting go depends
// on the glue finding its own joints again.
TEST_F(Glue, FixesATouchedBlockToItselfAndRecordsTheJoint) {
    GameObject& block = Place(kGrass, At(0.3f));
    GameObject& glue = Place(kGlue, At(0));
    StepFixed(2);

    std::vector<FixedJoint2D*> joints = Joints(block);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->connectedBody(), glue.GetComponent<Rigidbody2D>());
    EXPECT_FALSE(joints[0]->enableCollision());
    auto& st = *glue.GetComponent<stickTogether>();
    ASSERT_FALSE(st.connected.empty());
    EXPECT_EQ(st.connected[0].get(), joints[0]);
    EXPECT_TRUE(Joints(glue).empty()) << "the joint sits on the touched block";

    StepFixed(5);
    // Five more steps show that the joint lasts and does not come apart while the bodies settle.
    EXPECT_TRUE(joints[0]->isLinked());
}

struct GlueTagCase {
    const char* what;
    const char* tag;  // "cure": a cure block; otherwise a grass block with this tag
    bool sticks;
};

class GlueTags : public Glue, public ::testing::WithParamInterface<GlueTagCase> {};

TEST_P(GlueTags, SticksOnlyToBlocks) {
    const std::string tag = GetParam().tag;
    // Grass under a different tag keeps shape and body the same, so only the tag can decide
    // whether a joint forms.
    GameObject& other = tag == "cure" ? CureBlock(At(0.3f)) : Copy(kGrass, At(0.3f), tag);
    Place(kGlue, At(0));
    StepFixed(2);
    EXPECT_EQ(Joints(other).size(), GetParam().sticks ? 1u : 0u) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Others, GlueTags,
                         ::testing::Values(GlueTagCase{"block", "block", true},
                                           GlueTagCase{"virus", "virus", false},
                                           GlueTagCase{"cure", "cure", false},
                                           GlueTagCase{"untagged", "Untagged", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A glue block counts as a block for another one, so the pair ends up linked twice: one joint on
// each, pointing at the other.
TEST_F(Glue, TwoGlueBlocksEachJoinTheOther) {
    GameObject& a = Place(kGlue, At(0));
    GameObject& b = Place(kGlue, At(0.3f));
    StepFixed(2);
    ASSERT_EQ(Joints(a).size(), 1u);
    ASSERT_EQ(Joints(b).size(), 1u);
    EXPECT_EQ(Joints(a)[0]->connectedBody(), b.GetComponent<Rigidbody2D>());
    EXPECT_EQ(Joints(b)[0]->connectedBody(), a.GetComponent<Rigidbody2D>());
}

TEST_F(Glue, HoldingOneGlueBlockDropsOnlyItsOwnJoint) {
    GameObject& left = Place(kGlue, At(-0.3f));
    GameObject& block = Place(kGrass, At(0));
    GameObject& right = Place(kGlue, At(0.3f));
    StepFixed(2);
    // One joint from each neighbour, both sitting on the middle block, so dropping all joints
    // found there would also free the right-hand one.
    ASSERT_EQ(Joints(block).size(), 2u);

    Hold(left, true);
    StepFixed();
    std::vector<FixedJoint2D*> left_over = Joints(block);
    ASSERT_EQ(left_over.size(), 1u);
    // The body at the other end tells whose joint is left: it must be that of the glue block that
    // is not held.
    EXPECT_EQ(left_over[0]->connectedBody(), right.GetComponent<Rigidbody2D>());
}

TEST_F(Glue, AHeldGlueBlockGluesNothingAndLettingGoRestoresNothing) {
    GameObject& glue = Place(kGlue, At(0));
    // Held before the grass arrives, so the first contact between the two falls within the hold.
    Hold(glue, true);
    GameObject& block = Place(kGrass, At(0.3f));
    StepFixed(3);
    EXPECT_TRUE(Joints(block).empty());

    Hold(glue, false);
    // The blocks have been touching all along, so no contact begins after the release and nothing
    // forms.
    StepFixed(3);
    EXPECT_TRUE(Joints(block).empty()) << "joints form only at new contacts";
}

TEST_F(Glue, ADestroyedJointFreesItsSlot) {
    GameObject& glue = Place(kGlue, At(0));
    GameObject& first = Place(kGrass, At(0.3f));
    StepFixed(2);
    auto& st = *glue.GetComponent<stickTogether>();
    ASSERT_TRUE(st.connected[0]);
    Destroy(Joints(first)[0]);
    // No step runs between the destruction and this check: the handle reads as empty straight
    // away, and that is how a slot becomes free.
    EXPECT_FALSE(st.connected[0]) << "a destroyed joint counts as empty";

    // Placed on the other side of the glue. The first block is still there, but its contact is an
    // old one, so only the newcomer can claim the slot.
    GameObject& second = Place(kGrass, At(-0.3f));
    StepFixed(2);
    ASSERT_EQ(Joints(second).size(), 1u);
    EXPECT_EQ(st.connected[0].get(), Joints(second)[0]) << "the first free slot is reused";
}

}  // namespace
}  // namespace contacts_test
