#include "platform/core/Polygon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "platform/core/Log.h"

namespace kestrel::geom {

namespace {

// Twice the signed area of the triangle a, b, c, in double so long thin pieces keep their sign.
double Cross(Vector2 a, Vector2 b, Vector2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Tolerance for "this turn is straight", scaled to the polygon so pixel outlines and
// world-unit shapes behave alike.
double TurnEpsilon(const Polygon& poly) {
    if (poly.empty()) return 0;
    float minX = poly[0].x, maxX = poly[0].x, minY = poly[0].y, maxY = poly[0].y;
    for (Vector2 p : poly) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    double extent = std::max(double(maxX) - minX, double(maxY) - minY);
    return 1e-9 * extent * extent;
}

// Inside or on the boundary of the counter-clockwise triangle a, b, c.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, double eps) {
    return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

}  // namespace

float SignedArea(const Polygon& poly) {
    const size_t n = poly.size();
    if (n < 3) return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(sum * 0.5);
}

float Area(const Polygon& poly) {
    return std::fabs(SignedArea(poly));
}

Vector2 Centroid(const Polygon& poly) {
    const size_t n = poly.size();
    if (n == 0) return {};
    double area = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = poly[i], b = poly[(i + 1) % n];
        double c = double(a.x) * b.y - double(b.x) * a.y;
        area += c;
        cx += (double(a.x) + b.x) * c;
        cy += (double(a.y) + b.y) * c;
    }
    if (std::fabs(area) < 1e-12) {
        Vector2 sum;
        for (Vector2 p : poly) sum += p;
        return sum / float(n);
    }
    return {float(cx / (3 * area)), float(cy / (3 * area))};
}

bool IsCounterClockwise(const Polygon& poly) {
    return SignedArea(poly) > 0;
}

void MakeCounterClockwise(Polygon& poly) {
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
}

bool IsConvex(const Polygon& poly) {
    const size_t n = poly.size();
    if (n < 3) return false;
    const double eps = TurnEpsilon(poly);
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        double c = Cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]);
        if (std::fabs(c) <= eps) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    if (sign == 0) return false;
    // Turning the same way at every corner is not enough: a star winds around twice. A convex
    // ring turns through exactly one full circle.
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 d1 = poly[(i + 1) % n] - poly[i], d2 = poly[(i + 2) % n] - poly[(i + 1) % n];
        total += std::atan2(double(d1.x) * d2.y - double(d1.y) * d2.x,
                            double(d1.x) * d2.x + double(d1.y) * d2.y);
    }
    return std::fabs(std::fabs(total) - 2 * 3.14159265358979323846) < 1e-3;
}

bool ContainsPoint(const Polygon& poly, Vector2 p) {
    const size_t n = poly.size();
    if (n < 3) return false;
    constexpr double kOnEdge = 1e-6;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = poly[j], b = poly[i];
        // Most edges are far from the point: a box test skips the exact distance, which
        // matters when outlines are tested against each other by the thousand.
        const bool nearEdge =
            p.x >= std::min(a.x, b.x) - kOnEdge && p.x <= std::max(a.x, b.x) + kOnEdge &&
            p.y >= std::min(a.y, b.y) - kOnEdge && p.y <= std::max(a.y, b.y) + kOnEdge;
        if (nearEdge) {
            // Boundary points count as inside, so a site on a cell edge belongs to it.
            const Vector2 ab = b - a;
            const double len2 = double(ab.x) * ab.x + double(ab.y) * ab.y;
            double t = len2 > 0 ? Vector2::Dot(p - a, ab) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double dx = a.x + ab.x * t - p.x, dy = a.y + ab.y * t - p.y;
            if (dx * dx + dy * dy <= kOnEdge * kOnEdge) return true;
        }
        if ((a.y > p.y) != (b.y > p.y)) {
            double xCross = a.x + (double(p.y) - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y);
            if (p.x < xCross) inside = !inside;
        }
    }
    return inside;
}

