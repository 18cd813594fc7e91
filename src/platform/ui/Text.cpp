/*
 * Turns a label into one TextItem for the draw list, or nothing when it is empty or too small.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Color32.h"
#include "platform/render/DrawList.h"

namespace kestrel {

void Text::DrawUI(DrawList& out, Color tint) const {
    const std::string& s = text;
    if (s.empty() || fontSize <= 0) return;
    Vector2 c[4];
    if (!rasterCorners(out, c)) return;
    // The item takes an upright box, so a rotated label gets the bounds of its corners.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& v : c) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    TextItem item;
    item.text = s;
    // Font size 14 at a vertical scale of 0.5 gives 7 pixels; fabs keeps mirrored labels positive.
    item.pixelSize = static_cast<float>(fontSize) * std::fabs(transform().lossyScale().y);
    if (item.pixelSize < 1.f) return;
    item.color = Color32::FromColor(color * tint);
    item.rect = Rect::MinMax(x0, y0, x1, y1);
    item.alignment = alignment;
    item.wrap = wrap;
    out.Text(std::move(item));
}

}  // namespace kestrel
