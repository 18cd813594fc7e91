#pragma once
/// Stacks the active children of its object from the top down, in child order, including
/// children added at run time. Each child keeps its own height (its sizeDelta.y); with
/// `childControlWidth` it is stretched to the group's width minus the padding.
#include "platform/core/Component.h"
#include "platform/render/TextAnchor.h"

namespace kestrel {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class VerticalLayoutGroup : public Behaviour<VerticalLayoutGroup> {
  public:
    RectOffset padding;
    float spacing = 0;
    bool childControlWidth = true;
    /// Horizontal placement of children that keep their own width (left, centre, right
    /// from the anchor's column; the row part is ignored).
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    /// Grows or shrinks the group's own height to its content (when its vertical anchors
    /// coincide), so a scrolling list can size itself.
    bool fitContentHeight = false;

    /// Places the children now (the layout pass calls it).
    void Apply();
};

}  // namespace kestrel
