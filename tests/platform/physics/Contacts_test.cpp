// Contact begin/end and trigger callbacks, as components receive them after each step.
#include <gtest/gtest.h>

#include "ContactRecorder.h"
#include "PhysicsFixture.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace kestrel::testing {
namespace {

using ContactsTest = PhysicsFixture;

// ---- Begin and end ---------------------------------------------------------------------

struct GroundCase {
    const char* name;
    std::function<GameObject&(PhysicsFixture&)> make;  // top surface at y = 0
};

struct BodyCase {
    const char* name;
    std::function<GameObject&(PhysicsFixture&, Vector2)> make;
};

void PrintTo(const GroundCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const BodyCase& c, std::ostream* os) {
    *os << c.name;
}

class BeginEndTest : public PhysicsFixture,
                     public ::testing::WithParamInterface<std::tuple<GroundCase, BodyCase>> {};

TEST_P(BeginEndTest, BeginOncePerNewContactEndOnceWhenItEnds) {
    GameObject& ground = std::get<0>(GetParam()).make(*this);
    GameObject& body = std::get<1>(GetParam()).make(*this, {0, 1});
    auto& gr = ground.AddComponent<ContactRecorder>();
    auto& br = body.AddComponent<ContactRecorder>();

    Step(100);
    ASSERT_EQ(br.enters.size(), 1u);
    ASSERT_EQ(gr.enters.size(), 1u);
    EXPECT_TRUE(br.exits.empty());
    EXPECT_TRUE(gr.exits.empty());

    // What the body saw: the ground, with world contact points on the ground's top.
    const auto& hit = br.enters[0];
    EXPECT_EQ(hit.gameObject, &ground);
    EXPECT_EQ(&hit.collider->gameObject(), &ground);
    EXPECT_EQ(&hit.otherCollider->gameObject(), &body);
    EXPECT_EQ(hit.rigidbody, nullptr) << "the ground is attached to no body";
    ASSERT_FALSE(hit.contacts.empty());
    for (const auto& cp : hit.contacts) {
        EXPECT_NEAR(cp.point.y, 0.f, 0.03f);
        EXPECT_NEAR(cp.normal.x, 0.f, 1e-3f);
        EXPECT_NEAR(cp.normal.y, 1.f, 1e-3f) << "points from the ground to the body";
    }
    // And the ground saw the body, with the normal the other way.
    EXPECT_EQ(gr.enters[0].gameObject, &body);
    EXPECT_EQ(gr.enters[0].rigidbody, body.GetComponent<Rigidbody2D>());
    ASSERT_FALSE(gr.enters[0].contacts.empty());
    EXPECT_NEAR(gr.enters[0].contacts[0].normal.y, -1.f, 1e-3f);

    // Lift it away: the contact ends once.
    body.transform().SetPosition({0, 3, 0});
    Step(1);
    EXPECT_EQ(br.exits.size(), 1u);
    EXPECT_EQ(gr.exits.size(), 1u);
    EXPECT_EQ(br.exits[0].gameObject, &ground);
    // It lands again: one new begin.
    Step(150);
    EXPECT_EQ(br.enters.size(), 2u);
    EXPECT_EQ(gr.enters.size(), 2u);
    EXPECT_EQ(br.exits.size(), 1u);
}

GameObject& boxGround(PhysicsFixture& f) {
    return f.Ground(0);
}

GameObject& chainGround(PhysicsFixture& f) {
    GameObject& g = f.scene().CreateGameObject("outline");
    auto& pc = g.AddComponent<PolygonCollider2D>();
    pc.useChain = true;
    // Many points along the top, so the body touches several chain segments at once.
    std::vector<Vector2> pts;
    for (int i = 0; i <= 40; ++i) pts.push_back({5.f - 0.25f * i, 0.f});
    pts.push_back({-5, -1});
    pts.push_back({5, -1});
    std::reverse(pts.begin(), pts.end());
    pc.SetPoints(pts);
    return g;
}

GameObject& edgeGround(PhysicsFixture& f) {
    GameObject& g = f.scene().CreateGameObject("line");
    std::vector<Vector2> pts;
    for (int i = 0; i <= 40; ++i) pts.push_back({-5.f + 0.25f * i, 0.f});
    g.AddComponent<EdgeCollider2D>().SetPoints(pts);
    return g;
}

GameObject& wideBox(PhysicsFixture& f, Vector2 p) {
    return f.Box(p, 0.8f);
}

GameObject& concaveU(PhysicsFixture& f, Vector2 p) {
    GameObject& g = f.scene().CreateGameObject("U");
    g.transform().SetPosition(p);
    g.AddComponent<Rigidbody2D>();
    // Both legs touch the ground: two pieces, one contact.
    g.AddComponent<PolygonCollider2D>().SetPoints({{-0.6f, 0},
                                                   {-0.3f, 0},
                                                   {-0.3f, 0.3f},
                                                   {0.3f, 0.3f},
                                                   {0.3f, 0},
                                                   {0.6f, 0},
                                                   {0.6f, 0.6f},
                                                   {-0.6f, 0.6f}});
    return g;
}

INSTANTIATE_TEST_SUITE_P(Kinds, BeginEndTest,
                         ::testing::Combine(::testing::Values(GroundCase{"box", boxGround},
                                                              GroundCase{"chain", chainGround},
                                                              GroundCase{"edges", edgeGround}),
                                            ::testing::Values(BodyCase{"box", wideBox},
                                                              BodyCase{"concave", concaveU})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(ContactsTest, ColliderOnChildReportsToChildAndToBodyObject) {
    GameObject& ground = Ground(0);
    GameObject& car = scene().CreateGameObject("car");
    car.transform().SetPosition({0, 1, 0});
    car.AddComponent<Rigidbody2D>();
    GameObject& wheel = scene().CreateGameObject("wheel", &car);
    wheel.transform().SetLocalPosition({0.5f, -0.2f, 0});
    auto& wc = wheel.AddComponent<CircleCollider2D>();
    wc.radius = 0.2f;
    auto& carRec = car.AddComponent<ContactRecorder>();
    auto& wheelRec = wheel.AddComponent<ContactRecorder>();
    auto& groundRec = ground.AddComponent<ContactRecorder>();

    EXPECT_EQ(wc.attachedRigidbody(), car.GetComponent<Rigidbody2D>());
    Bounds2D b = wc.bounds();
    EXPECT_NEAR(b.center.x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.center.y, 0.8f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 0.2f, 1e-5f);

    Step(100);
    ASSERT_EQ(wheelRec.enters.size(), 1u);
    ASSERT_EQ(carRec.enters.size(), 1u);
    EXPECT_EQ(carRec.enters[0].otherCollider, &wc);
    ASSERT_EQ(groundRec.enters.size(), 1u);
    EXPECT_EQ(groundRec.enters[0].gameObject, &car) << "the object that carries the body";
    EXPECT_EQ(groundRec.enters[0].collider, &wc);
    // The wheel rests on the ground, so the car hangs at 0.2 above its own centre.
    EXPECT_NEAR(wheel.transform().position().y, 0.2f, 0.03f);
    EXPECT_TRUE(wc.IsTouching(*ground.GetComponent<BoxCollider2D>()));
    EXPECT_TRUE(wc.IsTouchingLayers(1 << 0));
    EXPECT_FALSE(wc.IsTouchingLayers(1 << 5));
}

// ---- Triggers ----------------------------------------------------------------------

TEST_F(ContactsTest, TriggerStayEveryStepWhileOverlappingOnBothSides) {
    GameObject& zone = scene().CreateGameObject("zone");
    auto& zc = zone.AddComponent<BoxCollider2D>();
    zc.size = Vector2{2, 2};
    zc.isTrigger = true;
    auto& zr = zone.AddComponent<ContactRecorder>();
    GameObject& ball = Ball({0, 0}, 0.2f);
    ball.GetComponent<Rigidbody2D>()->gravityScale = 0;
    auto& br = ball.AddComponent<ContactRecorder>();

    Step(10);
    EXPECT_EQ(zr.triggerEnters.size(), 1u);
    EXPECT_EQ(br.triggerEnters.size(), 1u);
    EXPECT_EQ(zr.stays.size(), 10u);
    EXPECT_EQ(br.stays.size(), 10u);
    EXPECT_EQ(zr.stays.back(), ball.GetComponent<CircleCollider2D>());
    EXPECT_EQ(br.stays.back(), &zc);
    EXPECT_TRUE(zr.enters.empty()) << "a trigger makes no collision";
    EXPECT_FLOAT_EQ(ball.transform().position().x, 0.f) << "and pushes nothing";

    // Moving through: a stay in exactly the steps in which the two overlap.
    ball.transform().SetPosition({-3, 0, 0});
    ball.GetComponent<Rigidbody2D>()->velocity = Vector2{2.5f, 0};
    zr.stays.clear();
    int overlapping = 0;
    for (int i = 0; i < 120; ++i) {
        Step(1);
        bool touching = zc.IsTouching(*ball.GetComponent<CircleCollider2D>());
        overlapping += touching;
        EXPECT_EQ(zr.stays.size(), static_cast<size_t>(overlapping)) << "step " << i;
    }
    EXPECT_GT(overlapping, 30);
    EXPECT_LT(overlapping, 60);
    EXPECT_EQ(zr.triggerEnters.size(), 2u);
}

// ---- Destruction inside callbacks ------------------------------------------------------

TEST_F(ContactsTest, DestroyingEitherSideInsideEnterIsSafe) {
    Ground(0);
    // Columns of blocks that destroy what they hit, themselves, or both.
    std::vector<GameObject*> all;
    for (int col = 0; col < 6; ++col)
        for (int row = 0; row < 8; ++row) {
            GameObject& b = Box({col * 0.5f - 1.25f, 0.2f + row * 0.33f});
            auto& r = b.AddComponent<ContactRecorder>();
            const int mode = (col + row) % 3;
            r.onEnter = [mode](ContactRecorder& self, const Collision2D& c) {
                if (mode == 0 && c.gameObject->name == "box") Destroy(c.gameObject);
                if (mode == 1) Destroy(self.gameObject());
                if (mode == 2 && c.gameObject->name == "box") {
                    Destroy(c.gameObject);
                    Destroy(self.gameObject());
                }
            };
            r.onExit = [](ContactRecorder& self, const Collision2D&) {
                // Reading the other side of an ending contact must be safe too.
                (void)self.gameObject().name;
            };
            all.push_back(&b);
        }
    Step(200);
    int left = 0;
    for (GameObject* o : scene().AllObjects()) left += o->name == "box";
    EXPECT_LT(left, 48);
    EXPECT_EQ(world().bodyCount(), left + 1);
}

TEST_F(ContactsTest, CopyingAndDestroyingInsideCallbacksSpreadsSafely) {
    // A block that turns what it touches into a copy of itself, like a spreading effect.
    Ground(0);
    GameObject& tpl = scene().CreateTemplate("spreader");
    tpl.AddComponent<Rigidbody2D>();
    tpl.AddComponent<BoxCollider2D>().size = Vector2{0.32f, 0.32f};
    auto& rec = tpl.AddComponent<ContactRecorder>();
    rec.onEnter = [](ContactRecorder& self, const Collision2D& c) {
        GameObject* other = c.gameObject;
        if (other->tag != "block") return;
        Vector3 p = other->transform().position();
        Destroy(other);
        GameObject& copy = Instantiate(self.gameObject());
        copy.tag = "spread";
        copy.transform().SetPosition(p);
    };
    for (int i = 0; i < 30; ++i) {
        GameObject& b = Box({(i % 10) * 0.33f - 1.5f, 0.16f + (i / 10) * 0.33f});
        b.tag = "block";
    }
    Step(30);
    GameObject& seed = scene().Instantiate(tpl, {-1.5f, 1.3f, 0}, 0);
    seed.tag = "spread";
    Step(300);
    EXPECT_EQ(scene().CountWithTag("block"), 0);
    EXPECT_GE(scene().CountWithTag("spread"), 30);
    EXPECT_EQ(world().bodyCount(), static_cast<int>(scene().AllObjects().size()));
}

TEST_F(ContactsTest, DestroyingInsideTriggerStayAndOutsideCallbacksIsSafe) {
    GameObject& zone = scene().CreateGameObject("zone");
    auto& zc = zone.AddComponent<BoxCollider2D>();
    zc.size = Vector2{4, 4};
    zc.isTrigger = true;
    auto& zr = zone.AddComponent<ContactRecorder>();
    int step = 0;
    zr.onStay = [&step](ContactRecorder&, Collider2D& other) {
        // Destroy every third overlapping body from inside the stay callback.
        if (++step % 3 == 0) Destroy(other.gameObject());
    };
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
        GameObject& b = Ball({-1.5f + 0.3f * i, 0}, 0.12f);
        b.GetComponent<Rigidbody2D>()->gravityScale = 0;
        b.AddComponent<ContactRecorder>();
        balls.push_back(&b);
    }
    Step(3);
    // Destroy touching bodies between steps (as Update would): the ends of their contacts
    // are delivered or dropped, but never read freed memory.
    int destroyed = 0;
    for (GameObject* o : scene().AllObjects())
        if (o->name == "ball" && destroyed < 3) {
            Destroy(o);
            ++destroyed;
        }
    Step(20);
    EXPECT_EQ(world().bodyCount(), static_cast<int>(scene().AllObjects().size()));
    Destroy(zone);
    Step(2);
}

/// Destroys its target from Update, after the physics steps of the frame.
class DestroyInUpdate : public Behaviour<DestroyInUpdate> {
  public:
    GameObject* target = nullptr;
    void Update() override {
        if (target) Destroy(target);
        target = nullptr;
    }
};

TEST_F(ContactsTest, EndOfContactWithADestroyedObject) {
    GameObject& ground = Ground(0);
    auto& gr = ground.AddComponent<ContactRecorder>();
    GameObject& a = Box({-1, 0.16f});
    GameObject& b = Box({1, 0.16f});
    std::vector<GameObject*> pile;
    for (int i = 0; i < 20; ++i)
        pile.push_back(&Box({3 + (i % 5) * 0.33f, 0.16f + (i / 5) * 0.33f}));
    Step(100);
    ASSERT_EQ(ContactRecorder::CountWith(gr.enters, &a), 1);
    gr.onExit = [](ContactRecorder&, const Collision2D& c) {
        // The other side is destroyed but still readable during the call.
        EXPECT_TRUE(c.gameObject->destroyed());
        EXPECT_EQ(c.gameObject->name, "box");
    };

    // Destroyed between frames (or inside a physics callback): the ground hears the contact
    // end at the next step.
    Destroy(a);
    Step(1);
    EXPECT_EQ(ContactRecorder::CountWith(gr.exits, &a), 1);

    // Destroyed in Update: the object's memory goes at the end of that frame, so the end of
    // its contacts is dropped rather than handed out with a dangling object.
    auto& killer = scene().CreateGameObject("killer").AddComponent<DestroyInUpdate>();
    killer.target = &b;
    Step(1);
    Step(1);
    for (GameObject* o : pile) {
        killer.target = o;
        Step(1);
    }
    Step(5);
    EXPECT_EQ(world().bodyCount(), 1);
    EXPECT_LE(gr.exits.size(), 1u + 1u + pile.size());
}

}  // namespace
}  // namespace kestrel::testing
