/*
 * Turns a list of closed paths into physics shapes, either solid convex pieces or chain loops, and
 * answers point tests against the same paths. The path setters store the new points, drop the
 * cached pieces and then call rebuild. In solid mode buildShapes reads the cache through
 * convexPieces, which fills it on first use, so pieces_ has to be dropped whenever paths_ changes.
 * The collider's offset is added as shapes are emitted and stays out of the cache.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/core/Polygon.h"
#include "platform/physics/detail/ShapeBuilder.h"

namespace kestrel {

// pieces_ is kept, since the split depends on the paths alone and is still right when solid mode
// returns.
void PolygonCollider2D::setUseChain(bool on) {
    if (useChain_ == on) return;
    useChain_ = on;
    rebuild();
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) return;
    // Index 3 on a collider without paths gives four paths, of which 0 to 2 are empty.
    if (static_cast<size_t>(index) >= paths_.size()) paths_.resize(static_cast<size_t>(index) + 1);
    paths_[static_cast<size_t>(index)] = std::move(points);
    // Drops this collider's reference only; copies that share the old pieces keep them. It comes
    // before rebuild so that stale pieces cannot be used.
    pieces_.reset();
    rebuild();
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    static const std::vector<Vector2> empty;
    if (index < 0 || static_cast<size_t>(index) >= paths_.size()) return empty;
    return paths_[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPaths(std::vector<std::vector<Vector2>> paths) {
    paths_ = std::move(paths);
    pieces_.reset();
    rebuild();
}

std::shared_ptr<const PolygonCollider2D::Pieces> PolygonCollider2D::convexPieces() const {
    if (!pieces_) {
        auto made = std::make_shared<Pieces>();
        for (const auto& path : paths_) {
            // A path that is already convex and small enough is its own single piece. Each path
            // adds exactly one entry, even an empty one, so that entry i belongs to paths_[i].
            if (path.size() >= 3 && path.size() <= 8 && geom::IsConvex(path))
                made->push_back({path});
            else
                made->push_back(path.empty() ? std::vector<std::vector<Vector2>>{}
                                             : geom::DecomposeConvex(path, 8));
        }
        pieces_ = std::move(made);
    }
    return pieces_;
}

void PolygonCollider2D::buildShapes(detail::ShapeBuilder& out) const {
    const Vector2 o = offset();
    if (useChain_) {
        for (size_t i = 0; i < paths_.size(); ++i) {
            const auto& path = paths_[i];
            if (path.empty()) continue;
            // A loop inside an odd number of other loops is a hole. The probe is a point just
            // inside this loop, off its vertices, which neighbouring outlines may share.
            Vector2 probe = path[0];
            if (path.size() >= 3) {
                Vector2 a = path[0], b = path[1];
                Vector2 e = b - a;
                float sign = geom::SignedArea(path) >= 0 ? 1.f : -1.f;
                // Steps off the middle of the first edge by 1% of its length, towards the inside.
                // For a counter-clockwise unit square starting (0,0), (1,0) the probe is (0.5,
                // 0.01); the sign turns the step round for clockwise paths.
                probe = (a + b) * 0.5f + Vector2{-e.y, e.x} * (0.01f * sign);
            }
            int depth = 0;
            for (size_t j = 0; j < paths_.size(); ++j)
                if (j != i && paths_[j].size() >= 3 && geom::ContainsPoint(paths_[j], probe))
                    ++depth;
            std::vector<Vector2> pts;
            pts.reserve(path.size());
            for (Vector2 p : path) pts.push_back(p + o);
            // An outline has depth 0 and is solid inside, a hole in it has depth 1 and is not, and
            // an island in that hole has depth 2 and is solid again.
            out.AddLoop(pts, depth % 2 == 0);
        }
        return;
    }
    const std::shared_ptr<const Pieces> shared = convexPieces();
    const Pieces& pieces = *shared;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // A path with points that gave no piece counts as a skipped shape; an empty path does not.
        if (pieces[i].empty() && !paths_[i].empty()) out.Skip();
        for (const auto& piece : pieces[i]) {
            // Pieces have at most 8 vertices; a longer one is refused (and counted) as ever.
            Vector2 pts[8];
            if (piece.size() > 8) {
                out.AddConvex(piece.data(), piece.size());
                continue;
            }
            for (size_t k = 0; k < piece.size(); ++k) pts[k] = piece[k] + o;
            out.AddConvex(pts, piece.size());
        }
    }
}

bool PolygonCollider2D::containsLocalPoint(Vector2 local) const {
    Vector2 p = local - offset();
    int inside = 0;
    for (const auto& path : paths_)
        if (path.size() >= 3 && geom::ContainsPoint(path, p)) ++inside;
    // Even-odd rule: a point in an outline and also in its hole is inside two paths, so it is
    // outside the collider.
    return inside % 2 == 1;
}

}  // namespace kestrel
