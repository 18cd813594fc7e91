#pragma once
/// Base of everything drawn in the world (sprites, polygons, particles). Renderers are
/// drawn through the main camera, sorted by `sortingOrder` and then by the creation of
/// their objects (later on top). A renderer is drawn while it is enabled and its object
/// is active; a template (never awake) is never drawn.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"

namespace kestrel {

class Scene;

class Renderer : public Component {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    ~Renderer() override;

    /// Higher draws on top.
    int sortingOrder = 0;
    Material material;

    /// World-space box around what this renderer draws, including its transform's
    /// rotation and scale. Empty (zero size, at the object's position) when it draws nothing.
    virtual Bounds bounds() const = 0;
    /// Appends this renderer's triangles (world points mapped with `out.WorldToRaster`).
    virtual void Draw(DrawList& out) const = 0;

    /// Enabled, object active in the hierarchy and not destroyed.
    bool isVisible() const;

    /// Subclasses that override these must call them.
    void Awake() override;
    void OnDestroy() override;

    /// The awake renderers of `scene` in draw order (back to front), visible ones only.
    static std::vector<Renderer*> DrawOrder(const Scene& scene);
    /// When this renderer joined the draw list (creation order among renderers).
    std::uint64_t joinOrder() const { return slot_.order; }

  private:
    RegistrySlot slot_;
};

}  // namespace kestrel
