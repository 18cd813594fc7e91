#include "content/BlockArt.h"

#include <algorithm>

#include "platform/render/Sprites.h"

using namespace kestrel;

// The pictures come from the shared sprite atlas, so blocks of every kind draw in one batch.
std::shared_ptr<Sprite> BlockArt::Make(ArtShape shape, int wpx, int hpx, Color32 fill,
                                       const std::string& mark, Vector2 pivot) {
    wpx = std::max(wpx, 2);
    hpx = std::max(hpx, 2);
    SpriteStyle style;
    style.fill = fill.ToColor();
    style.border = {style.fill.r * 0.55f, style.fill.g * 0.55f, style.fill.b * 0.55f, style.fill.a};
    style.borderWidth = std::max(1, static_cast<int>(std::min(wpx, hpx) * 0.09f));
    style.mark = mark;
    style.pivot = pivot;
    switch (shape) {
        case ArtShape::Circle:
            return Sprites::Circle(std::min(wpx, hpx), style);
        case ArtShape::Ring: {
            int d = std::min(wpx, hpx);
            return Sprites::Ring(d, std::max(2, d / 10), style);
        }
        case ArtShape::Triangle:
            return Sprites::Triangle(wpx, hpx, style);
        case ArtShape::Dot:
        case ArtShape::Box:
            break;
    }
    return Sprites::Rectangle(wpx, hpx, style);
}

std::shared_ptr<Sprite> BlockArt::White() {
    return Sprites::White();
}
