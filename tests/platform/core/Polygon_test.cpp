/*
 * Checks the polygon geometry: area and direction, convexity, point tests, clean-up, tracing pixel
 * masks into outlines, simplifying, clipping, splitting into convex pieces and Voronoi cells. A
 * positive signed area means counter-clockwise, and a traced hole comes out clockwise and
 * negative. Splits of real shapes go through a shared helper that judges properties of the pieces,
 * not their exact corners, so another valid split still passes. Inputs are small shapes whose
 * areas can be worked out by hand, plus a repeatable random series.
 */
#include "platform/core/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"

using namespace kestrel;
using geom::Polygon;

namespace {

// Area counts as positive whichever way a polygon runs, so the sum also suits shapes given
// clockwise.
float SumOfAreas(const std::vector<Polygon>& pieces) {
    float sum = 0;
    for (const Polygon& p : pieces) sum += geom::Area(p);
    return sum;
}

// Every piece convex, counter-clockwise, within the vertex budget, with real area, and
// together they cover the shape exactly once.
void ExpectGoodDecomposition(const Polygon& shape, const std::vector<Polygon>& pieces,
                             int maxVertices) {
    // A failed ASSERT returns only from this helper, not from the test that called it; it keeps
    // the checks below from running on an empty list.
    ASSERT_FALSE(pieces.empty());
    for (const Polygon& p : pieces) {
        EXPECT_TRUE(geom::IsConvex(p));
        EXPECT_TRUE(geom::IsCounterClockwise(p));
        EXPECT_LE(int(p.size()), maxVertices);
        EXPECT_GE(p.size(), 3u);
        // The limit is relative to the shape, one ten-thousandth of its area, so slivers are
        // refused at any scale.
        EXPECT_GT(geom::Area(p), 1e-4f * geom::Area(shape));
        // Each piece lies inside the shape: its centroid does.
        EXPECT_TRUE(geom::ContainsPoint(shape, geom::Centroid(p)));
    }
    // Missing ground lowers the sum and overlapping pieces raise it, so equal areas rule out a gap
    // or an overlap on its own.
    EXPECT_NEAR(SumOfAreas(pieces), geom::Area(shape), 1e-4f * geom::Area(shape));
}

// Points run counter-clockwise from the rightmost one: n = 4 and r = 1 around the origin give (1,
// 0), (0, 1), (-1, 0), (0, -1), up to rounding.
Polygon Circle(int n, float r, Vector2 c = {}) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(n);
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace

TEST(Polygon, SignedAreaAndOrientation) {
    Polygon ccw{{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    Polygon cw(ccw.rbegin(), ccw.rend());
    EXPECT_FLOAT_EQ(geom::SignedArea(ccw), 2);
    EXPECT_FLOAT_EQ(geom::SignedArea(cw), -2);
    EXPECT_TRUE(geom::IsCounterClockwise(ccw));
    EXPECT_FALSE(geom::IsCounterClockwise(cw));
    // Works on the polygon in place, turning -2 into 2.
    geom::MakeCounterClockwise(cw);
    EXPECT_FLOAT_EQ(geom::SignedArea(cw), 2);
    Vector2 c = geom::Centroid(ccw);
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 0.5f);
}

TEST(Polygon, ConvexityTest) {
    struct Case {
        std::string name;
        Polygon poly;
        bool convex;
    };
    // Direction does not matter and a straight midpoint is allowed, but a shape without area is
    // not convex. The pentagram turns the same way at every corner and still fails, because it
    // goes round twice and crosses itself; looking only at the turns would accept it.
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"square with a straight midpoint", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, false},
        {"pentagram",
         {{0, 1}, {0.588f, -0.809f}, {-0.951f, 0.309f}, {0.951f, 0.309f}, {-0.588f, -0.809f}},
         false},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(geom::IsConvex(c.poly), c.convex) << c.name;
}

TEST(Polygon, ContainsPointInConcaveShape) {
    Polygon u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The slot of the U lies between x = 1 and x = 2 above y = 1. (1.5, 2) is in it and so
    // outside, although inside the bounding box, while (1.5, 0.5) is in the base below.
    const std::vector<Case> cases = {
        {{0.5f, 2}, true},
        {{2.5f, 2}, true},
        {{1.5f, 0.5f}, true},
        {{1.5f, 2}, false},
        {{4, 1}, false},
        {{-1, 1}, false},
        {{0, 1.5f}, true} /* on the boundary */,
    };
    for (const Case& c : cases)
        EXPECT_EQ(geom::ContainsPoint(u, c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Polygon, RemoveDegenerateDropsDuplicatesAndStraightPoints) {
    // Eight points shrink to four: the repeated (0, 0) goes at the start and also at the end,
    // where the ring closes, (1, 0) lies on a straight edge, and (2, 2.000001) is a near
    // duplicate.
    Polygon messy{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2.000001f}, {0, 2}, {0, 0}};
    Polygon clean = geom::RemoveDegenerate(messy);
    EXPECT_EQ(clean.size(), 4u);
    EXPECT_FLOAT_EQ(geom::Area(clean), 4);
    // Three points on one line leave fewer than three, which no longer makes a polygon.
    EXPECT_LT(geom::RemoveDegenerate({{0, 0}, {1, 1}, {2, 2}}).size(), 3u);
}

TEST(Polygon, DecomposeConcaveShapes) {
    struct Case {
        std::string name;
        Polygon poly;
        size_t minPieces;
    };
    // minPieces is a floor, not an exact count. The tops of the comb's three teeth cannot share a
    // convex piece, since a line between them crosses a gap, so 3 is the least.
    const std::vector<Case> cases = {
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
        {"U shape", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 3},
        {"clockwise U", {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}}, 3},
        {"comb",
         {{0, 0},
          {5, 0},
          {5, 2},
          {4, 2},
          {4, 1},
          {3, 1},
          {3, 2},
          {2, 2},
          {2, 1},
          {1, 1},
          {1, 2},
          {0, 2}},
         3},
        {"arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = geom::DecomposeConvex(c.poly);
        // DecomposeConvex gets no budget here, so 8 is the limit its default has to keep to.
        ExpectGoodDecomposition(c.poly, pieces, 8);
        EXPECT_GE(pieces.size(), c.minPieces);
    }
}

TEST(Polygon, DecomposeKeepsASmallConvexPolygonWhole) {
    Polygon box{{0, 0}, {0.64f, 0}, {0.64f, 0.64f}, {0, 0.64f}};
    auto pieces = geom::DecomposeConvex(box);
    // Four corners fit the budget and the shape is already convex, so cutting it would only add
    // pieces.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_FLOAT_EQ(geom::Area(pieces[0]), geom::Area(box));
}

TEST(Polygon, DecomposeSplitsByTheVertexBudget) {
    struct Case {
        int vertices;
        int maxVertices;
    };
    // The last case asks for fewer vertices than a polygon can have; the check below then expects
    // the budget to act as 3.
    for (Case c : std::vector<Case>{{16, 8}, {40, 8}, {12, 4}, {9, 3}, {20, 1}}) {
        SCOPED_TRACE(std::to_string(c.vertices) + " sides, budget " +
                     std::to_string(c.maxVertices));
        // The centre is away from the origin, so the split cannot rely on the shape surrounding
        // (0, 0).
        Polygon circle = Circle(c.vertices, 1.5f, {3, -2});
        auto pieces = geom::DecomposeConvex(circle, c.maxVertices);
        ExpectGoodDecomposition(circle, pieces, std::max(c.maxVertices, 3));
        // A loose floor, half the rounded-up quotient: 40 sides with a budget of 8 give 5, halved
        // to 2 in whole numbers.
        EXPECT_GE(pieces.size(), size_t((c.vertices + c.maxVertices - 1) / c.maxVertices) / 2);
    }
}

TEST(Polygon, DecomposeTracedPictureOutline) {
    // A staircase with a notch, the kind of outline a picture gives.
    std::vector<std::uint8_t> mask = {
        1, 1, 1, 1, 1, 1,  //
        1, 1, 1, 1, 1, 0,  //
        1, 1, 0, 1, 0, 0,  //
        1, 1, 0, 1, 0, 0,  //
        1, 0, 0, 0, 0, 0,  //
    };
    auto outlines = geom::TraceOutlines(6, 5, mask);
    ASSERT_EQ(outlines.size(), 1u);
    // Each set pixel has area 1, so the area is the number of ones, row by row 6 + 5 + 3 + 3 + 1 =
    // 18.
    EXPECT_FLOAT_EQ(geom::Area(outlines[0]), 18);
    ExpectGoodDecomposition(outlines[0], geom::DecomposeConvex(outlines[0]), 8);
}

TEST(Polygon, DecomposeDegenerateInputGivesNothing) {
    // No points, two points and points on one line have no area to cover; the answer is an empty
    // list, not a flat piece.
    EXPECT_TRUE(geom::DecomposeConvex({}).empty());
    EXPECT_TRUE(geom::DecomposeConvex({{0, 0}, {1, 0}}).empty());
    EXPECT_TRUE(geom::DecomposeConvex({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).empty());
}

TEST(Polygon, TraceBlockGivesItsRectangle) {
    // A 3x2 opaque block inside a 5x4 picture, one pixel from the left and bottom.
    auto outlines = geom::TraceOutlines(
        5, 4, [](int x, int y) { return x >= 1 && x <= 3 && y >= 1 && y <= 2; });
    ASSERT_EQ(outlines.size(), 1u);
    const Polygon& r = outlines[0];
    EXPECT_EQ(r.size(), 4u);
    EXPECT_TRUE(geom::IsCounterClockwise(r));
    EXPECT_FLOAT_EQ(geom::Area(r), 6);
    // Pixel (x, y) fills the square up to (x + 1, y + 1), so columns 1 to 3 reach from x = 1 to x
    // = 4. The corners are searched for because the outline may start at any of them.
    for (Vector2 corner : std::vector<Vector2>{{1, 1}, {4, 1}, {4, 3}, {1, 3}})
        EXPECT_NE(std::find(r.begin(), r.end(), corner), r.end()) << corner.x << "," << corner.y;
}

TEST(Polygon, TraceRingGivesOuterAndHole) {
    // 4x4 ring with a 2x2 hole, touching the picture's edges.
    auto outlines = geom::TraceOutlines(
        4, 4, [](int x, int y) { return !(x >= 1 && x <= 2 && y >= 1 && y <= 2); });
    ASSERT_EQ(outlines.size(), 2u);
    const Polygon* outer = nullptr;
    const Polygon* hole = nullptr;
    // The sign picks the pointer, so the order of the two outlines does not matter. The assertion
    // below fails if both run the same way.
    for (const Polygon& p : outlines) (geom::SignedArea(p) > 0 ? outer : hole) = &p;
    ASSERT_TRUE(outer && hole);
    EXPECT_FLOAT_EQ(geom::SignedArea(*outer), 16);
    EXPECT_FLOAT_EQ(geom::SignedArea(*hole), -4);
    EXPECT_EQ(outer->size(), 4u);
    EXPECT_EQ(hole->size(), 4u);
}

TEST(Polygon, TraceKeepsEveryCornerAndSeparatesDiagonalNeighbours) {
    struct Case {
        std::string name;
        int w, h;
        std::vector<std::uint8_t> mask;
        std::vector<float> areas;  // signed, sorted
        size_t corners;            // all outlines together
    };
    // Pixels that touch only at a corner stay separate, so the diagonal pair gives two rings of
    // four corners. The staircase of 3 + 2 + 1 pixels is one ring of area 6 with 8 corners.
    const std::vector<Case> cases = {
        {"single pixel", 1, 1, {1}, {1}, 4},
        {"empty", 2, 2, {0, 0, 0, 0}, {}, 0},
        {"diagonal pair", 2, 2, {1, 0, 0, 1}, {1, 1}, 8},
        {"staircase", 3, 3, {1, 1, 1, 1, 1, 0, 1, 0, 0}, {6}, 8},
        {"two blocks", 5, 1, {1, 1, 0, 1, 1}, {2, 2}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outlines = geom::TraceOutlines(c.w, c.h, c.mask);
        std::vector<float> areas;
        size_t corners = 0;
        for (const Polygon& p : outlines) {
            areas.push_back(geom::SignedArea(p));
            corners += p.size();
        }
        // Outlines may come in any order, so the areas are sorted before they are compared.
        std::sort(areas.begin(), areas.end());
        EXPECT_EQ(areas, c.areas);
        EXPECT_EQ(corners, c.corners);
    }
}

TEST(Polygon, TraceShortMaskIsLoggedAndGivesNothing) {
    Log::Clear();
    // A 4 by 4 picture needs 16 entries and the mask has 3. The result is empty and the log names
    // the function, instead of the mask being read past its end.
    EXPECT_TRUE(geom::TraceOutlines(4, 4, std::vector<std::uint8_t>(3, 1)).empty());
    EXPECT_TRUE(Log::Contains("TraceOutlines"));
    // A picture of zero width needs no entries, so an empty mask matches it and gives no outlines.
    EXPECT_TRUE(geom::TraceOutlines(0, 4, std::vector<std::uint8_t>{}).empty());
}

TEST(Polygon, SimplifyZeroKeepsEveryPoint) {
    Polygon wobbly = Circle(64, 10);
    // Exact equality: a tolerance of zero has to return the same points in the same order.
    EXPECT_EQ(geom::Simplify(wobbly, 0), wobbly);
    Polygon coarse = geom::Simplify(wobbly, 0.5f);
    EXPECT_LT(coarse.size(), wobbly.size());
    EXPECT_GE(coarse.size(), 4u);
    // Every dropped point lies within the tolerance of the kept outline: the area barely moves.
    EXPECT_NEAR(geom::Area(coarse), geom::Area(wobbly), 0.5f * 2 * Mathf::PI * 10);
}

TEST(Polygon, SimplifyDropsPointsWithinTolerance) {
    Polygon noisy{{0, 0}, {1, 0.01f}, {2, -0.01f}, {3, 0}, {3, 1}, {0, 1}};
    // The wobble of 0.01 is below 0.05, so the two middle points go and four corners stay. With a
    // tolerance of 0.001 the same wobble counts as shape and all six points remain.
    Polygon s = geom::Simplify(noisy, 0.05f);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(geom::Simplify(noisy, 0.001f).size(), noisy.size());
}

TEST(Polygon, ClipConvexByHalfPlane) {
    Polygon square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        Vector2 point, normal;
        float area;
    };
    // The normal points to the side that is cut away: (1, 0) at x = 1 keeps the left half. It need
    // not have length 1, as (-1, -1) shows.
    const std::vector<Case> cases = {
        {{1, 0}, {1, 0}, 2},      // keep left half
        {{1, 1}, {-1, -1}, 2},    // keep the upper-right triangle
        {{5, 0}, {1, 0}, 4},      // plane beyond: all kept
        {{-1, 0}, {1, 0}, 0},     // plane before: nothing kept
        {{0.5f, 0}, {-1, 0}, 3},  // keep right of x = 0.5
    };
    for (const Case& c : cases) {
        Polygon clipped = geom::ClipConvex(square, c.point, c.normal);
        EXPECT_NEAR(geom::Area(clipped), c.area, 1e-5f);
        // Zero area alone is not enough here: the result must have no points at all, not a flat
        // leftover along the cut.
        if (c.area == 0) {
            EXPECT_TRUE(clipped.empty());
        }
    }
}

TEST(Polygon, ClipPolygonToConvex) {
    Polygon square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    // The diamond holds the points with |x - 1| + |y - 1| up to 1.5. A corner of the square is at
    // 2, so it loses a triangle with legs of 0.5.
    Polygon diamond{{1, -0.5f}, {2.5f, 1}, {1, 2.5f}, {-0.5f, 1}};
    Polygon clipped = geom::ClipPolygonToConvex(square, diamond);
    EXPECT_TRUE(geom::IsCounterClockwise(clipped));
    EXPECT_NEAR(geom::Area(clipped), 3.5f, 1e-5f);  // square less four corner triangles of 1/8 each
    // Clockwise clip polygons work too; disjoint shapes give nothing.
    Polygon cwDiamond(diamond.rbegin(), diamond.rend());
    EXPECT_NEAR(geom::Area(geom::ClipPolygonToConvex(square, cwDiamond)), 3.5f, 1e-5f);
    Polygon far{{10, 10}, {11, 10}, {11, 11}};
    EXPECT_TRUE(geom::ClipPolygonToConvex(square, far).empty());
}

TEST(Polygon, VoronoiCellsTileTheBounds) {
    Polygon bounds{{-0.32f, -0.32f}, {0.32f, -0.32f}, {0.32f, 0.32f}, {-0.32f, 0.32f}};
    struct Case {
        std::string name;
        std::vector<Vector2> sites;
    };
    // Sixteen sites 0.16 apart sit at the centres of equal squares, so four cells meet at each
    // inner crossing and the distances tie there.
    std::vector<Vector2> grid;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) grid.push_back({-0.24f + 0.16f * i, -0.24f + 0.16f * j});
    const std::vector<Case> cases = {
        {"one site", {{0.1f, 0.1f}}},
        {"two sites", {{-0.1f, 0}, {0.2f, 0.05f}}},
        {"scattered",
         {{0, 0},
          {0.3f, 0.3f},
          {-0.2f, 0.25f},
          {0.1f, -0.3f},
          {-0.31f, -0.31f},
          {0.05f, 0.02f},
          {0.2f, -0.1f}}},
        {"grid (co-circular sites)", grid},
        {"corners", {{-0.32f, -0.32f}, {0.32f, -0.32f}, {0.32f, 0.32f}, {-0.32f, 0.32f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto cells = geom::VoronoiCells(bounds, c.sites);
        // There is one cell for each site, in the order of the sites, which the loop below needs
        // to pair them by index.
        ASSERT_EQ(cells.size(), c.sites.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(geom::IsConvex(cells[i])) << i;
            EXPECT_TRUE(geom::IsCounterClockwise(cells[i])) << i;
            EXPECT_TRUE(geom::ContainsPoint(cells[i], c.sites[i])) << i;
        }
        // Together with convex cells that hold their own sites, an area equal to the bounds shows
        // that the cells fill them.
        EXPECT_NEAR(SumOfAreas(cells), geom::Area(bounds), 1e-5f);
    }
}

TEST(Polygon, VoronoiDuplicateSitesShareNothing) {
    Polygon bounds{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto cells = geom::VoronoiCells(bounds, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.9f}});
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FALSE(cells[0].empty());
    // The first of two equal sites takes the cell. The second keeps an empty entry, so the index
    // of (0.9, 0.9) is still 2.
    EXPECT_TRUE(cells[1].empty());
    EXPECT_NEAR(SumOfAreas(cells), 1, 1e-5f);
}

TEST(Polygon, DecomposeRandomStarShapes) {
    // Rings around a centre with random radii are simple but concave almost everywhere.
    std::uint32_t state = 7;
    // Unsigned arithmetic wraps at 32 bits, so the series is the same in every run. The top 24
    // bits over 2^24 fit a float exactly and give values from 0 to just below 1.
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int round = 0; round < 40; ++round) {
        // Grows from 5 to 122 corners over the 40 rounds, far beyond the vertex budget of 8.
        int n = 5 + round * 3;
        Polygon star;
        for (int i = 0; i < n; ++i) {
            float a = 2 * Mathf::PI * float(i) / float(n);
            // The radius stays between 0.2 and 1.2. The lower limit keeps the centre well inside,
            // and the angles only increase, so the ring cannot cross itself.
            float r = 0.2f + next();
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectGoodDecomposition(star, geom::DecomposeConvex(star), 8);
    }
}

TEST(Polygon, OutlineThatTouchesItselfDecomposes) {
    // Clear pixels (1, 1) and (2, 2) meet at a corner: the clear cell opens onto the outside, so
    // the outline is one ring that passes the point (2, 2) twice.
    std::vector<std::uint8_t> mask = {
        1, 1, 1,  // y = 0
        1, 0, 1,  // y = 1
        1, 1, 0,  // y = 2
    };
    auto outlines = geom::TraceOutlines(3, 3, mask);
    ASSERT_EQ(outlines.size(), 1u);
    // Nine pixels less the two clear ones make 7. No separate hole is reported, because the clear
    // cell belongs to the outer ring.
    EXPECT_FLOAT_EQ(geom::SignedArea(outlines[0]), 7);
    // The split has to cope with a ring that visits one point twice, which none of the
    // hand-written shapes above do.
    EXPECT_EQ(std::count(outlines[0].begin(), outlines[0].end(), Vector2{2, 2}), 2);
    ExpectGoodDecomposition(outlines[0], geom::DecomposeConvex(outlines[0]), 8);
}