Polygon RemoveDegenerate(const Polygon& poly, float epsilon) {
    Polygon out = poly;
    const double eps2 = double(epsilon) * epsilon;
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        // Duplicates first, so the straight-line test below always has a real base line.
        Polygon next;
        next.reserve(out.size());
        for (Vector2 p : out) {
            if (!next.empty() && (p - next.back()).sqrMagnitude() <= eps2) {
                changed = true;
                continue;
            }
            next.push_back(p);
        }
        while (next.size() > 1 && (next.front() - next.back()).sqrMagnitude() <= eps2) {
            next.pop_back();
            changed = true;
        }
        out.swap(next);
        if (out.size() < 3) break;

        next.clear();
        const size_t n = out.size();
        for (size_t i = 0; i < n; ++i) {
            Vector2 prev = next.empty() ? out[(i + n - 1) % n] : next.back();
            Vector2 cur = out[i], nxt = out[(i + 1) % n];
            Vector2 base = nxt - prev;
            double len2 = double(base.x) * base.x + double(base.y) * base.y;
            double dist2 = len2 > 0 ? Cross(prev, nxt, cur) * Cross(prev, nxt, cur) / len2
                                    : (cur - prev).sqrMagnitude();
            if (dist2 <= eps2) {
                changed = true;
                continue;
            }
            next.push_back(cur);
        }
        out.swap(next);
    }
    return out;
}

namespace {

// Ear clipping over a cleaned counter-clockwise ring; triangles as index triples, so a ring
// that touches itself (the same point twice) keeps its two corners apart.
std::vector<std::array<int, 3>> TriangulateIndices(const Polygon& poly) {
    std::vector<std::array<int, 3>> tris;
    if (poly.size() < 3) return tris;
    const double eps = TurnEpsilon(poly);

    std::vector<int> ring(poly.size());
    std::iota(ring.begin(), ring.end(), 0);
    auto isEar = [&](size_t i) {
        const size_t m = ring.size();
        Vector2 a = poly[ring[(i + m - 1) % m]], b = poly[ring[i]], c = poly[ring[(i + 1) % m]];
        if (Cross(a, b, c) <= eps) return false;
        for (size_t k = 0; k < m; ++k) {
            if (k == i || k == (i + 1) % m || k == (i + m - 1) % m) continue;
            Vector2 p = poly[ring[k]];
            // Only reflex vertices can sit inside an ear; a point equal to a corner of the
            // ear (a pinch) does not block it.
            Vector2 pp = poly[ring[(k + m - 1) % m]], pn = poly[ring[(k + 1) % m]];
            if (Cross(pp, p, pn) > eps) continue;
            if (p == a || p == b || p == c) continue;
            if (InTriangle(p, a, b, c, eps)) return false;
        }
        return true;
    };

    size_t i = 0;
    size_t sinceLastClip = 0;
    while (ring.size() > 3) {
        const size_t m = ring.size();
        i %= m;
        Vector2 a = poly[ring[(i + m - 1) % m]], b = poly[ring[i]], c = poly[ring[(i + 1) % m]];
        double turn = Cross(a, b, c);
        if (std::fabs(turn) <= eps) {
            // Straight (or spike) corner: dropping it changes no area.
            ring.erase(ring.begin() + long(i));
            sinceLastClip = 0;
            continue;
        }
        if (isEar(i)) {
            tris.push_back({ring[(i + m - 1) % m], ring[i], ring[(i + 1) % m]});
            ring.erase(ring.begin() + long(i));
            sinceLastClip = 0;
            continue;
        }
        if (++sinceLastClip > m) {
            // No ear left: the ring crosses itself or rounding broke a test. Clip the most
            // convex corner so the call still ends with pieces covering most of the shape.
            size_t best = 0;
            double bestTurn = -1e300;
            for (size_t k = 0; k < m; ++k) {
                double t =
                    Cross(poly[ring[(k + m - 1) % m]], poly[ring[k]], poly[ring[(k + 1) % m]]);
                if (t > bestTurn) {
                    bestTurn = t;
                    best = k;
                }
            }
            if (bestTurn > eps) {
                tris.push_back({ring[(best + m - 1) % m], ring[best], ring[(best + 1) % m]});
            }
            ring.erase(ring.begin() + long(best));
            sinceLastClip = 0;
            i = best;
            continue;
        }
        ++i;
    }
    if (Cross(poly[ring[0]], poly[ring[1]], poly[ring[2]]) > eps)
        tris.push_back({ring[0], ring[1], ring[2]});
    return tris;
}

}  // namespace

