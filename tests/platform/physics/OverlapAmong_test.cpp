// The narrowed circle query must find exactly what the full query finds among the listed
// objects, in the same order, whatever the shapes, layers, children and lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace kestrel::testing {
namespace {

using OverlapAmongTest = PhysicsFixture;

bool named(const GameObject& o, const char* part) {
    return o.name.find(part) != std::string::npos;
}

/// The full query, filtered afterwards by name: what a caller saw before narrowing.
std::vector<Collider2D*> filtered(Vector2 p, float r, const char* a, const char* b) {
    std::vector<Collider2D*> out;
    for (Collider2D* c : Physics2D::OverlapCircleAll(p, r))
        if (named(c->gameObject(), a) || (b && named(c->gameObject(), b))) out.push_back(c);
    return out;
}

TEST_F(OverlapAmongTest, FindsWhatTheFullQueryFindsAmongTheListedObjects) {
    Ground(0);
    // Boxes and balls of three name groups, scattered and overlapping.
    const char* kinds[] = {"metal(Clone)", "magnet(Clone)", "grass(Clone)", "metal(Clone)(Clone)"};
    std::uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 60; ++i) {
        Vector2 at{next() * 8 - 4, next() * 4};
        GameObject& g =
            i % 3 == 0 ? Ball(at, 0.05f + next() * 0.3f) : Box(at, 0.1f + next() * 0.5f);
        g.name = kinds[i % 4];
        g.transform().SetEulerAngles({0, 0, next() * 90});
    }
    // A body with a named child collider, a named static outline (solid inside), an inactive
    // one and one on the layer that queries leave out.
    GameObject& parent = Box({1, 1});
    parent.name = "grass(Clone)";
    GameObject& child = scene().CreateGameObject("metal(Clone) part", &parent);
    child.transform().SetLocalPosition({0.4f, 0, 0});
    child.AddComponent<BoxCollider2D>().size = Vector2{0.2f, 0.2f};
    GameObject& ring = scene().CreateGameObject("magnet(Clone) ring");
    auto& poly = ring.AddComponent<PolygonCollider2D>();
    poly.useChain = true;
    poly.SetPoints({{6, 2}, {8, 2}, {8, 3}, {6, 3}});
    GameObject& off = Box({0, 1});
    off.name = "metal(Clone)";
    off.SetActive(false);
    GameObject& ignored = Box({0.2f, 1});
    ignored.name = "magnet(Clone)";
    ignored.layer = 2;

    Scene& s = scene();
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 20) {
            // Copies join the lists; destroyed objects leave them at once.
            scene().Instantiate(parent);
            for (GameObject* o : s.AllObjects())
                if (o->name == "magnet(Clone)" && o->serial() % 2 == 0) scene().Destroy(*o);
        }
        const auto& metal = s.ObjectsNamedWith("metal(Clone)");
        const auto& magnets = s.ObjectsNamedWith("magnet(Clone)");
        for (int q = 0; q < 25; ++q) {
            Vector2 p{next() * 10 - 5, next() * 5 - 0.5f};
            float r = next() * 3;
            auto both = Physics2D::OverlapCircleAmong(p, r, {&metal, &magnets});
            EXPECT_EQ(both, filtered(p, r, "metal(Clone)", "magnet(Clone)")) << p.x << "," << p.y;
            auto one = Physics2D::OverlapCircleAmong(p, r, {&magnets, nullptr});
            EXPECT_EQ(one, filtered(p, r, "magnet(Clone)", nullptr));
        }
        // Inside the outline, away from its edges: found by both.
        auto inside = Physics2D::OverlapCircleAmong({7, 2.5f}, 0.1f, {&magnets, nullptr});
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(&inside[0]->gameObject(), &ring);
        Step(1);
    }
}

