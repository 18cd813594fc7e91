/*
 * Checks how colliders follow their object's transform and their own fields, and what the physics
 * queries return for them. Each test builds a small scene through the fixture, changes a scale,
 * offset or flag, and reads bounds, shape counts or query results, often without a step in
 * between, because such changes must show at once. Where resting contact matters, it steps until
 * the body has settled and compares its height with half the shape's size. The query tests compare
 * object names in the order returned, so the order in which a scene is built is part of what they
 * expect.
 */
#include "platform/physics/Collider2D.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace kestrel::testing {
namespace {

using ColliderTest = PhysicsFixture;

// Keeps the order of the list and any repeats, so an object with two colliders in the result is
// named twice.
std::vector<std::string> names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name);
    return out;
}

// ---- Scale ---------------------------------------------------------------------------

TEST_F(ColliderTest, ScalingAnObjectRebuildsItsShape) {
    Ground(0);
    GameObject& g = Box({0, 0.5f});
    auto& box = *g.GetComponent<BoxCollider2D>();
    Step(100);
    EXPECT_NEAR(g.transform().position().y, 0.16f, 0.03f);
    EXPECT_NEAR(box.bounds().size().x, 0.32f, 1e-4f);

    // The 0.32 box becomes 2 * 0.32 = 0.64 wide and 3 * 0.32 = 0.96 tall. The bounds are read
    // before any step, so the rebuild can't wait for the simulation.
    g.transform().SetLocalScale({2, 3, 1});
    EXPECT_NEAR(box.bounds().size().x, 0.64f, 1e-4f);
    EXPECT_NEAR(box.bounds().size().y, 0.96f, 1e-4f);
    Step(100);
    // Half of the new height 0.96 is 0.48, with the ground's top at 0.
    EXPECT_NEAR(g.transform().position().y, 0.48f, 0.03f) << "rests on its new, taller shape";
    EXPECT_FLOAT_EQ(g.GetComponent<Rigidbody2D>()->mass(), 1.f) << "mass stays as set";

    // A circle scales its radius by the larger axis.
    GameObject& c = Ball({3, 3}, 0.1f);
    // The larger axis is 2, so the radius becomes 0.1 * 2 = 0.2.
    c.transform().SetLocalScale({0.5f, 2.f, 1});
    EXPECT_NEAR(c.GetComponent<CircleCollider2D>()->bounds().extents.x, 0.2f, 1e-5f);
    // Changing a shape field rebuilds as well.
    box.size = Vector2{0.5f, 0.5f};
    // The new size is still multiplied by the object's scale: 0.5 * 2 = 1.
    EXPECT_NEAR(box.bounds().size().x, 1.f, 1e-4f);
}

TEST_F(ColliderTest, ParentScaleMovesAndScalesChildColliders) {
    GameObject& parent = scene().CreateGameObject("parent");
    parent.transform().SetPosition({1, 1, 0});
    parent.AddComponent<Rigidbody2D>().gravityScale = 0;
    GameObject& child = scene().CreateGameObject("child", &parent);
    child.transform().SetLocalPosition({0.5f, 0, 0});
    auto& cc = child.AddComponent<BoxCollider2D>();
    cc.size = Vector2{0.2f, 0.2f};
    EXPECT_NEAR(cc.bounds().center.x, 1.5f, 1e-5f);
    // The parent's scale stretches the child's offset as well as its size: the centre goes from 1
    // + 0.5 to 1 + 2 * 0.5 = 2, and the width from 0.2 to 0.4.
    parent.transform().SetLocalScale({2, 2, 1});
    EXPECT_NEAR(cc.bounds().center.x, 2.f, 1e-5f);
    EXPECT_NEAR(cc.bounds().size().x, 0.4f, 1e-5f);
    // Moving the child within its parent moves the shape on the parent's body.
    child.transform().SetLocalPosition({0, 0.5f, 0});
    EXPECT_NEAR(cc.bounds().center.x, 1.f, 1e-5f);
    EXPECT_NEAR(cc.bounds().center.y, 2.f, 1e-5f);
    // The child has no body of its own, so its collider belongs to the parent's.
    EXPECT_EQ(cc.attachedRigidbody(), parent.GetComponent<Rigidbody2D>());
}