std::vector<Polygon> Triangulate(const Polygon& input) {
    Polygon poly = RemoveDegenerate(input);
    if (poly.size() < 3) return {};
    MakeCounterClockwise(poly);
    std::vector<Polygon> out;
    for (const auto& t : TriangulateIndices(poly))
        out.push_back({poly[t[0]], poly[t[1]], poly[t[2]]});
    return out;
}

std::vector<Polygon> DecomposeConvex(const Polygon& input, int maxVertices) {
    maxVertices = std::max(maxVertices, 3);
    Polygon poly = RemoveDegenerate(input);
    if (poly.size() < 3) return {};
    MakeCounterClockwise(poly);
    const double eps = TurnEpsilon(poly);
    const double minArea = std::max(eps, 1e-12);
    if (IsConvex(poly) && int(poly.size()) <= maxVertices) return {poly};

    // Triangles by index so the merge can find shared diagonals.
    std::vector<std::vector<int>> pieces;
    for (const auto& t : TriangulateIndices(poly)) pieces.push_back({t[0], t[1], t[2]});

    // Shared edges between triangles are the diagonals Hertel–Mehlhorn may remove.
    struct Diagonal {
        int u, v;
        size_t pieceA, pieceB;
        double length2;
    };
    std::vector<Diagonal> diagonals;
    {
        struct EdgeRef {
            int lo, hi;
            size_t piece;
        };
        std::vector<EdgeRef> edges;
        for (size_t p = 0; p < pieces.size(); ++p) {
            for (size_t k = 0; k < 3; ++k) {
                int a = pieces[p][k], b = pieces[p][(k + 1) % 3];
                edges.push_back({std::min(a, b), std::max(a, b), p});
            }
        }
        std::sort(edges.begin(), edges.end(), [](const EdgeRef& l, const EdgeRef& r) {
            return l.lo != r.lo ? l.lo < r.lo : l.hi < r.hi;
        });
        for (size_t k = 0; k + 1 < edges.size(); ++k) {
            if (edges[k].lo == edges[k + 1].lo && edges[k].hi == edges[k + 1].hi) {
                Vector2 d = poly[size_t(edges[k].hi)] - poly[size_t(edges[k].lo)];
                diagonals.push_back({edges[k].lo, edges[k].hi, edges[k].piece, edges[k + 1].piece,
                                     double(d.x) * d.x + double(d.y) * d.y});
                ++k;
            }
        }
    }
    // Long diagonals first: removing them tends to leave fatter pieces.
    std::sort(diagonals.begin(), diagonals.end(),
              [](const Diagonal& l, const Diagonal& r) { return l.length2 > r.length2; });

    std::vector<size_t> owner(pieces.size());
    std::iota(owner.begin(), owner.end(), size_t{0});
    auto find = [&](size_t p) {
        while (owner[p] != p) p = owner[p] = owner[owner[p]];
        return p;
    };
    // Corners that really turn; straight corners vanish when the piece is cleaned.
    auto countCorners = [&](const std::vector<int>& ring) {
        int count = 0;
        const size_t m = ring.size();
        for (size_t k = 0; k < m; ++k) {
            if (std::fabs(Cross(poly[size_t(ring[(k + m - 1) % m])], poly[size_t(ring[k])],
                                poly[size_t(ring[(k + 1) % m])])) > eps) {
                ++count;
            }
        }
        return count;
    };
    auto rotateTo = [](const std::vector<int>& ring, int start) {
        auto it = std::find(ring.begin(), ring.end(), start);
        std::vector<int> out(it, ring.end());
        out.insert(out.end(), ring.begin(), it);
        return out;
    };

    for (const Diagonal& d : diagonals) {
        size_t a = find(d.pieceA), b = find(d.pieceB);
        if (a == b) continue;
        // Orient so piece a runs u -> v along the diagonal and piece b runs v -> u.
        int u = d.u, v = d.v;
        std::vector<int> ra = rotateTo(pieces[a], v);
        if (ra.back() != u) {
            std::swap(u, v);
            ra = rotateTo(pieces[a], v);
            if (ra.back() != u) continue;
        }
        std::vector<int> rb = rotateTo(pieces[b], u);
        if (rb.size() < 3 || rb.back() != v) continue;
        std::vector<int> merged = ra;  // v ... u
        merged.insert(merged.end(), rb.begin() + 1, rb.end() - 1);
        // Only the two ends of the diagonal change their angle.
        const size_t m = merged.size();
        auto turnAt = [&](size_t k) {
            return Cross(poly[size_t(merged[(k + m - 1) % m])], poly[size_t(merged[k])],
                         poly[size_t(merged[(k + 1) % m])]);
        };
        size_t atU = ra.size() - 1;
        if (turnAt(0) < -eps || turnAt(atU) < -eps) continue;
        if (countCorners(merged) > maxVertices) continue;
        pieces[a] = std::move(merged);
        pieces[b].clear();
        owner[b] = a;
    }

    std::vector<Polygon> out;
    for (size_t p = 0; p < pieces.size(); ++p) {
        if (find(p) != p || pieces[p].size() < 3) continue;
        Polygon piece;
        piece.reserve(pieces[p].size());
        for (int k : pieces[p]) piece.push_back(poly[size_t(k)]);
        piece = RemoveDegenerate(piece);
        if (piece.size() < 3 || double(SignedArea(piece)) <= minArea) continue;
        out.push_back(std::move(piece));
    }
    return out;
}

