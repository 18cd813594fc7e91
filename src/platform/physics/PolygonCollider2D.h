#pragma once
/// One or more closed paths in local space. As solid shapes (the default) each path may have
/// any number of vertices and be concave: it is split into convex pieces of at most 8
/// vertices. With `useChain` every path becomes a chain loop instead, the usual choice for
/// static ground made of outlines: outer outlines and holes are told apart by nesting, and
/// the solid side of every loop faces its inside.
#include <memory>
#include <vector>

#include "platform/physics/Collider2D.h"

namespace kestrel {

class PolygonCollider2D : public Collider2D {
  private:
    bool getUseChain() const { return useChain_; }
    void setUseChain(bool on);

  public:
    PolygonCollider2D() = default;
    // A copy shares the convex pieces, made once on the original (templates are copied
    // thousands of times and never build shapes themselves).
    PolygonCollider2D(const PolygonCollider2D& o)
        : Collider2D(o),
          paths_(o.paths_),
          useChain_(o.useChain_),
          pieces_(o.useChain_ ? nullptr : o.convexPieces()) {}

    /// Outlines as chain loops instead of solid pieces.
    PhysicsProperty<PolygonCollider2D, bool, &PolygonCollider2D::getUseChain,
                    &PolygonCollider2D::setUseChain>
        useChain{this};

    int pathCount() const { return static_cast<int>(paths_.size()); }
    /// Sets path `index` (adding empty paths up to it); rebuilds the shapes.
    void SetPath(int index, std::vector<Vector2> points);
    /// Path `index`, or an empty path when there is none.
    const std::vector<Vector2>& GetPath(int index) const;
    /// Replaces every path at once; rebuilds the shapes once.
    void SetPaths(std::vector<std::vector<Vector2>> paths);
    /// Path 0.
    const std::vector<Vector2>& points() const { return GetPath(0); }
    void SetPoints(std::vector<Vector2> points) { SetPath(0, std::move(points)); }

    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<PolygonCollider2D>(*this);
    }

  protected:
    void buildShapes(detail::ShapeBuilder& out) const override;
    bool containsLocalPoint(Vector2 local) const override;
    bool isOutline() const override { return useChain_; }
    const char* typeName() const override { return "PolygonCollider2D"; }

  private:
    std::vector<std::vector<Vector2>> paths_;
    bool useChain_ = false;
    // Convex pieces of each path, made when first needed (splitting does not depend on scale)
    // and shared by copies; a change of the paths makes new ones.
    using Pieces = std::vector<std::vector<std::vector<Vector2>>>;
    std::shared_ptr<const Pieces> convexPieces() const;
    mutable std::shared_ptr<const Pieces> pieces_;
};

}  // namespace kestrel
