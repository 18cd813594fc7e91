/*
 * Draws simple shapes into atlas textures and hands them out as cached sprites. Each shape
 * function supplies a test that says whether a point lies inside its outline shrunk by an inset,
 * and make does the rest. It looks the request up by key, and on a miss reserves an atlas area,
 * samples the test for coverage and border, adds the mark, applies the texture and stores the
 * sprite. The cache holds its sprites for the rest of the run.
 */
#include "platform/render/Sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/PixelFont.h"
#include "platform/render/SpriteAtlas.h"

namespace kestrel {

namespace {

// Whether a point (in pixels, origin bottom-left) lies inside the shape shrunk by `inset`.
using Inside = std::function<bool(float x, float y, float inset)>;

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Color32 markColorFor(const SpriteStyle& s) {
    if (s.markColor.a > 0) return Color32::FromColor(s.markColor);
    // Weighted brightness of the fill: yellow (1, 1, 0) gives 0.886 and a dark mark, pure red
    // gives 0.299 and a light one.
    float luma = 0.299f * s.fill.r + 0.587f * s.fill.g + 0.114f * s.fill.b;
    return luma > 0.55f ? Color32{20, 20, 20, 255} : Color32{245, 245, 245, 255};
}

// The inside test cannot be part of the key, so a parameter that alters a shape has to arrive
// through extra, as radius and thickness do. The mark goes last and outside the fixed buffer, so
// its length is not limited and a '|' in it cannot be mistaken for a separator.
std::string keyOf(const char* shape, int w, int h, int extra, const SpriteStyle& s) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s|%d|%d|%d|%g,%g,%g,%g|%g,%g,%g,%g|%d|%g,%g,%g,%g|%g|%g,%g|",
                  shape, w, h, extra, s.fill.r, s.fill.g, s.fill.b, s.fill.a, s.border.r,
                  s.border.g, s.border.b, s.border.a, s.borderWidth, s.markColor.r, s.markColor.g,
                  s.markColor.b, s.markColor.a, s.pixelsPerUnit, s.pivot.x, s.pivot.y);
    return buf + s.mark;
}

std::shared_ptr<Sprite> make(const char* shape, int w, int h, int extra, const SpriteStyle& style,
                             const Inside& inside) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    int cw = std::clamp(w, 1, Sprites::kMaxSide), ch = std::clamp(h, 1, Sprites::kMaxSide);
    if (cw != w || ch != h)
        Log::Warningf("Sprites: a {}x{} {} is out of range; drawing it {}x{} (1 to {} per side)", w,
                      h, shape, cw, ch, Sprites::kMaxSide);
    w = cw;
    h = ch;
    std::string key = keyOf(shape, w, h, extra, style);
    // Callers share this very object, so changing its fields changes it for everyone who made the
    // same request.
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    SpriteAtlas::Slot slot = SpriteAtlas::Allocate(w, h);
    Texture& tex = *slot.texture;
    int ox = static_cast<int>(slot.rect.x), oy = static_cast<int>(slot.rect.y);
    const float bw = static_cast<float>(std::max(style.borderWidth, 0));
    // 4×4 samples per pixel give smooth edges on discs and diagonals.
    constexpr int kS = 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int outer = 0, inner = 0;
            for (int sy = 0; sy < kS; ++sy)
                for (int sx = 0; sx < kS; ++sx) {
                    float px = x + (sx + 0.5f) / kS, py = y + (sy + 0.5f) / kS;
                    if (!inside(px, py, 0)) continue;
                    ++outer;
                    // Passing the outline but not the inset test marks a sample as border. Without
                    // a border, each covered sample counts as fill.
                    if (bw <= 0 || inside(px, py, bw)) ++inner;
                }
            // Uncovered pixels keep the transparent black of the reserved area, and the division
            // below never sees zero.
            if (!outer) continue;
            // Colour follows the fill's share of the covered samples, alpha the covered share of
            // all 16. With 8 covered and 2 of them fill, the pixel is a quarter fill, three
            // quarters border, at half alpha.
            Color c = mix(style.border, style.fill, static_cast<float>(inner) / outer);
            c.a *= static_cast<float>(outer) / (kS * kS);
            tex.SetPixel(ox + x, oy + y, c);
        }
    }
    if (!style.mark.empty()) {
        int textW = PixelFont::TextWidth(style.mark);
        int avail = std::max(w - 2 * static_cast<int>(bw) - 4, 1);
        int availH = std::max(h - 2 * static_cast<int>(bw) - 4, 1);
        // Whole-number scale that fits the text in 70% of the free width and 60% of the free
        // height. For a 64x64 shape with border 2 and text 5 wide, both spaces are 56, giving 39 /
        // 5 = 7 and 33 / 7 = 4, so the scale is 4.
        int scale = std::max(1, std::min(avail * 7 / 10 / std::max(textW, 1),
                                         availH * 6 / 10 / PixelFont::kGlyphHeight));
        int mw = textW * scale, mh = PixelFont::kGlyphHeight * scale;
        PixelFont::Draw(tex, ox + (w - mw) / 2, oy + (h - mh) / 2, style.mark, scale,
                        markColorFor(style));
    }
    tex.Apply();
    auto sprite = Sprite::Create(slot.texture, slot.rect, style.pivot, style.pixelsPerUnit);
    sprite->name = std::string(shape) + (style.mark.empty() ? "" : " " + style.mark);
    cache[key] = sprite;
    return sprite;
}

}  // namespace

