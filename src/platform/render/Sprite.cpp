/*
 * Builds sprites from a texture region and converts that region into world units, texture
 * fractions or single pixels. Both Create overloads end in the same path, which corrects the scale
 * and rect before storing them. The other methods rely on those corrected values and do not repeat
 * the checks, although the fields stay public.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace kestrel {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    if (!texture) Log::Warning("Sprite::Create was given no texture; the sprite draws nothing");
    // Written as a negated comparison so that NaN is replaced as well as zero and negatives.
    if (!(pixelsPerUnit > 0)) {
        Log::Warningf("Sprite::Create: pixelsPerUnit {} is not positive; using 100", pixelsPerUnit);
        pixelsPerUnit = 100.f;
    }
    if (texture) {
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        float x0 = std::clamp(rect.x, 0.f, tw), y0 = std::clamp(rect.y, 0.f, th);
        // The lower limit is x0, so the width cannot turn negative. With a 64 pixel wide texture,
        // x = -10 and width 30 give x0 = 0 and x1 = 20.
        float x1 = std::clamp(rect.x + rect.width, x0, tw);
        float y1 = std::clamp(rect.y + rect.height, y0, th);
        Rect clamped = Rect::MinMax(x0, y0, x1, y1);
        if (!(clamped == rect))
            Log::Warningf("Sprite rect ({}, {}, {}, {}) reaches outside its {}x{} texture; clamped",
                          rect.x, rect.y, rect.width, rect.height, texture->width(),
                          texture->height());
        rect = clamped;
    }
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector2 pivot,
                                       float pixelsPerUnit) {
    // The size is read before the pointer is moved away below.
    Rect r = texture ? Rect(0, 0, static_cast<float>(texture->width()),
                            static_cast<float>(texture->height()))
                     : Rect{};
    return Create(std::move(texture), r, pivot, pixelsPerUnit);
}

Bounds Sprite::bounds() const {
    Vector2 sz = size();
    // The box centre relative to the pivot: size (2, 1) with pivot (0, 0) gives (1, 0.5).
    Vector2 c{(0.5f - pivot.x) * sz.x, (0.5f - pivot.y) * sz.y};
    return Bounds(Vector3(c.x, c.y, 0), Vector3(sz.x, sz.y, 0));
}

Rect Sprite::uvRect() const {
    if (!texture) return {};
    float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    return {rect.x / tw, rect.y / th, rect.width / tw, rect.height / th};
}

Color32 Sprite::GetPixel32(int x, int y) const {
    // A side under one pixel would make the upper clamp limit below negative.
    if (!texture || rect.width < 1 || rect.height < 1) return {};
    int w = pixelWidth(), h = pixelHeight();
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return texture->GetPixel32(static_cast<int>(rect.x) + x, static_cast<int>(rect.y) + y);
}

}  // namespace kestrel
