#pragma once
/// The UI's pointer and keyboard handling for one scene. Each frame, before Update, it
/// hands the primary pointer to the controls: a press that lands on a control goes to that
/// control (the nearest Selectable at or above the top-most graphic hit): a button is
/// pressed (click on release over the same button), a slider starts dragging, an input
/// field takes the focus. While an input field has the focus, typed text goes to it.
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
    InputField* focused() const { return focus_.get(); }
    /// Moves the focus (nullptr: none). The field that loses it ends its edit.
    void SetFocus(InputField* field);
    /// Forgets the focused field without ending its edit (it is going away).
    void DropFocus() { focus_.reset(); }

    void OnFrameBegin() override;
    void OnBeforeUpdate() override;

  private:
    Selectable* controlAt(const std::vector<RaycastResult>& hits) const;

    Scene& scene_;
    Ref<Selectable> pressed_;
    Ref<InputField> focus_;
    PointerEventData pointer_;
    bool pointerOverUI_ = false;
};

}  // namespace kestrel
