#pragma once
/// Outlines the opaque pixels of the object's sprite and builds the object's collider from
/// them: the picture becomes collidable ground (or a solid shape). The collider is an
/// ordinary PolygonCollider2D on the same object, so it stays when this component is removed.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Polygon.h"

namespace kestrel {

class PolygonCollider2D;
class Sprite;

class PolygonColliderGenerator : public Behaviour<PolygonColliderGenerator> {
  public:
    /// A pixel counts as opaque when its alpha (0..1) is above this.
    float alphaThreshold = 0.5f;
    /// Outline points closer than this many pixels to the previous kept point are dropped;
    /// 0 keeps every outline point.
    float distanceThreshold = 0;
    /// Douglas–Peucker tolerance in pixels applied after the distance threshold; 0 keeps
    /// every outline point.
    float simplifyTolerance = 0;
    /// Chain loops (outer outlines and holes), the usual choice for static ground pictures.
    /// Off: solid convex pieces, for a picture on a moving body (holes stay open).
    bool useChain = true;
    /// Generate when the component starts in the running game. Off: only `Generate()` builds.
    bool runInPlayMode = true;

    void Start() override;

    /// Builds (or rebuilds) the collider from the sprite's current pixels, in the object's
    /// local units: pixels / pixelsPerUnit, relative to the sprite's pivot, mirrored like the
    /// drawn picture when the renderer flips. Returns the number of paths made; 0 (logged)
    /// when the object has no sprite or the sprite has no opaque pixel, in which case an
    /// earlier collider made here is emptied.
    int Generate();

    /// The collider the last Generate filled, or nullptr.
    PolygonCollider2D* collider() const { return collider_.get(); }

    /// The outlines of a sprite's opaque pixels in sprite-local units (see Generate), after
    /// the distance threshold and simplification; outer outlines counter-clockwise, holes
    /// clockwise. Pure: usable without a scene.
    static std::vector<geom::Polygon> Outlines(const Sprite& sprite, float alphaThreshold,
                                               float distanceThreshold, float simplifyTolerance,
                                               bool flipX = false, bool flipY = false);

  private:
    Ref<PolygonCollider2D> collider_;
};

}  // namespace kestrel