TEST_F(ColliderTest, ZeroOrDegenerateScaleSkipsTheShapeAndLogsOnce) {
    Ground(0);
    GameObject& g = Box({0, 0.16f});
    GameObject& ball = Ball({1, 0.16f});
    GameObject& poly = scene().CreateGameObject("poly");
    poly.AddComponent<Rigidbody2D>();
    poly.AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The three scales flatten both axes, flatten one, and shrink one to a nonzero but uselessly
    // thin 1e-6. The box and the polygon must lose their shape in each case.
    for (Vector3 s : {Vector3{0, 0, 1}, Vector3{1, 0, 1}, Vector3{1e-6f, 1, 1}}) {
        for (GameObject* o : {&g, &ball, &poly}) o->transform().SetLocalScale(s);
        Step(5);
        EXPECT_EQ(g.GetComponent<BoxCollider2D>()->shapeCount(), 0);
        EXPECT_EQ(poly.GetComponent<PolygonCollider2D>()->shapeCount(), 0);
        // A circle takes the larger scale, so only (0, 0) flattens it.
        EXPECT_EQ(ball.GetComponent<CircleCollider2D>()->shapeCount(),
                  s.x == 0 && s.y == 0 ? 0 : 1);
    }
    int lines = 0;
    // Each comparison adds 0 or 1, so this counts the log entries that mention the box across all
    // three scales.
    for (const auto& e : Log::Entries()) lines += e.text.find("box\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << "logged once for the box, not at every rebuild";
    EXPECT_TRUE(Log::Contains("BoxCollider2D on \"box\""));
    g.transform().SetLocalScale({1, 1, 1});
    // The skipped shape comes back as soon as the scale is usable, before the next step.
    EXPECT_EQ(g.GetComponent<BoxCollider2D>()->shapeCount(), 1);
    Step(5);
}

// ---- Queries ---------------------------------------------------------------------------

TEST_F(ColliderTest, OverlapCircleFindsExactlyTheCollidersInTheCircle) {
    auto make = [&](const char* name, Vector2 p, float angle = 0) -> GameObject& {
        GameObject& g = scene().CreateGameObject(name);
        g.transform().SetPosition(p);
        g.transform().SetEulerAngles({0, 0, angle});
        return g;
    };
    make("inside", {0, 0}).AddComponent<BoxCollider2D>().size = Vector2{0.32f, 0.32f};
    make("ballAtRim", {0.5f, 0}).AddComponent<CircleCollider2D>().radius = 0.1f;     // gap -0.05
    make("ballOutside", {-0.6f, 0}).AddComponent<CircleCollider2D>().radius = 0.1f;  // gap 0.05
    // Its bounding box reaches into the circle; its corner does not.
    make("turnedBox", {0.62f, 0.62f}, 45).AddComponent<BoxCollider2D>().size =
        Vector2{0.32f, 0.32f};
    // Its top edge is at -0.5 + 0.1 = -0.4, inside the 0.45 circle. Triggers count as hits in
    // these queries.
    auto& trig = make("trigger", {0, -0.5f}).AddComponent<BoxCollider2D>();
    trig.isTrigger = true;
    trig.size = Vector2{0.2f, 0.2f};
    GameObject& off = make("inactive", {0, 0.2f});
    off.AddComponent<BoxCollider2D>();
    off.SetActive(false);
    GameObject& gone = make("destroyed", {0.1f, 0});
    gone.AddComponent<BoxCollider2D>();
    make("ignoreRaycast", {-0.1f, 0.1f}).AddComponent<CircleCollider2D>().radius = 0.05f;
    scene().Find("ignoreRaycast")->layer = 2;
    make("far", {3, 0}).AddComponent<BoxCollider2D>();
    // A U whose notch holds the circle without touching it.
    auto& u = make("notch", {0, 0}).AddComponent<PolygonCollider2D>();
    // The inner walls and floor lie 0.7 from the origin, which leaves a gap of 0.25 around the
    // 0.45 circle. A test against the outline's bounding box would report it wrongly.
    u.SetPoints(
        {{-1, -1}, {1, -1}, {1, 1}, {0.7f, 1}, {0.7f, -0.7f}, {-0.7f, -0.7f}, {-0.7f, 1}, {-1, 1}});
    GameObject& body = make("bodyParent", {-0.3f, 0.3f});
    body.AddComponent<Rigidbody2D>().gravityScale = 0;
    GameObject& part = scene().CreateGameObject("childPart", &body);
    part.transform().SetLocalPosition({0.1f, 0, 0});
    part.AddComponent<CircleCollider2D>().radius = 0.05f;
    GameObject& two = make("twoColliders", {0, 0.35f});
    two.AddComponent<CircleCollider2D>().radius = 0.05f;
    auto& second = two.AddComponent<CircleCollider2D>();
    second.radius = 0.05f;
    second.offset = Vector2{0.05f, 0};
    // No step runs between this and the query, so a destroyed object must drop out of the results
    // right away.
    Destroy(gone);

    auto found = Physics2D::OverlapCircleAll({0, 0}, 0.45f);
    using V = std::vector<std::string>;
    // The names come in the order the objects were created, and the object with two colliders
    // appears once for each.
    EXPECT_EQ(names(found),
              (V{"inside", "ballAtRim", "trigger", "childPart", "twoColliders", "twoColliders"}));
    auto all = Physics2D::OverlapCircleAll({0, 0}, 0.45f, Physics2D::AllLayers);
    // The one extra hit is the object on layer 2, which the default mask leaves out.
    EXPECT_EQ(all.size(), found.size() + 1);
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({0, 0}, 0.45f, 1 << 2)), (V{"ignoreRaycast"}));
    EXPECT_EQ(found[3]->attachedRigidbody(), body.GetComponent<Rigidbody2D>());
    // The same answer after a physics step (bodies moved by nothing).
    Step(1);
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({0, 0}, 0.45f)), names(found));
    // A point query takes the top-most collider.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0})->gameObject().name, "inside");
    // This point lies in the right arm of the U, between x = 0.7 and 1. The next one lies in the
    // open notch, where nothing is hit.
    EXPECT_EQ(Physics2D::OverlapPoint({0.85f, 0})->gameObject().name, "notch");
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0.8f}), nullptr);
}