std::vector<Polygon> TraceOutlines(int width, int height,
                                   const std::function<bool(int x, int y)>& opaque) {
    if (width <= 0 || height <= 0 || !opaque) return {};
    std::vector<std::uint8_t> mask(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) mask[size_t(y) * size_t(width) + size_t(x)] = opaque(x, y);
    return TraceOutlines(width, height, mask);
}

std::vector<Polygon> TraceOutlines(int width, int height, const std::vector<std::uint8_t>& mask) {
    if (width <= 0 || height <= 0) return {};
    const size_t w = size_t(width), h = size_t(height);
    if (mask.size() < w * h) {
        Log::Errorf("TraceOutlines: mask holds {} values but {}x{} needs {}; pass a full mask",
                    mask.size(), width, height, w * h);
        return {};
    }
    auto solid = [&](long x, long y) {
        return x >= 0 && y >= 0 && x < long(w) && y < long(h) && mask[size_t(y) * w + size_t(x)];
    };
    // Boundary edges run with the opaque side on their left, one bit per direction on each
    // pixel corner: 0 +x, 1 +y, 2 -x, 3 -y.
    const size_t gw = w + 1;
    std::vector<std::uint8_t> edges(gw * (h + 1), 0);
    auto corner = [&](size_t x, size_t y) { return y * gw + x; };
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            if (!mask[y * w + x]) continue;
            long lx = long(x), ly = long(y);
            if (!solid(lx, ly - 1)) edges[corner(x, y)] |= 1;
            if (!solid(lx + 1, ly)) edges[corner(x + 1, y)] |= 2;
            if (!solid(lx, ly + 1)) edges[corner(x + 1, y + 1)] |= 4;
            if (!solid(lx - 1, ly)) edges[corner(x, y + 1)] |= 8;
        }
    }
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    std::vector<std::uint8_t> used(edges.size(), 0);
    std::vector<Polygon> outlines;
    for (size_t start = 0; start < edges.size(); ++start) {
        while (edges[start] & ~used[start]) {
            int d0 = 0;
            while (!((edges[start] & ~used[start]) & (1 << d0))) ++d0;
            Polygon ring;
            size_t cur = start;
            int d = d0;
            do {
                used[cur] |= std::uint8_t(1 << d);
                long cx = long(cur % gw) + kDx[d], cy = long(cur / gw) + kDy[d];
                cur = size_t(cy) * gw + size_t(cx);
                // Turning left first keeps diagonal neighbours apart, so every ring is simple.
                int next = -1;
                for (int turn : {1, 0, 3}) {
                    int nd = (d + turn) % 4;
                    if (edges[cur] & (1 << nd)) {
                        next = nd;
                        break;
                    }
                }
                if (next < 0) break;  // cannot happen on a closed boundary
                if (next != d) ring.push_back({float(cx), float(cy)});
                d = next;
            } while (!(cur == start && d == d0));
            if (ring.size() >= 3) outlines.push_back(std::move(ring));
        }
    }
    return outlines;
}

