#pragma once
/// A horizontal slider from `minValue` (left) to `maxValue` (right). A press on it, and
/// every frame of dragging after, sets the value from the pointer's x across the slide
/// area (the handle's parent rect when a handle is set, else the slider's own rect).
/// The fill and handle children, when set, follow the value at each layout pass.
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace kestrel {

class Slider : public Selectable {
  public:
    float minValue = 0.f;
    float maxValue = 1.f;
    /// Values are rounded to whole numbers.
    bool wholeNumbers = false;
    /// The current value. Assign it directly to set it silently (clamped at the next
    /// layout pass), or use SetValue to clamp at once and tell the listeners.
    float value = 0.f;
    /// Told the new value whenever SetValue (or a drag) changes it.
    UIEvent<float> onValueChanged;

    /// Stretched from the left edge to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value.
    Ref<RectTransform> handleRect;

    /// Clamps (and rounds with wholeNumbers) `v`, stores it and, when it changed, runs
    /// onValueChanged.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value = constrain(v); }
    /// The value as a fraction from min to max (0 when the range is empty).
    float normalizedValue() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void UpdateVisuals() override;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Slider>(*this);
    }

  private:
    float constrain(float v) const;
    void setFromPointer(Vector2 screen);
};

}  // namespace kestrel