TEST_F(ColliderTest, ChainOutlineIsSolidInsideForQueriesAndKeepsBodiesOut) {
    // A square outline with a square hole: solid between the two loops.
    GameObject& map = scene().CreateGameObject("map");
    auto& pc = map.AddComponent<PolygonCollider2D>();
    pc.useChain = true;
    // The first path is the outer loop with its top edge at y = 0. The second is a hole from y =
    // -2 to -1. Each path becomes one chain, hence two shapes.
    pc.SetPaths({{{-3, -3}, {3, -3}, {3, 0}, {-3, 0}}, {{-1, -2}, {-1, -1}, {1, -1}, {1, -2}}});
    EXPECT_EQ(pc.shapeCount(), 2);
    EXPECT_TRUE(pc.OverlapPoint({2, -1.5f}));
    EXPECT_FALSE(pc.OverlapPoint({0, -1.5f})) << "inside the hole";
    EXPECT_FALSE(pc.OverlapPoint({0, 1}));
    EXPECT_EQ(names(Physics2D::OverlapCircleAll({2, -1.5f}, 0.1f)),
              std::vector<std::string>{"map"});
    // The circle's centre is 0.5 from the nearest edge of the hole, so a radius of 0.1 touches
    // nothing.
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, -1.5f}, 0.1f).empty());

    // A box dropped on the outline rests on its top; one dropped inside the hole rests on the
    // hole's floor.
    GameObject& top = Box({2, 1});
    // The hole's floor is at y = -2, so a box with a side of 0.2 comes to rest at -1.9.
    GameObject& inHole = Box({0, -1.3f}, 0.2f);
    Step(150);
    EXPECT_NEAR(top.transform().position().y, 0.16f, 0.03f);
    EXPECT_NEAR(inHole.transform().position().y, -1.9f, 0.03f);
}

TEST_F(ColliderTest, TriggerFlagAndOffsetTakeEffectOnALiveCollider) {
    Ground(0);
    GameObject& g = Box({0, 0.5f});
    auto& box = *g.GetComponent<BoxCollider2D>();
    box.isTrigger = true;
    Step(50);
    EXPECT_LT(g.transform().position().y, -1.f) << "a trigger falls through the ground";
    box.isTrigger = false;
    g.transform().SetPosition({0, 0.5f, 0});
    box.offset = Vector2{0, 0.2f};
    // The offset moves the shape at once: 0.5 + 0.2 = 0.7.
    EXPECT_NEAR(box.bounds().center.y, 0.7f, 1e-5f);
    Step(100);
    // The shape's centre rests at 0.16, and the object sits 0.2 below it at -0.04, under the
    // ground's surface.
    EXPECT_NEAR(g.transform().position().y, 0.16f - 0.2f, 0.03f);
    EXPECT_TRUE(box.OverlapPoint(g.transform().position().xy() + Vector2{0, 0.2f}));
}

}  // namespace
}  // namespace kestrel::testing
