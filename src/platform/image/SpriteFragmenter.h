#pragma once
/// Breaks an object's sprite into pieces that fly apart: the outline (the object's collider
/// shape within the picture, else the sprite's rectangle) is cut into Voronoi cells around a
/// few base points and `extraPoints` random ones. A piece made here can be broken again: its
/// PolygonRenderer serves as the picture. Each piece becomes a new root object with its part of the
/// picture (a PolygonRenderer), a convex PolygonCollider2D and a dynamic Rigidbody2D that
/// keeps the original's motion and its share of the mass by area. The original is destroyed
/// once it produced pieces.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Polygon.h"

namespace kestrel {

enum class FragmentationType {
    /// Cells of the points nearest to each site.
    Voronoi
};

class SpriteFragmenter : public Behaviour<SpriteFragmenter> {
  public:
    FragmentationType fragmentationType = FragmentationType::Voronoi;
    /// Random sites added to the base sites (the centre and four points around it); 0 or
    /// more.
    int extraPoints = 0;
    /// Fragment() works in the running game only when this is on.
    bool fragmentInRuntime = false;

    /// Splits the object now. Nothing happens (logged) when fragmentation at run time is off,
    /// the object is a template, it has no textured sprite (nor a textured piece), or it is
    /// too small to give pieces of at least 0.0004 square units. Otherwise the pieces are
    /// created active at the root, named the original's name + " fragment", with its tag and
    /// layer, and the original is destroyed. Random sites come from kestrel::Random. Not
    /// inside a physics step (contact callbacks run after it, so they may call this).
    void Fragment();

    /// The pieces made by the last Fragment(); entries read as empty once a piece is destroyed.
    /// This component goes with the fragmented object at the end of the step: copy the list
    /// to keep it longer.
    const std::vector<Ref<GameObject>>& fragments() const { return fragments_; }

    /// The convex pieces a Voronoi fragmentation of `outline` (convex pieces together
    /// forming the shape) gives for these sites; each piece is the part of one site's cell
    /// inside one outline piece, and together they cover the outline exactly. Pure.
    static std::vector<geom::Polygon> Cut(const std::vector<geom::Polygon>& outline,
                                          const std::vector<Vector2>& sites);

  private:
    std::vector<Ref<GameObject>> fragments_;
};

}  // namespace kestrel
