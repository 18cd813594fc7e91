/*
 * Walks the children once, carrying a running distance `y` down from the group's top edge, and
 * writes each child's anchors and anchored position from it. Horizontally a child is either
 * stretched or kept at its own width and aligned by column. The final `y` can then size the group
 * itself. Without a local rect nothing changes.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

void VerticalLayoutGroup::Apply() {
    GameObject& self = gameObject();
    Rect area;
    if (!RectTransform::LocalRectOf(self, area)) return;
    float column = 0;  // 0 left, 0.5 centre, 1 right
    switch (childAlignment) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            column = 0.5f;
            break;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            column = 1;
            break;
        default:
            break;
    }
    float y = padding.top;
    bool any = false;
    for (GameObject* child : self.children()) {
        if (child->destroyed() || !child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Spacing goes only between placed children, so skipped ones leave no gap.
        if (any) y += spacing;
        any = true;
        float h = rt->sizeDelta.y;
        rt->anchorMin.y = rt->anchorMax.y = 1;
        // anchoredPosition.y puts the pivot; the child's top edge goes to -y.
        rt->anchoredPosition.y = -y - (1 - rt->pivot.y) * h;
        if (childControlWidth) {
            rt->anchorMin.x = 0;
            rt->anchorMax.x = 1;
            rt->sizeDelta.x = -(padding.left + padding.right);
            // With paddings 10 and 30 and pivot 0.5, x is -10 and the left edge lands at 10.
            rt->anchoredPosition.x = padding.left - rt->pivot.x * (padding.left + padding.right);
        } else {
            float w = rt->sizeDelta.x;
            rt->anchorMin.x = rt->anchorMax.x = column;
            float inner = area.width - padding.left - padding.right;
            // Left edge of the child measured from the group's left edge.
            float leftEdge = padding.left + (inner - w) * column;
            // Positions count from the anchor, hence the subtraction. Width 200, paddings 10 and
            // 30, child 50, centred: left edge 65, x = 65 - 100 + 25 = -10.
            rt->anchoredPosition.x = leftEdge - column * area.width + rt->pivot.x * w;
        }
        y += h;
    }
    if (fitContentHeight) {
        if (auto* own = self.GetComponent<RectTransform>();
            own && own->anchorMin.y == own->anchorMax.y)
            own->sizeDelta.y = y + padding.bottom;
    }
}

}  // namespace kestrel
