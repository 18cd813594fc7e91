// Clearing a world of many bodies at once (Scene::DestroyAll, as loading a world does) must
// look to the game exactly like destroying the same objects one by one: the same contact
// ends reach what stays, in the same order, nothing of the cleared world is left behind, and
// what stays keeps colliding.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/physics/FixedJoint2D.h"

namespace kestrel::testing {
namespace {

class ClearingTogetherTest : public PhysicsFixture {};

struct Outcome {
    std::vector<std::string> groundExits, shelfExits, postExits;
    int touchingGround = 0, touchingShelf = 0, touchingPost = 0;
    std::size_t staysAfter = 0;
    int bodiesAfterClear = 0, jointsAfterClear = 0;
    std::vector<std::string> groundEnters, shelfEnters, zoneEnters;
    std::vector<Vector3> dropped;
    std::uint64_t replacements = 0;
};

// The other side's name, taken when the callback arrives (a cleared object's memory is gone
// by the end of the frame).
void recordNames(ContactRecorder& r, std::vector<std::string>& enters,
                 std::vector<std::string>& exits) {
    r.onEnter = [&enters](ContactRecorder&, const Collision2D& c) {
        enters.push_back(c.gameObject->name);
    };
    r.onExit = [&exits](ContactRecorder&, const Collision2D& c) {
        exits.push_back(c.gameObject->name);
    };
}

}  // namespace

// Builds a settled pile against static things that stay (a ground, a shelf, a static body
// of a Rigidbody2D, a trigger zone), clears the pile, then drops new blocks onto what stays.
static Outcome run(ClearingTogetherTest& t, bool together) {
    Scene& s = t.scene();
    Outcome out;
    std::vector<std::string> groundEnters, groundExits, shelfEnters, shelfExits, postEnters,
        postExits;
    GameObject& ground = t.Ground(0, 40);
    recordNames(ground.AddComponent<ContactRecorder>(), groundEnters, groundExits);
    GameObject& shelf = s.CreateGameObject("shelf");
    shelf.transform().SetPosition({6, 1, 0});
    shelf.AddComponent<BoxCollider2D>().size = Vector2{2.f, 0.2f};
    recordNames(shelf.AddComponent<ContactRecorder>(), shelfEnters, shelfExits);
    GameObject& post = s.CreateGameObject("post");
    post.transform().SetPosition({2.5f, 1, 0});
    post.AddComponent<Rigidbody2D>().bodyType = RigidbodyType2D::Static;
    post.AddComponent<BoxCollider2D>().size = Vector2{0.3f, 2.f};
    recordNames(post.AddComponent<ContactRecorder>(), postEnters, postExits);
    GameObject& zone = s.CreateGameObject("zone");
    zone.transform().SetPosition({-4, 1, 0});
    auto& zc = zone.AddComponent<BoxCollider2D>();
    zc.size = Vector2{3.f, 2.f};
    zc.isTrigger = true;
    auto& zoneRec = zone.AddComponent<ContactRecorder>();

    std::vector<GameObject*> pile;
    for (int i = 0; i < 120; ++i) {
        const float x = -6.f + static_cast<float>(i % 40) * 0.33f;
        GameObject& b = t.Box({x, 0.3f + static_cast<float>(i / 40) * 0.4f});
        b.name = "box" + std::to_string(i);
        if (i == 7) b.GetComponent<Rigidbody2D>()->continuous = true;
        if (i % 10 == 3) {
            // An arm on a child object, attached to its parent's body.
            GameObject& arm = s.CreateGameObject(b.name + "-arm", &b);
            arm.transform().SetPosition({x + 0.2f, 0.3f + static_cast<float>(i / 40) * 0.4f, 0});
            arm.AddComponent<BoxCollider2D>().size = Vector2{0.1f, 0.1f};
        }
        pile.push_back(&b);
    }
    // Blocks on the shelf and leaning on the post.
    for (int i = 0; i < 6; ++i) {
        GameObject& b = t.Box({5.3f + static_cast<float>(i) * 0.33f, 1.3f});
        b.name = "shelfbox" + std::to_string(i);
        pile.push_back(&b);
    }
    for (int i = 0; i < 12; i += 2) {
        // Pairs held together by a joint.
        auto& j = pile[static_cast<size_t>(i)]->AddComponent<FixedJoint2D>();
        j.connectedBody = pile[static_cast<size_t>(i + 1)]->GetComponent<Rigidbody2D>();
    }
    t.Step(100);

    const Collider2D& gc = *ground.GetComponent<BoxCollider2D>();
    const Collider2D& sc = *shelf.GetComponent<BoxCollider2D>();
    const Collider2D& pc = *post.GetComponent<BoxCollider2D>();
    for (GameObject* b : pile) {
        const Collider2D& bc = *b->GetComponent<BoxCollider2D>();
        out.touchingGround += bc.IsTouching(gc);
        out.touchingShelf += bc.IsTouching(sc);
        out.touchingPost += bc.IsTouching(pc);
    }
    groundExits.clear();
    shelfExits.clear();
    postExits.clear();
    if (together) {
        s.DestroyAll(pile);
    } else {
        for (GameObject* b : pile) s.Destroy(*b);
    }
    zoneRec.stays.clear();
    t.Step(1);
    out.groundExits = groundExits;
    out.shelfExits = shelfExits;
    out.postExits = postExits;
    out.staysAfter = zoneRec.stays.size();
    out.bodiesAfterClear = t.world().bodyCount();
    out.jointsAfterClear = t.world().jointCount();
    out.replacements = t.world().worldReplacements();

    groundEnters.clear();
    shelfEnters.clear();
    zoneRec.triggerEnters.clear();
    std::vector<GameObject*> drops;
    for (Vector2 at : {Vector2{0, 1}, Vector2{1, 1}, Vector2{6, 2}, Vector2{-4, 3}}) {
        GameObject& b = t.Box(at);
        b.name = "drop" + std::to_string(drops.size());
        drops.push_back(&b);
    }
    t.Step(100);
    out.groundEnters = groundEnters;
    out.shelfEnters = shelfEnters;
    for (Collider2D* c : zoneRec.triggerEnters) out.zoneEnters.push_back(c->gameObject().name);
    for (GameObject* b : drops) out.dropped.push_back(b->transform().position());
    return out;
}

TEST_F(ClearingTogetherTest, ClearingManyAtOnceIsDestroyingThemOneByOne) {
    const Outcome apart = run(*this, false);
    Load([](Scene&) {});
    const Outcome together = run(*this, true);

    EXPECT_EQ(apart.replacements, 0u);
    EXPECT_EQ(together.replacements, 1u) << "a whole-world clear";

    // Every contact with what stays ends once, at the next step, in destruction order.
    EXPECT_GT(apart.touchingGround, 30);
    EXPECT_GT(apart.touchingShelf, 2);
    EXPECT_GT(apart.touchingPost, 0);
    EXPECT_EQ(static_cast<int>(apart.groundExits.size()), apart.touchingGround);
    EXPECT_EQ(static_cast<int>(apart.shelfExits.size()), apart.touchingShelf);
    EXPECT_EQ(static_cast<int>(apart.postExits.size()), apart.touchingPost);
    EXPECT_EQ(together.touchingGround, apart.touchingGround);
    EXPECT_EQ(together.groundExits, apart.groundExits);
    EXPECT_EQ(together.shelfExits, apart.shelfExits);
    EXPECT_EQ(together.postExits, apart.postExits);

    // Nothing of the pile is left: the ground, the shelf, the post and the zone stay.
    for (const Outcome* o : {&apart, &together}) {
        EXPECT_EQ(o->staysAfter, 0u) << "the zone holds nothing";
        EXPECT_EQ(o->bodiesAfterClear, 4);
        EXPECT_EQ(o->jointsAfterClear, 0);
    }

    // What stays keeps colliding: new blocks land on the ground and the shelf and pass
    // through the zone, as in a world that was cleared one body at a time.
    EXPECT_EQ(together.groundEnters, apart.groundEnters);
    EXPECT_EQ(together.shelfEnters, apart.shelfEnters);
    EXPECT_EQ(together.zoneEnters, (std::vector<std::string>{"drop3"}));
    EXPECT_EQ(apart.zoneEnters, together.zoneEnters);
    ASSERT_EQ(together.dropped.size(), 4u);
    const float rest[] = {0.16f, 0.16f, 1.1f + 0.16f, 0.16f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(together.dropped[i].y, rest[i], 0.02f) << "drop " << i;
        EXPECT_NEAR(together.dropped[i].x, apart.dropped[i].x, 1e-4f) << "drop " << i;
        EXPECT_NEAR(together.dropped[i].y, apart.dropped[i].y, 1e-4f) << "drop " << i;
    }
}

}  // namespace kestrel::testing
