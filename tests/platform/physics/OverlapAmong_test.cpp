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
