#include "content/BlockArt.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sprite.h"
#include "platform/render/Sprites.h"
#include "platform/render/Texture.h"

using namespace kestrel;

// The pictures come from the shared sprite atlas, so blocks of every kind draw in one batch.
namespace {
// Two walls and a floor with a darker rim; the inside and the top stay clear. A picture of
// its own rather than an atlas shape: there is one open box among the kinds.
std::shared_ptr<Sprite> openBox(int w, int h, const SpriteStyle& style) {
    auto tex = std::make_shared<Texture>(w, h);
    tex->Fill({0, 0, 0, 0});
    const int wall = std::max(2, static_cast<int>(std::lround(w * BlockArt::kOpenBoxWall)));
    const Color32 fill = Color32::FromColor(style.fill), rim = Color32::FromColor(style.border);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inWall = x < wall || x >= w - wall || y < wall;
            if (!inWall) continue;
            const bool edge = x == 0 || x == w - 1 || y == 0 || y == h - 1 ||
                              (y >= wall && (x == wall - 1 || x == w - wall)) ||
                              (y == wall - 1 && x >= wall - 1 && x <= w - wall);
            tex->SetPixel(x, y, edge ? rim : fill);
        }
    tex->Apply();
    tex->name = "open box";
    return Sprite::Create(tex, style.pivot, 100.f);
}
}  // namespace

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
        case ArtShape::OpenBox:
            return openBox(wpx, hpx, style);
        case ArtShape::Dot:
        case ArtShape::Box:
            break;
    }
    return Sprites::Rectangle(wpx, hpx, style);
}

std::shared_ptr<Sprite> BlockArt::White() {
    return Sprites::White();
}