namespace {

void SimplifyRange(const Polygon& poly, size_t first, size_t last, double tol2,
                   std::vector<bool>& keep) {
    // Indices run modulo the ring size so a range may wrap past the end.
    const size_t n = poly.size();
    if (last <= first + 1) return;
    Vector2 a = poly[first % n], b = poly[last % n];
    Vector2 ab = b - a;
    double len2 = double(ab.x) * ab.x + double(ab.y) * ab.y;
    double best = -1;
    size_t bestIdx = first;
    for (size_t k = first + 1; k < last; ++k) {
        Vector2 p = poly[k % n];
        double d2;
        if (len2 <= 0) {
            d2 = (p - a).sqrMagnitude();
        } else {
            double c = Cross(a, b, p);
            d2 = c * c / len2;
        }
        if (d2 > best) {
            best = d2;
            bestIdx = k;
        }
    }
    if (best > tol2) {
        keep[bestIdx % n] = true;
        SimplifyRange(poly, first, bestIdx, tol2, keep);
        SimplifyRange(poly, bestIdx, last, tol2, keep);
    }
}

}  // namespace

Polygon Simplify(const Polygon& poly, float tolerance) {
    if (tolerance <= 0 || poly.size() <= 3) return poly;
    const size_t n = poly.size();
    // Anchor on point 0 and the point farthest from it: both survive any sane tolerance.
    size_t far = 0;
    float farDist = -1;
    for (size_t k = 1; k < n; ++k) {
        float d = (poly[k] - poly[0]).sqrMagnitude();
        if (d > farDist) {
            farDist = d;
            far = k;
        }
    }
    std::vector<bool> keep(n, false);
    keep[0] = keep[far] = true;
    const double tol2 = double(tolerance) * tolerance;
    SimplifyRange(poly, 0, far, tol2, keep);
    SimplifyRange(poly, far, n, tol2, keep);
    Polygon out;
    for (size_t k = 0; k < n; ++k)
        if (keep[k]) out.push_back(poly[k]);
    // A ring needs three points; keep the original when the tolerance swallows the shape.
    return out.size() >= 3 ? out : poly;
}

Polygon ClipConvex(const Polygon& convex, Vector2 planePoint, Vector2 planeNormal) {
    Polygon out;
    const size_t n = convex.size();
    if (n == 0) return out;
    out.reserve(n + 1);
    auto side = [&](Vector2 p) { return double(Vector2::Dot(p - planePoint, planeNormal)); };
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = convex[i], b = convex[(i + 1) % n];
        double sa = side(a), sb = side(b);
        if (sa <= 0) out.push_back(a);
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            double t = sa / (sa - sb);
            out.push_back(
                {float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t)});
        }
    }
    out = RemoveDegenerate(out, 1e-6f);
    if (out.size() < 3) out.clear();
    return out;
}

Polygon ClipPolygonToConvex(const Polygon& subject, const Polygon& convexClip) {
    Polygon clip = RemoveDegenerate(convexClip, 1e-6f);
    if (clip.size() < 3 || subject.size() < 3) return {};
    MakeCounterClockwise(clip);
    Polygon out = subject;
    const size_t n = clip.size();
    for (size_t i = 0; i < n && !out.empty(); ++i) {
        Vector2 a = clip[i], b = clip[(i + 1) % n];
        Vector2 outward{b.y - a.y, a.x - b.x};  // right of a counter-clockwise edge
        out = ClipConvex(out, a, outward);
    }
    MakeCounterClockwise(out);
    return out;
}

std::vector<Polygon> VoronoiCells(const Polygon& boundsConvex, const std::vector<Vector2>& sites) {
    std::vector<Polygon> cells(sites.size());
    Polygon bounds = RemoveDegenerate(boundsConvex, 1e-6f);
    if (bounds.size() < 3) return cells;
    MakeCounterClockwise(bounds);
    constexpr float kSame = 1e-6f;
    for (size_t i = 0; i < sites.size(); ++i) {
        Polygon cell = bounds;
        for (size_t j = 0; j < sites.size() && !cell.empty(); ++j) {
            if (j == i) continue;
            Vector2 toOther = sites[j] - sites[i];
            if (toOther.sqrMagnitude() <= kSame * kSame) {
                // Two sites on one point: the first keeps the cell.
                if (j < i) cell.clear();
                continue;
            }
            cell = ClipConvex(cell, (sites[i] + sites[j]) * 0.5f, toOther);
        }
        cells[i] = std::move(cell);
    }
    return cells;
}

}  // namespace kestrel::geom