std::shared_ptr<Sprite> Sprites::Rectangle(int width, int height, const SpriteStyle& style) {
    float W = static_cast<float>(width), H = static_cast<float>(height);
    return make("rectangle", width, height, 0, style, [W, H](float x, float y, float in) {
        return x >= in && x <= W - in && y >= in && y <= H - in;
    });
}

std::shared_ptr<Sprite> Sprites::RoundedRectangle(int width, int height, int radius,
                                                  const SpriteStyle& style) {
    float W = static_cast<float>(width), H = static_cast<float>(height);
    // Limiting the radius to half the shorter side keeps opposite corner arcs from overlapping.
    float R = std::clamp(static_cast<float>(radius), 0.f, std::min(W, H) * 0.5f);
    return make("rounded rectangle", width, height, radius, style,
                [W, H, R](float x, float y, float in) {
                    // Besides rejecting outside points, this returns early when the inset exceeds
                    // half a side, where the clamps below would get crossed limits.
                    if (x < in || x > W - in || y < in || y > H - in) return false;
                    float r = std::max(R - in, 0.f);
                    // Nearest point of the inner box spanned by the corner centres. In a 20x20
                    // shape with radius 5, (1, 1) is measured from (5, 5): 32 exceeds 25, so it is
                    // outside.
                    float cx = std::clamp(x, in + r, W - in - r);
                    float cy = std::clamp(y, in + r, H - in - r);
                    float dx = x - cx, dy = y - cy;
                    return dx * dx + dy * dy <= r * r + 1e-4f;
                });
}

std::shared_ptr<Sprite> Sprites::Circle(int diameter, const SpriteStyle& style) {
    float R = diameter * 0.5f;
    return make("circle", diameter, diameter, 0, style, [R](float x, float y, float in) {
        float dx = x - R, dy = y - R, r = R - in;
        // Squaring would hide a negative radius, so an inset beyond the radius must be refused
        // first.
        return r > 0 && dx * dx + dy * dy <= r * r;
    });
}

std::shared_ptr<Sprite> Sprites::Ring(int diameter, int thickness, const SpriteStyle& style) {
    float R = diameter * 0.5f;
    float T = std::clamp(static_cast<float>(thickness), 1.f, R);
    return make("ring", diameter, diameter, thickness, style, [R, T](float x, float y, float in) {
        float dx = x - R, dy = y - R, d = std::sqrt(dx * dx + dy * dy);
        // The inset eats into the band from both edges: radius 20 and thickness 10 cover 10 to 20,
        // and an inset of 2 leaves 12 to 18.
        return d <= R - in && d >= R - T + in;
    });
}

std::shared_ptr<Sprite> Sprites::Triangle(int width, int height, const SpriteStyle& style) {
    float W = static_cast<float>(width), H = static_cast<float>(height);
    // Edges: the base, and the two sides from the base corners up to the apex.
    float side = std::sqrt(H * H + W * W * 0.25f);
    return make("triangle", width, height, 0, style, [W, H, side](float x, float y, float in) {
        if (y < in) return false;
        // Distance inside the left side (from (0,0) to (W/2,H)) and the right one.
        float dl = (H * x - (W * 0.5f) * y) / side;
        // Dividing by the side length turns the cross product into pixels, positive inside. For W
        // = 6 and H = 4 the side is 5, and (3, 1) lies 1.8 from both sides.
        float dr = (H * (W - x) - (W * 0.5f) * y) / side;
        return dl >= in && dr >= in;
    });
}

std::shared_ptr<Sprite> Sprites::White() {
    SpriteStyle s;
    // The default style has a dark border, which would show up in a tinted flat fill.
    s.borderWidth = 0;
    return Rectangle(4, 4, s);
}

}  // namespace kestrel
