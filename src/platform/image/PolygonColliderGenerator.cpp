/*
 * Builds collider paths from the pixels of a sprite whose alpha passes a threshold. The sprite
 * becomes a mask, the mask is traced into rings in pixel coordinates, and the rings are thinned
 * and then scaled about the pivot into local units. Thinning comes before scaling because its
 * thresholds are in pixels. Outlines returns the rings and touches no object, while Generate also
 * chooses between chain loops and solid pieces and fills the object's collider.
 */
#include "platform/image/PolygonColliderGenerator.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace kestrel {

namespace {

// One byte per pixel, stored row by row, nonzero where opaque. Empty bits mean there is nothing to
// trace, and both callers test for that before using the size.
struct Mask {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bits;
};

Mask OpaqueMask(const Sprite& sprite, float alphaThreshold) {
    Mask m;
    if (!sprite.texture) return m;
    m.width = sprite.pixelWidth();
    m.height = sprite.pixelHeight();
    if (m.width <= 0 || m.height <= 0) return m;
    m.bits.resize(std::size_t(m.width) * std::size_t(m.height));
    // Compare in bytes so "above the threshold" means the same for every pixel format.
    const float limit = std::clamp(alphaThreshold, 0.f, 1.f) * 255.f;
    // The comparison is strict: a threshold of 0.5 gives a limit of 127.5, so alpha 127 is clear
    // and 128 is opaque. At 1 no pixel passes, and at 0 an alpha of 1 is enough.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            m.bits[std::size_t(y) * std::size_t(m.width) + std::size_t(x)] =
                float(sprite.GetPixel32(x, y).a) > limit;
    return m;
}

// Distance is measured from the last kept point, so small steps add up: with threshold 2, points
// at x = 0, 1, 2, 3 keep 0 and 2. The ring closes on its first point, so the tail is trimmed
// against that too, but not below three points.
geom::Polygon DropClosePoints(const geom::Polygon& ring, float threshold) {
    if (threshold <= 0 || ring.size() <= 3) return ring;
    geom::Polygon out{ring[0]};
    const float t2 = threshold * threshold;
    for (std::size_t i = 1; i < ring.size(); ++i)
        if ((ring[i] - out.back()).sqrMagnitude() >= t2) out.push_back(ring[i]);
    while (out.size() > 3 && (out.back() - out.front()).sqrMagnitude() < t2) out.pop_back();
    // A threshold that swallows the shape keeps the shape instead.
    return out.size() >= 3 ? out : ring;
}

geom::Polygon Refine(const geom::Polygon& ring, float distanceThreshold, float simplifyTolerance) {
    return geom::Simplify(DropClosePoints(ring, distanceThreshold), simplifyTolerance);
}

struct ToLocal {
    float ppu;
    Vector2 origin;  // the pivot, in pixels
    bool flipX, flipY;
    Vector2 operator()(Vector2 px) const {
        // With 100 pixels per unit and the pivot at pixel 32, the edge at pixel 64 maps to 0.32,
        // or to -0.32 when flipped.
        Vector2 l = (px - origin) / ppu;
        return {flipX ? -l.x : l.x, flipY ? -l.y : l.y};
    }
    // Two flips together are a half turn, which keeps the winding, so only a single flip needs the
    // reversal.
    geom::Polygon operator()(const geom::Polygon& ring) const {
        geom::Polygon out;
        out.reserve(ring.size());
        for (Vector2 p : ring) out.push_back((*this)(p));
        // One mirror turns the ring around; keep outer outlines counter-clockwise.
        if (flipX != flipY) std::reverse(out.begin(), out.end());
        return out;
    }
};

// The pivot is a fraction of the sprite's size and becomes pixels here. The fallback of 100 keeps
// ToLocal from dividing by zero or mirroring through a negative scale.
ToLocal MappingOf(const Sprite& sprite, bool flipX, bool flipY) {
    return {
        sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.f,
        {sprite.pivot.x * float(sprite.pixelWidth()), sprite.pivot.y * float(sprite.pixelHeight())},
        flipX,
        flipY};
}

// The pixel on the opaque (left) side of a traced ring's first edge.
std::pair<int, int> PixelLeftOfFirstEdge(const geom::Polygon& ring) {
    Vector2 a = ring[0], b = ring[1];
    Vector2 dir = (b - a).normalized();
    // Half a pixel along the edge, not its midpoint, so the next half step lands on a pixel
    // centre. An edge from (2,3) to (5,3) gives (2.5,3.5), hence pixel (2,3). This relies on an
    // unrefined ring, since simplifying could leave a slanted first edge.
    Vector2 mid = a + dir * 0.5f;
    Vector2 left{-dir.y, dir.x};
    Vector2 c = mid + left * 0.5f;
    return {int(std::floor(c.x)), int(std::floor(c.y))};
}

// 4-connected regions of opaque pixels, as the outline tracer separates them.
std::vector<int> LabelRegions(const Mask& m) {
    // -1 marks clear pixels and those not reached yet; regions count up from 0 in scan order.
    std::vector<int> label(m.bits.size(), -1);
    int next = 0;
    std::deque<std::size_t> queue;
    const std::size_t w = std::size_t(m.width);
    for (std::size_t start = 0; start < m.bits.size(); ++start) {
        if (!m.bits[start] || label[start] >= 0) continue;
        // Labelled on entering the queue, not on leaving it, so no pixel is queued twice.
        label[start] = next;
        queue.push_back(start);
        while (!queue.empty()) {
            std::size_t i = queue.front();
            queue.pop_front();
            std::size_t x = i % w, y = i / w;
            std::size_t around[4];
            int n = 0;
            // Without the column checks, i - 1 at the left edge would be the last pixel of the row
            // before, joining regions that do not touch.
            if (x > 0) around[n++] = i - 1;
            if (x + 1 < w) around[n++] = i + 1;
            if (y > 0) around[n++] = i - w;
            if (y + 1 < std::size_t(m.height)) around[n++] = i + w;
            for (int k = 0; k < n; ++k) {
                std::size_t j = around[k];
                if (m.bits[j] && label[j] < 0) {
                    label[j] = next;
                    queue.push_back(j);
                }
            }
        }
        ++next;
    }
    return label;
}

// Rectangles covering exactly the pixels of one region: runs per row, stacked while the
// run above has the same span.
std::vector<geom::Polygon> RegionRectangles(const Mask& m, const std::vector<int>& label,
                                            int region) {
    std::vector<geom::Polygon> out;
    std::map<std::pair<int, int>, int> open;  // span -> first row
    auto close = [&](std::pair<int, int> span, int firstRow, int endRow) {
        float x0 = float(span.first), x1 = float(span.second), y0 = float(firstRow),
              y1 = float(endRow);
        out.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    // Runs one row past the end: that pass finds no spans, so it closes the rectangles still open
    // at the last row.
    for (int y = 0; y <= m.height; ++y) {
        std::map<std::pair<int, int>, int> next;
        if (y < m.height) {
            for (int x = 0; x < m.width;) {
                auto at = [&](int xx) {
                    return label[std::size_t(y) * std::size_t(m.width) + std::size_t(xx)] == region;
                };
                if (!at(x)) {
                    ++x;
                    continue;
                }
                int x0 = x;
                while (x < m.width && at(x)) ++x;
                std::pair<int, int> span{x0, x};
                auto it = open.find(span);
                // A run with the same span as one in the row before inherits its first row, which
                // is how a rectangle grows.
                next[span] = it != open.end() ? it->second : y;
            }
        }
        // A 3x3 square with its centre clear gives four rectangles: the full row 0, one pixel on
        // each side in row 1, and the full row 2.
        for (auto& [span, firstRow] : open) {
            auto it = next.find(span);
            if (it == next.end() || it->second != firstRow) close(span, firstRow, y);
        }
        open.swap(next);
    }
    return out;
}

}  // namespace

std::vector<geom::Polygon> PolygonColliderGenerator::Outlines(const Sprite& sprite,
                                                              float alphaThreshold,
                                                              float distanceThreshold,
                                                              float simplifyTolerance, bool flipX,
                                                              bool flipY) {
    Mask m = OpaqueMask(sprite, alphaThreshold);
    std::vector<geom::Polygon> out;
    if (m.bits.empty()) return out;
    ToLocal toLocal = MappingOf(sprite, flipX, flipY);
    for (const geom::Polygon& ring : geom::TraceOutlines(m.width, m.height, m.bits))
        out.push_back(toLocal(Refine(ring, distanceThreshold, simplifyTolerance)));
    return out;
}

void PolygonColliderGenerator::Start() {
    if (runInPlayMode) Generate();
}

int PolygonColliderGenerator::Generate() {
    GameObject& obj = gameObject();
    auto* sr = obj.GetComponent<SpriteRenderer>();
    if (!sr || !sr->sprite || !sr->sprite->texture) {
        Log::Warningf(
            "PolygonColliderGenerator on \"{}\": no SpriteRenderer with a sprite; give the object "
            "a sprite before generating",
            obj.name);
        // Returns before the collider is looked up, so one already on the object keeps its paths.
        return 0;
    }
    const Sprite& sprite = *sr->sprite;
    Mask m = OpaqueMask(sprite, alphaThreshold);
    std::vector<geom::Polygon> rings = m.bits.empty()
                                           ? std::vector<geom::Polygon>{}
                                           : geom::TraceOutlines(m.width, m.height, m.bits);

    ToLocal toLocal = MappingOf(sprite, sr->flipX, sr->flipY);
    std::vector<std::vector<Vector2>> paths;
    if (useChain) {
        for (const geom::Polygon& ring : rings)
            paths.push_back(toLocal(Refine(ring, distanceThreshold, simplifyTolerance)));
    } else if (!rings.empty()) {
        // Solid pieces cannot carry holes: a region with a hole is covered by rectangles of
        // its pixels, every other region by its outline (the collider splits it into convex
        // pieces).
        std::vector<int> label = LabelRegions(m);
        // Needs the raw traced ring, so it is called before Refine. It serves holes as well as
        // outer outlines, because the opaque side is on the left of both.
        auto regionOf = [&](const geom::Polygon& ring) {
            auto [x, y] = PixelLeftOfFirstEdge(ring);
            if (x < 0 || y < 0 || x >= m.width || y >= m.height) return -1;
            return label[std::size_t(y) * std::size_t(m.width) + std::size_t(x)];
        };
        // Gathered in a pass of its own, so an outline is judged correctly wherever its holes come
        // in the list. A region with several holes appears more than once, which does not affect
        // the search.
        std::vector<int> holed;
        for (const geom::Polygon& ring : rings)
            if (geom::SignedArea(ring) < 0) holed.push_back(regionOf(ring));
        for (const geom::Polygon& ring : rings) {
            if (geom::SignedArea(ring) < 0) continue;
            int region = regionOf(ring);
            if (std::find(holed.begin(), holed.end(), region) != holed.end()) {
                // Rectangles skip Refine, so the distance and simplify settings do not affect a
                // region with a hole.
                for (const geom::Polygon& r : RegionRectangles(m, label, region))
                    paths.push_back(toLocal(r));
            } else {
                paths.push_back(toLocal(Refine(ring, distanceThreshold, simplifyTolerance)));
            }
        }
    }

    // Reuses the collider from the last run, then any polygon collider on the object, and adds one
    // only if both are absent. Repeated calls therefore refill one collider, and paths set on it
    // by hand are replaced.
    PolygonCollider2D* col = collider_.get();
    if (!col) col = obj.GetComponent<PolygonCollider2D>();
    if (!col) col = &obj.AddComponent<PolygonCollider2D>();
    collider_.reset(col);
    col->useChain = useChain;
    // Counted before the move below, which leaves the contents of paths unspecified.
    const int count = static_cast<int>(paths.size());
    col->SetPaths(std::move(paths));
    if (count == 0)
        Log::Warningf(
            "PolygonColliderGenerator on \"{}\": the sprite has no pixel with alpha above {}; "
            "the collider is empty (lower alphaThreshold or check the picture)",
            obj.name, alphaThreshold);
    // The number depends on the mode: the 3x3 square with a clear centre gives 2 as chains
    // (outline and hole) and 4 as solid rectangles.
    return count;
}

}  // namespace kestrel
