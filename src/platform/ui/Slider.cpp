/*
 * Converts between a pointer position, a value and a fraction of the range. Pointer input goes
 * through SetValue and so notifies listeners, while the layout pass corrects `value` silently and
 * moves the anchors.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace kestrel {

float Slider::constrain(float v) const {
    // Ordering the bounds allows a reversed range, since std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    // Comparing after constraining means that dragging past an end does not notify again.
    float nv = constrain(v);
    if (nv == value) return;
    value = nv;
    onValueChanged.Invoke(value);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // Reversed ranges work too: from 10 to 0, value 8 gives -2 / -10 = 0.2.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setFromPointer(Vector2 screen) {
    Rect area;
    RectTransform* handle = handleRect.get();
    GameObject* areaObj =
        handle && handle->gameObject().parent() ? handle->gameObject().parent() : &gameObject();
    Vector2 c[4];
    if (!RectTransform::WorldCornersOf(*areaObj, c)) return;
    float left = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float right = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    // A zero-width area would divide by zero below.
    if (right - left <= 0) return;
    float t = std::clamp((screen.x - left) / (right - left), 0.f, 1.f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    setFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    setFromPointer(e.position);
}

void Slider::UpdateVisuals() {
    value = constrain(value);
    float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0, f->anchorMin.y};
        f->anchorMax = {t, f->anchorMax.y};
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin = {t, h->anchorMin.y};
        h->anchorMax = {t, h->anchorMax.y};
    }
}

}  // namespace kestrel
