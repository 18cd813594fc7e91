#pragma once
/// The root of a tree of UI objects, drawn over the world. A root canvas covers the
/// screen and scales its tree from `referenceResolution` to the window ("scale with
/// screen size"; `matchWidthOrHeight` 1 follows the height, 0 the width), or with
/// `ScreenMatchMode::Expand` so that the whole reference area fits on the screen and the
/// canvas grows along the screen's longer side. A disabled
/// canvas (enabled = false) is neither drawn nor hit by raycasts, but its objects stay
/// active and can still be found by tag or name. Canvases draw in `sortingOrder` (higher
/// on top), then in creation order; inside a canvas, later children draw over earlier ones.
///
/// A Canvas below another canvas is a nested canvas: it hides its subtree while disabled
/// and otherwise lays out like any other object.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/ComponentRegistry.h"
#include "platform/render/Rect.h"

namespace kestrel {

class Scene;
class DrawList;
class Graphic;

/// How a root canvas's reference area meets the screen.
enum class ScreenMatchMode {
    /// Blends the width and height ratios by `matchWidthOrHeight`; at another aspect the
    /// reference area is cut off on one side.
    MatchWidthOrHeight,
    /// The smaller of the two ratios: every reference pixel is on the screen at any
    /// aspect, and the canvas has room to spare along the longer side.
    Expand,
};

class Canvas : public Behaviour<Canvas> {
  public:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    ~Canvas() override;

    int sortingOrder = 0;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1.f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    /// True when no ancestor carries a Canvas.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    /// Screen pixels per reference pixel (of the root canvas).
    float scaleFactor() const;
    /// The screen in this canvas's reference units, centred on its origin (root canvases).
    Rect screenRectInReferenceUnits() const;
    /// Drawn and hit: enabled, active, not destroyed, and every canvas above it enabled.
    bool isVisible() const;

    /// Runs a layout pass over every canvas of the running scene now (done every frame
    /// anyway); use it before reading UI positions that were changed this frame.
    static void ForceUpdateCanvases();
    /// A layout pass over the canvases of `scene`: places root canvases on the screen,
    /// runs layout groups and brings RectTransforms and Transforms into step.
    static void UpdateLayout(const Scene& scene);
    /// The root canvases of `scene` (active ones, disabled included) from back to front.
    static std::vector<Canvas*> RootCanvases(const Scene& scene);
    /// Appends every visible graphic of every visible canvas of `scene`, back to front.
    static void DrawAll(const Scene& scene, DrawList& out);
    /// The enabled graphics of `root`'s tree that are drawn, in draw order (active
    /// objects, under enabled nested canvases).
    static void VisibleGraphics(const Canvas& root, std::vector<Graphic*>& out);

    void Awake() override;
    void OnDestroy() override;

  private:
    RegistrySlot slot_;
};

}  // namespace kestrel
