#pragma once
/// Pure 2D polygon geometry: decomposition into convex pieces, outline tracing of pixel masks,
/// simplification, clipping and Voronoi cells. No engine state; safe to call from any thread.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace kestrel::geom {

/// A closed polygon as its vertex ring; the last point connects back to the first.
using Polygon = std::vector<Vector2>;

/// Signed area: positive when the ring runs counter-clockwise.
float SignedArea(const Polygon& poly);

/// Absolute area.
float Area(const Polygon& poly);

/// Area-weighted centre; the vertex average when the area is near zero.
Vector2 Centroid(const Polygon& poly);

/// True when the ring runs counter-clockwise (positive signed area).
bool IsCounterClockwise(const Polygon& poly);

/// Reverses the ring in place when it runs clockwise, so it ends counter-clockwise.
void MakeCounterClockwise(Polygon& poly);

/// True when the ring has at least 3 points and every turn goes the same way (collinear
/// points allowed). Either orientation counts.
bool IsConvex(const Polygon& poly);

/// True when `p` is strictly inside or on the boundary (within a tiny epsilon) of `poly`.
/// Works for concave rings of either orientation (even-odd rule).
bool ContainsPoint(const Polygon& poly, Vector2 p);

/// Removes consecutive points closer than `epsilon` and points lying on the line through
/// their neighbours (within `epsilon` of it). Returns fewer than 3 points when the ring is
/// degenerate.
Polygon RemoveDegenerate(const Polygon& poly, float epsilon = 1e-5f);

/// Splits a simple polygon (concave allowed, either orientation, no self-crossings; touching
/// itself at a point, as traced outlines may, is fine) into convex counter-clockwise pieces
/// with at most `maxVertices` vertices each (clamped to at least 3). Ear-clipping
/// triangulation, then Hertel–Mehlhorn merging. Pieces with near-zero area are
/// dropped; the piece areas sum to the polygon's area. Returns empty for a degenerate ring.
std::vector<Polygon> DecomposeConvex(const Polygon& poly, int maxVertices = 8);

/// Ear-clipping triangulation of a simple polygon (a ring that touches itself at a point is
/// fine); each triangle counter-clockwise, straight corners dropped.
std::vector<Polygon> Triangulate(const Polygon& poly);

/// Outlines of the opaque regions of a width x height pixel mask, in pixel-corner coordinates
/// (pixel (x, y) covers [x, x+1] x [y, y+1]; y grows with the mask's row index). Outer
/// boundaries run counter-clockwise, holes clockwise. Every corner point where the outline turns
/// is kept; points along straight runs are dropped (they carry no shape). Opaque pixels that
/// touch only at a corner are separate regions, so outlines never cross; where two clear
/// pixels touch at a corner an outline may pass that point twice.
std::vector<Polygon> TraceOutlines(int width, int height,
                                   const std::function<bool(int x, int y)>& opaque);

/// Same as above over a row-major mask (index y * width + x); non-zero is opaque. A mask shorter
/// than width * height is logged and yields no outlines.
std::vector<Polygon> TraceOutlines(int width, int height, const std::vector<std::uint8_t>& mask);

/// Douglas–Peucker simplification of a closed ring: drops points closer than `tolerance` to the
/// simplified line. A tolerance of 0 (or less) returns the ring unchanged.
Polygon Simplify(const Polygon& poly, float tolerance);

/// Keeps the part of a convex polygon on the side of the plane the normal points away from:
/// points p with Dot(p - planePoint, planeNormal) <= 0. Empty when nothing remains.
Polygon ClipConvex(const Polygon& convex, Vector2 planePoint, Vector2 planeNormal);

/// Voronoi cell of each site, clipped to a convex bounds polygon: result[i] belongs to sites[i]
/// (the points of the bounds nearer to it than to any other site). A cell is empty when it
/// misses the bounds or its site repeats an earlier one. Cells are counter-clockwise, convex,
/// and together tile the bounds.
std::vector<Polygon> VoronoiCells(const Polygon& boundsConvex, const std::vector<Vector2>& sites);

/// Intersection of a polygon with a convex clip polygon (Sutherland–Hodgman). Exact for a convex
/// subject; a concave subject may come back with zero-width bridges. Counter-clockwise result,
/// empty when they do not overlap.
Polygon ClipPolygonToConvex(const Polygon& subject, const Polygon& convexClip);

}  // namespace kestrel::geom
