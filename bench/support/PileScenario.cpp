/*
 * Works out a walled pit and a grid of small shapes as plain data, then turns such data into scene
 * objects. MakePile touches no scene, so its layout can be used without game objects. BuildPile
 * gives walls a collider but no Rigidbody2D, so they stay put while the items fall.
 */
#include "support/PileScenario.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace kestrel::bench {

PileLayout MakePile(int count, int columns, float size) {
    PileLayout p;
    p.size = size;
    const float pitch = size + 0.02f;
    const float width = columns * pitch;
    // Rounds up so that a part-filled row counts: 250 items in 100 columns make 3 rows. columns
    // must not be zero.
    const int rows = (count + columns - 1) / columns;
    const float height = rows * pitch + 2.f;
    p.walls.push_back({{0, -0.5f}, {width + 4.f, 1.f}});
    p.walls.push_back({{-width / 2 - 0.5f, height / 2}, {1.f, height}});
    p.walls.push_back({{width / 2 + 0.5f, height / 2}, {1.f, height}});
    for (int i = 0; i < count; ++i) {
        int col = i % columns, row = i / columns;
        // By default the pit is 34 wide and the first item sits at (-16.83, 0.17), half a pitch
        // from wall and floor.
        p.items.push_back({{-width / 2 + pitch * (col + 0.5f), pitch * (row + 0.5f)}, i % 2 == 1});
    }
    return p;
}

void BuildPile(Scene& scene, const PileLayout& pile) {
    for (const auto& w : pile.walls) {
        GameObject& g = scene.CreateGameObject("wall");
        g.transform().SetPosition(w.center);
        g.AddComponent<BoxCollider2D>().size = w.size;
    }
    for (const auto& item : pile.items) {
        GameObject& g = scene.CreateGameObject(item.circle ? "ball" : "block");
        g.transform().SetPosition(item.position);
        g.AddComponent<Rigidbody2D>().mass = pile.mass;
        if (item.circle)
            g.AddComponent<CircleCollider2D>().radius = pile.size / 2;
        else
            g.AddComponent<BoxCollider2D>().size = Vector2{pile.size, pile.size};
    }
}

}  // namespace kestrel::bench
