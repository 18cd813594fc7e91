#pragma once
// A pile of small blocks dropped into a walled pit: the same layout for benchmarks that
// build it with raw Box2D calls and for those that build it from game objects.
#include <vector>

#include "platform/core/Math.h"

namespace kestrel {
class Scene;
}

namespace kestrel::bench {

struct PileLayout {
    struct Item {
        Vector2 position;
        bool circle;  // else a square
    };
    /// Side of a square and diameter of a circle.
    float size = 0.32f;
    float mass = 1.f;
    /// Static boxes (centre, size): the floor and the two walls of the pit.
    struct Wall {
        Vector2 center, size;
    };
    std::vector<Wall> walls;
    std::vector<Item> items;
};

/// `count` blocks in rows of `columns`, squares and circles alternating, in a pit whose floor
/// is at y = 0; rows are 0.34 apart, so the pile starts touching and settles from there.
PileLayout MakePile(int count = 5000, int columns = 100, float size = 0.32f);

/// Builds the pile from game objects: a static object with a BoxCollider2D per wall, and per
/// item an object with a Rigidbody2D (mass from the layout) and a Box- or CircleCollider2D.
void BuildPile(Scene& scene, const PileLayout& pile);

}  // namespace kestrel::bench
