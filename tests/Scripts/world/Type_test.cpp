/*
 * Checks the hold tool, which drags placed blocks with the pointer. Each drag follows the same
 * order: place a block and let it settle, select the hold kind, press on the block, move, then
 * release, with a step after each pointer change so the game can react to it. The results are read
 * from the block's Type, its rigid body and its joints.
 */
#include "Scripts/Type.h"

#include <gtest/gtest.h>

#include "Scripts/GameEngine.h"
#include "platform/physics/FixedJoint2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/game/SandboxHarness.h"

using namespace kestrel;
using SandboxGame = kestrel::testing::SandboxWorld;

namespace {

// Lets the block drop for two seconds before handing it back. Returns the last object tagged
// "block", which is null when there is none, so callers check the result first.
GameObject* placeAndSettle(SandboxGame& g, const char* selector, Vector2 at) {
    g.Select(selector);
    g.PlaceAt(at);
    g.StepSeconds(2);
    auto all = g.Tagged("block");
    return all.empty() ? nullptr : all.back();
}

TEST(HoldTool, DragFollowsThePointerAsAKinematicSleepingBody) {
    SandboxGame g;
    GameObject* b = placeAndSettle(g, "change00Grass", g.Spot(0, 1));
    ASSERT_NE(b, nullptr);
    g.Select("change26Hold");
    // Grabs slightly off centre so the test can tell keeping the grab point from snapping the
    // centre to the pointer. With the offset at (0.05, 0.05), the first move of (0.2, 0.15) must
    // shift the block by exactly that much.
    Vector2 grab = b->transform().position().xy() + Vector2{0.05f, 0.05f};
    Vector2 offset = grab - b->transform().localPosition().xy();
    g.PointerDownWorld(grab);
    g.Step();
    auto* t = b->GetComponent<Type>();
    auto* rb = b->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(t->isHold);
    for (int i = 1; i <= 10; ++i) {
        Vector2 to = grab + Vector2{0.2f * i, 0.15f * i};
        g.PointerMoveWorld(to);
        g.Step();
        // Checked after each move, since the body must stay kinematic and asleep for the whole
        // drag, not just at its start.
        EXPECT_EQ(static_cast<RigidbodyType2D>(rb->bodyType), RigidbodyType2D::Kinematic);
        EXPECT_FALSE(rb->IsAwake());
        EXPECT_NEAR(b->transform().position().x, to.x - offset.x, 0.02f);
        EXPECT_NEAR(b->transform().position().y, to.y - offset.y, 0.02f);
    }
    g.PointerUp();
    g.Step();
    EXPECT_FALSE(t->isHold);
    EXPECT_EQ(static_cast<RigidbodyType2D>(rb->bodyType), RigidbodyType2D::Dynamic);
}

// Hold goes through normal placement as well, so even a press on empty space leaves a copy of its
// template, named "mouse".
TEST(HoldTool, APressWithHoldAlsoPlacesTheHoldTemplatesCopy) {
    SandboxGame g;
    g.Select("change26Hold");
    g.PlaceAt(g.Spot(0, 1));
    // Area routines leave the copy alone by its name.
    EXPECT_NE(g.scene().Find("mouse(Clone)"), nullptr);
}

// Pressing right on the block is not enough; the hold kind must be selected too.
TEST(HoldTool, APressWithAnotherKindSelectedDoesNotDrag) {
    SandboxGame g;
    GameObject* b = placeAndSettle(g, "change00Grass", g.Spot(0, 1));
    ASSERT_NE(b, nullptr);
    g.Select("change01Sand");
    g.PointerDownWorld(b->transform().position().xy());
    g.Step();
    EXPECT_FALSE(b->GetComponent<Type>()->isHold);
    g.PointerUp();
    g.Step();
}

TEST(HoldTool, DraggingCutsItsOwnJointsAndItsNeighboursFirstJoint) {
    SandboxGame g;
    GameObject* a = placeAndSettle(g, "change00Grass", g.Spot(-0.2f, 1));
    GameObject* b = placeAndSettle(g, "change00Grass", g.Spot(0.2f, 1));
    // The helper returns the last tagged block, so a failed second placement would hand back the
    // first block again. The a != b check catches that.
    ASSERT_TRUE(a && b && a != b);
    // The pair is joined in both directions, so dragging a has to remove its own joint and also
    // the one b holds back to it.
    auto& ja = a->AddComponent<FixedJoint2D>();
    ja.connectedBody = b->GetComponent<Rigidbody2D>();
    auto& jb = b->AddComponent<FixedJoint2D>();
    jb.connectedBody = a->GetComponent<Rigidbody2D>();
    g.Step();
    g.Select("change26Hold");
    g.PointerDownWorld(a->transform().position().xy());
    g.Step();
    g.PointerMoveWorld(a->transform().position().xy() + Vector2{0.1f, 0});
    g.Step();
    EXPECT_EQ(a->GetComponent<FixedJoint2D>(), nullptr);
    EXPECT_EQ(b->GetComponent<FixedJoint2D>(), nullptr);
    g.PointerUp();
    g.Step();
}

// A drag makes the body kinematic, so release has to turn the metal block dynamic again while the
// unmoveable block stays kinematic.
TEST(HoldTool, ReleaseMakesBlocksDynamicUnlessNamedNoMove) {
    struct Case {
        const char* selector;
        RigidbodyType2D after;
    };
    for (Case c : {Case{"change21NoMoveBlock", RigidbodyType2D::Kinematic},
                   Case{"change02Metal", RigidbodyType2D::Dynamic}}) {
        SandboxGame g;
        GameObject* b = placeAndSettle(g, c.selector, g.Spot(0, 1));
        ASSERT_NE(b, nullptr);
        g.Select("change26Hold");
        g.PointerDownWorld(b->transform().position().xy());
        g.Step();
        // Moves the block before letting go, so the body type is checked after a real drag and not
        // after a mere press.
        g.PointerMoveWorld(b->transform().position().xy() + Vector2{0.3f, 0.3f});
        g.Step(3);
        g.PointerUp();
        g.Step();
        EXPECT_EQ(static_cast<RigidbodyType2D>(b->GetComponent<Rigidbody2D>()->bodyType), c.after)
            << c.selector;
    }
}

}  // namespace
