#pragma once
/// The rectangle of a UI object, laid out in its parent's rectangle as in common UI
/// toolkits: the anchors are fractions of the parent's rect; `anchoredPosition` places the
/// pivot relative to the anchors' reference point; `sizeDelta` is the size beyond the
/// anchors' span (the plain size when both anchors coincide). Units are canvas reference
/// pixels (1920×1080 scaled to the window), so a root canvas's children are in pixels
/// of the reference resolution.
///
/// The object's Transform is kept in step: its local position is the pivot's place in the
/// parent, so `transform().position()` of a UI object is its pivot in screen pixels.
/// Moving the Transform (SetPosition and friends) moves the rect too: the next layout
/// pass takes the new place into `anchoredPosition`. Layout passes run at the start of
/// every frame, before pointer events, before drawing, and in Canvas::ForceUpdateCanvases.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace kestrel {

class GameObject;

class RectTransform : public Behaviour<RectTransform> {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// Fills the parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    /// Anchors and pivot at the same point of the parent (e.g. (0.5, 1) = top centre).
    void Anchor(Vector2 anchorAndPivot, Vector2 position, Vector2 size);

    /// The rect relative to the pivot, in the parent's units.
    Rect rect() const;
    /// Screen corners (pixels, y up) in the order bottom-left, top-left, top-right,
    /// bottom-right. Reflects the last layout pass.
    void GetWorldCorners(Vector2 out[4]) const;
    /// The screen-aligned box around the corners.
    Rect screenRect() const;
    /// Whether a screen point lies inside the (possibly rotated) rect.
    bool ContainsScreenPoint(Vector2 screen) const;

    /// The rect, relative to its own origin, that `obj` lays its children out in: a root
    /// canvas's screen area, a RectTransform's rect, or (for a plain object under a
    /// canvas) its parent's. False when `obj` is not under any canvas.
    static bool LocalRectOf(const GameObject& obj, Rect& out);
    /// Screen corners of LocalRectOf(obj) (same order as GetWorldCorners).
    static bool WorldCornersOf(const GameObject& obj, Vector2 out[4]);

    /// Brings the Transform and these fields into step (see the header comment). Called by
    /// the layout pass, parents first.
    void SyncWithTransform();

    /// Places the Transform from the fields at once, so positions read during the
    /// scene's creation are already right.
    void Awake() override { SyncWithTransform(); }

  private:
    // What the last layout pass saw. Not copied: a copy made by Instantiate takes its
    // place from its fields at its first layout pass.
    struct SyncState {
        bool synced = false;
        Vector2 local{}, ref{}, anchored{};
        const GameObject* parent = nullptr;
        SyncState() = default;
        SyncState(const SyncState&) {}
        SyncState& operator=(const SyncState&) { return *this; }
    };
    SyncState sync_;
};

}  // namespace kestrel
