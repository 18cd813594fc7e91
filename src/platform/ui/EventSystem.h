#pragma once
/// The UI's pointer and keyboard handling for one scene. Each frame, before Update, it
/// hands the primary pointer to the controls: a press that lands on a control goes to that
/// control (the nearest Selectable at or above the top-most graphic hit): a button is
/// pressed (click on release over the same button), a slider starts dragging, an input
/// field takes the focus. A press that begins on a control belongs to it until released,
/// however short: `pressOnControl()` tells the world not to act on it. While an input
/// field has the focus, typed text goes to it and the key queries of Input read nothing.
///
/// Created with the first Canvas of a scene (or by `scene.GetOrAddSystem<EventSystem>()`).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"
#include "platform/ui/Selectable.h"

namespace kestrel {

class EventSystem : public SceneSystem {
  public:
    explicit EventSystem(Scene& scene) : scene_(scene) {}
    ~EventSystem() override;

    /// The event system of the running scene (created if missing); nullptr without an engine.
    static EventSystem* current();

    /// Every raycast target under `screen` (pixels, origin bottom-left) of every visible
    /// canvas: enabled, active graphics with raycastTarget, top-most first (higher canvas
    /// sortingOrder first, then later-drawn first).
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    /// The same into `results` (cleared first).
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    /// Whether the pointer was over a raycast target at this frame's pointer handling.
    bool PointerOverUI() const { return pointerOverUI_; }
    bool IsPointerOverGameObject() const { return pointerOverUI_; }

    /// The control a press went to and that is still held, or nullptr.
    Selectable* pressedControl() const { return pressed_.get(); }
    /// True from a press of the primary pointer that began on a control (interactable or
    /// not) until the frame it is released in, included; even when the control was hidden
    /// or destroyed meanwhile. The world places nothing for such a press.
    bool pressOnControl() const { return pressOnControl_; }
    InputField* focused() const { return focus_.get(); }
    /// Moves the focus (nullptr: none). The field that loses it ends its edit.
    void SetFocus(InputField* field);
    /// Forgets the focused field without ending its edit (it is going away).
    void DropFocus();

    void OnFrameBegin() override;
    void OnBeforeUpdate() override;

  private:
    Selectable* controlAt(const std::vector<RaycastResult>& hits) const;
    /// Tells Input whether a field has the keyboard, and hands it this frame's new keys.
    void routeKeys() const;

    Scene& scene_;
    Ref<Selectable> pressed_;
    Ref<InputField> focus_;
    PointerEventData pointer_;
    bool pointerOverUI_ = false;
    bool pressOnControl_ = false;
};

}  // namespace kestrel