// Between two physics steps scripts move, make, destroy and change objects; every query
// must see the world as it stands then, not as the last step left it.
TEST_F(OverlapAmongTest, SeesEveryChangeMadeBetweenSteps) {
    Ground(0);
    std::uint32_t seed = 11;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1u << 24);
    };
    const char* kinds[] = {"metal(Clone)", "magnet(Clone)", "grass(Clone)"};
    auto place = [&](int i) -> GameObject& {
        Vector2 at{next() * 12 - 6, next() * 5};
        GameObject& g = i % 2 ? Ball(at, 0.05f + next() * 0.3f) : Box(at, 0.1f + next() * 0.6f);
        g.name = kinds[i % 3];
        return g;
    };
    for (int i = 0; i < 45; ++i) place(i);
    // Colliders on static bodies of their own, moved by hand; one wider than the rest.
    std::vector<GameObject*> fixed;
    for (int i = 0; i < 4; ++i) {
        GameObject& f = scene().CreateGameObject("metal(Clone)");
        f.AddComponent<BoxCollider2D>().size = Vector2{i == 0 ? 9.f : 0.3f, 0.3f};
        f.transform().SetPosition({next() * 8 - 4, 6, 0});
        fixed.push_back(&f);
    }
    GameObject& ring = scene().CreateGameObject("magnet(Clone) ring");
    auto& poly = ring.AddComponent<PolygonCollider2D>();
    poly.useChain = true;
    poly.SetPoints({{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}});
    ring.transform().SetPosition({3, 7, 0});
    GameObject& parent = Box({-2, 4});
    parent.name = "grass(Clone)";
    GameObject& child = scene().CreateGameObject("metal(Clone) part", &parent);
    child.transform().SetLocalPosition({0.3f, 0, 0});
    child.AddComponent<BoxCollider2D>().size = Vector2{0.2f, 0.2f};
    Step(2);

    Scene& s = scene();
    int checked = 0;
    auto check = [&](const char* what) {
        const auto& metal = s.ObjectsNamedWith("metal(Clone)");
        const auto& magnets = s.ObjectsNamedWith("magnet(Clone)");
        for (int q = 0; q < 12; ++q) {
            Vector2 p{next() * 14 - 7, next() * 9 - 1};
            // Mostly the magnets' radius, sometimes none, sometimes all the world.
            float r = q == 0 ? 0.f : q == 1 ? 1e6f : next() * 6;
            const auto want = filtered(p, r, "metal(Clone)", "magnet(Clone)");
            EXPECT_EQ(Physics2D::OverlapCircleAmong(p, r, {&metal, &magnets}), want)
                << what << " at " << p.x << "," << p.y << " r " << r;
            // The same hits with what the world knows of them: as the objects stand now.
            std::vector<Collider2D*> got;
            for (const CircleHit& h : Physics2D::OverlapCircleAmongHits(p, r, {&metal, &magnets})) {
                got.push_back(h.collider);
                EXPECT_EQ(h.object, &h.collider->gameObject()) << what;
                const Vector3 at = h.object->transform().position();
                EXPECT_TRUE(h.position.x == at.x && h.position.y == at.y && h.position.z == at.z)
                    << what << ": " << h.object->name << " at " << at.x << "," << at.y << ","
                    << at.z << ", the hit says " << h.position.x << "," << h.position.y << ","
                    << h.position.z;
                EXPECT_EQ(h.attached && h.attached->alive() ? h.attached : nullptr,
                          h.collider->attachedRigidbody())
                    << what << ": " << h.object->name;
            }
            EXPECT_EQ(got, want) << what;
            EXPECT_EQ(Physics2D::OverlapCircleAmong(p, r, {&magnets, nullptr}),
                      filtered(p, r, "magnet(Clone)", nullptr))
                << what << " at " << p.x << "," << p.y << " r " << r;
        }
        // Centred on a listed collider: the circle always holds it.
        for (GameObject* o : metal)
            if (!o->destroyed() && o->activeInHierarchy() && o->layer == 0) {
                Vector3 at = o->transform().position();
                auto hits = Physics2D::OverlapCircleAmong({at.x, at.y}, 0.01f, {&metal, nullptr});
                EXPECT_EQ(hits, filtered({at.x, at.y}, 0.01f, "metal(Clone)", nullptr)) << what;
                EXPECT_FALSE(hits.empty()) << what;
                break;
            }
        ++checked;
    };
    auto pick = [&](const char* part) -> GameObject* {
        const auto& list = s.ObjectsNamedWith(part);
        for (int tries = 0; tries < 10 && !list.empty(); ++tries) {
            GameObject* o = list[static_cast<size_t>(next() * list.size()) % list.size()];
            if (!o->destroyed()) return o;
        }
        return nullptr;
    };

    for (int frame = 0; frame < 30; ++frame) {
        check("after the step");
        // A body teleported far, and one nudged a little.
        if (GameObject* o = pick("metal(Clone)")) {
            o->transform().SetPosition({next() * 12 - 6, next() * 6, 0});
            check("teleported");
        }
        if (GameObject* o = pick("magnet(Clone)")) {
            Vector3 at = o->transform().position();
            o->transform().SetPosition({at.x + 0.05f, at.y, 0});
            o->transform().SetEulerAngles({0, 0, next() * 90});
            check("nudged");
        }
        // A static collider moved by hand.
        fixed[static_cast<size_t>(frame) % fixed.size()]->transform().SetPosition(
            {next() * 10 - 5, next() * 6, 0});
        check("static moved");
        // New objects, copied or built, join the lists in this same step.
        GameObject& made = place(frame);
        (void)made;
        if (GameObject* o = pick("metal(Clone)")) s.Instantiate(*o, {next() * 8 - 4, 3, 0}, 0);
        check("added");
        // Destroyed now, and freed before the next step.
        if (frame % 3 == 0)
            if (GameObject* o = pick("magnet(Clone)")) s.Destroy(*o);
        check("destroyed");
        if (frame % 5 == 1) {
            s.FlushDestroyed();
            check("freed");
        }
        // Turned off and on, moved to an ignored layer, resized, put to sleep.
        if (GameObject* o = pick("metal(Clone)")) {
            o->SetActive(false);
            check("inactive");
            o->transform().SetPosition({next() * 8 - 4, next() * 4, 0});
            o->SetActive(true);
            check("active again");
        }
        if (GameObject* o = pick("magnet(Clone)")) {
            o->layer = o->layer == 2 ? 0 : 2;
            check("layer");
        }
        if (GameObject* o = pick("metal(Clone)")) {
            o->transform().SetLocalScale({1 + next() * 3, 1, 1});
            check("scaled");
        }
        if (GameObject* o = pick("magnet(Clone)"))
            if (auto* rb = o->GetComponent<Rigidbody2D>()) {
                rb->Sleep();
                check("asleep");
            }
        if (frame == 12) {
            ring.transform().SetPosition({-3, 2, 0});
            check("outline moved");
        }
        // A listed child riding its parent's body, moved in depth only: its shapes stay.
        child.transform().SetLocalPosition({0.3f, 0, static_cast<float>(frame % 4)});
        check("child moved in depth");
        // A body taken off a listed object: its collider stays, on a body of its own.
        if (frame % 4 == 2)
            if (GameObject* o = pick("metal(Clone)"))
                if (auto* rb = o->GetComponent<Rigidbody2D>()) {
                    s.Destroy(*rb);
                    check("body destroyed");
                }
        Step(1);
    }
    EXPECT_GT(checked, 300);
}

TEST_F(OverlapAmongTest, EmptyListsFindNothing) {
    Box({0, 0}).name = "grass(Clone)";
    const auto& none = scene().ObjectsNamedWith("magnet(Clone)");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(Physics2D::OverlapCircleAmong({0, 0}, 5, {&none, nullptr}).empty());
    // An object made later is listed from then on.
    Box({0, 0}).name = "x";
    GameObject& m = scene().Instantiate(*scene().Find("grass(Clone)"));
    EXPECT_TRUE(scene().ObjectsNamedWith("magnet(Clone)").empty());
    EXPECT_EQ(scene().ObjectsNamedWith("grass(Clone)").size(), 2u);
    EXPECT_EQ(scene().ObjectsNamedWith("grass(Clone)(Clone)").front(), &m);
}

}  // namespace
}  // namespace kestrel::testing
