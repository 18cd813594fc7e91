/*
 * Draws a frame's items in order through an SDL renderer, skipping a frame that repeats the last
 * one drawn. Other renderers take geometry batches whole, but for SDL's software renderer quad
 * batches are split: upright quads become fills or copies, turned rectangles become copies of
 * pictures turned beforehand, and the rest gather as triangles. Uploaded textures, scaled and
 * turned pictures and labels are cached, stamped with a shared frame counter where they expire by
 * age, and swept after each drawn frame. Quads and items blend over one another, so whatever has
 * been gathered must go out before the next copy or fill.
 */
#include "platform/sdl/SdlDrawer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/sdl/SdlDrawCall.h"

namespace kestrel {

// Batches go to SDL as they are, so the vertex layouts must agree.
static_assert(sizeof(RenderVertex) == sizeof(SDL_Vertex));
// Equal sizes alone would not notice two fields that changed places. Vertex arrays are handed over
// by casting the pointer, so the offsets have to match as well.
static_assert(offsetof(RenderVertex, x) == offsetof(SDL_Vertex, position));
static_assert(offsetof(RenderVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(RenderVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// Text that was not drawn for this many frames is dropped from the cache.
constexpr std::uint64_t kTextKeepFrames = 120;
constexpr int kMinFontPx = 4, kMaxFontPx = 256;
// Bounds on the software renderer's scaled pictures: beyond them quads draw as triangles.
// Large pictures are scaled by SDL as they are drawn instead.
constexpr std::size_t kMaxScaled = 8192;
// This is 65536 pixels. A scaled picture above it has the quad's colour worked into its pixels:
// 300x200 (60000) does not, 300x300 (90000) does. Turned rectangles are held to half of it, 32768.
constexpr long long kMaxScaledPixels = 256 * 256;
// Upright pictures scaled once and kept: up to a full window (backgrounds), which SDL's
// software renderer would otherwise scale again, blending, in every frame.
constexpr long long kMaxScaledPicturePixels = 2560LL * 1600;

// Only the horizontal part of the anchor matters here: it lines up the wrapped lines within the
// label's own picture. Placing that picture in its rectangle is left to drawText. The default
// covers the three left anchors.
int wrapAlignOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}
}  // namespace

// A picture scaled (and mirrored) to a size it is drawn at, for the software renderer.
struct ScaledKey {
    // With the version in the key, a texture whose pixels changed misses the cache instead of
    // finding a picture of its old content.
    std::uint64_t texture, version;
    // The source rectangle in texels, its rows counted from the top of the picture, and then the
    // size in pixels it is scaled to.
    int sx, sy, sw, sh, dw, dh;
    bool flipX, flipY;
    /// Colour multiplied into the picture (0xFFFFFF: none).
    std::uint32_t tint = 0xFFFFFF;
    bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
    std::size_t operator()(const ScaledKey& k) const {
        // The hash may collide, as equality compares every field. It only has to mix the same
        // fields, so that equal keys land in the same bucket.
        std::size_t h = std::hash<std::uint64_t>()(k.texture * 1000003u + k.version);
        for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh, int(k.flipX) * 2 + int(k.flipY),
                      static_cast<int>(k.tint)})
            h = h * 31u + static_cast<std::size_t>(v);
        return h;
    }
};

// An upright quad of a batch, as a rectangle copy: where it goes and which texels it shows.
struct UprightQuad {
    SDL_Rect dst;
    int sx, sy, sw, sh;
    bool flipX, flipY;
    SDL_Color color;
};

// Accepts a quad whose corners run round an axis-aligned rectangle, starting along either a
// horizontal side (a) or a vertical one (b). It also needs one colour for all corners and texture
// axes that follow the screen's. `q` is filled in only after the last check, so a false result
// leaves it as it was.
bool asUpright(const RenderVertex* v, int texW, int texH, UprightQuad& q) {
    bool a = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x;
    bool b = v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y;
    if (!a && !b) return false;
    for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a)
            return false;
    // Three corners are enough: going round the rectangle, v[0] and v[2] are opposite each other
    // and so hold both extremes.
    float x0 = std::min({v[0].x, v[1].x, v[2].x}), x1 = std::max({v[0].x, v[1].x, v[2].x});
    float y0 = std::min({v[0].y, v[1].y, v[2].y}), y1 = std::max({v[0].y, v[1].y, v[2].y});
    // The texture must follow the axes too: u fixed by x, v fixed by y.
    float uL = 0, uR = 0, vT = 0, vB = 0;
    // Each side is written by two corners and the later one wins. The loop after this one then
    // rejects the quad if the other corner disagreed, as with a texture turned or sheared inside
    // its rectangle.
    for (int i = 0; i < 4; ++i) {
        (v[i].x == x0 ? uL : uR) = v[i].u;
        (v[i].y == y0 ? vT : vB) = v[i].v;
    }
    for (int i = 0; i < 4; ++i)
        if (v[i].u != (v[i].x == x0 ? uL : uR) || v[i].v != (v[i].y == y0 ? vT : vB)) return false;
    // Both edges are rounded and the width is their difference, so quads that share an edge meet
    // without a gap or an overlap. From 10.4 to 20.6 gives 10 to 21, 11 wide, and a neighbour that
    // begins at 20.6 starts at 21.
    int dx = static_cast<int>(std::lround(x0)), dy = static_cast<int>(std::lround(y0));
    q.dst = {dx, dy, static_cast<int>(std::lround(x1)) - dx,
             static_cast<int>(std::lround(y1)) - dy};
    q.flipX = uL > uR;
    q.flipY = vT > vB;
    // Taking min and max keeps the texel size from going negative, with the mirroring held in the
    // flip flags. For a texture 64 wide, u from 0.5 down to 0.25 gives texels 16 to 32 and flipX.
    int sx0 = static_cast<int>(std::lround(std::min(uL, uR) * static_cast<float>(texW)));
    int sx1 = static_cast<int>(std::lround(std::max(uL, uR) * static_cast<float>(texW)));
    int sy0 = static_cast<int>(std::lround(std::min(vT, vB) * static_cast<float>(texH)));
    int sy1 = static_cast<int>(std::lround(std::max(vT, vB) * static_cast<float>(texH)));
    q.sx = sx0;
    q.sy = sy0;
    q.sw = sx1 - sx0;
    q.sh = sy1 - sy0;
    q.color = {v[0].r, v[0].g, v[0].b, v[0].a};
    return true;
}

// A turned rectangle drawn as a copy of a picture turned to a nearby angle: its size to
// half a pixel and its angle to kAngleStep degrees, so that many blocks at rest (or of one
// kind, tumbling) share a few cached pictures.
constexpr float kAngleStep = 2.f;
struct TurnedKey {
    std::uint64_t texture, version;
    // Texture coordinates at corners 0, 1 and 3. Corner 2 is not needed, since the picture is
    // filled by stepping along the two sides that leave corner 0.
    float u0, v0, u1, v1, u3, v3;
    // Sides in half pixels and the angle in steps of kAngleStep. A side of 20.3 is stored as 41
    // (20.5 pixels), and 33.2 degrees as 17 (34 degrees).
    int halfLength1, halfLength2, angleStep;
    // Which way the second side turns from the first. Length and angle alone cannot tell a
    // rectangle from its mirror image.
    bool mirrored;
    bool operator==(const TurnedKey&) const = default;
};
struct TurnedKeyHash {
    std::size_t operator()(const TurnedKey& k) const {
        std::size_t h = std::hash<std::uint64_t>()(k.texture * 1000003u + k.version);
        for (float f : {k.u0, k.v0, k.u1, k.v1, k.u3, k.v3}) h = h * 31u + std::hash<float>()(f);
        for (int v : {k.halfLength1, k.halfLength2, k.angleStep, int(k.mirrored)})
            h = h * 31u + static_cast<std::size_t>(v);
        return h;
    }
};

struct SdlDrawer::Impl {
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        // 0 means nothing uploaded yet. A texture's version starts at 1 and rises, so the first
        // comparison finds a difference and uploads.
        std::uint64_t version = 0;
        int w = 0, h = 0;
        // Does not keep the texture alive. Once it has expired, the sweep knows that the SDL copy
        // can go.
        std::weak_ptr<const Texture> source;
    };
    struct RenderedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };

    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;
        /// Every pixel opaque: drawn at full alpha it replaces what lies under it.
        bool opaque = false;
    };

    SDL_Renderer* renderer;
    /// The last frame drawn, and its textures' versions, so that a frame that repeats it
    /// exactly is not drawn again: the target still shows it.
    RenderFrame last;
    // One entry for each geometry batch of `last`, in order, with 0 for a batch without a texture.
    // Text items have no entry.
    std::vector<std::uint64_t> lastVersions;
    bool haveLast = false;
    // SDL's software renderer draws textured triangles pixel by pixel, but copies
    // rectangles with fast blitters; upright quads go to it as rectangles.
    bool software = false;
    std::unordered_map<std::uint64_t, Uploaded> textures;
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled;
    std::unordered_map<TurnedKey, Scaled, TurnedKeyHash> turned;
    // Quads of the current batch waiting to go out as triangles. Both lists are empty between
    // batches.
    std::vector<SDL_Vertex> pendingVertices;
    std::vector<int> pendingIndices;
    // Scratch space for the turned and the scaled pictures, which are built one at a time. Its
    // content means nothing once the picture has been handed to SDL.
    std::vector<Uint32> scaleBuffer;
    // One open font for each pixel size used. Unlike the labels these do not age out, and they are
    // closed with the drawer.
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<std::string, RenderedText> texts;
    std::vector<std::uint8_t> flipBuffer;
    // Counts drawn frames, not skipped ones, so the caches do not age while the picture stands
    // still.
    std::uint64_t frame = 0;
    std::uint64_t uploads = 0;
    bool fontMissing = false;
    SdlDrawer::Counts counts;
    // Owned by the caller. Null means that calls are counted but not recorded.
    std::vector<SdlDrawCall>* log = nullptr;

    explicit Impl(SDL_Renderer* r) : renderer(r) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0)
            software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // SDL textures belong to their renderer and fonts to SDL_ttf, so the drawer has to go before
    // either is shut down. The front end resets it before it destroys the renderer.
    ~Impl() {
        for (auto& [k, sc] : scaled) SDL_DestroyTexture(sc.texture);
        for (auto& [k, sc] : turned) SDL_DestroyTexture(sc.texture);
        for (auto& [id, u] : textures) SDL_DestroyTexture(u.texture);
        for (auto& [k, t] : texts) SDL_DestroyTexture(t.texture);
        for (auto& [px, f] : fonts) TTF_CloseFont(f);
    }

    // Every drawing call goes through these, so that a frame's calls are counted (and,
    // when asked, recorded with the state they were made in).
    SdlDrawCall& record(SdlDrawCall::Kind kind, SDL_Texture* t) {
        // Needs `log` to be set. The colour and blend mode are read back from the texture, so
        // callers set them before they record. The reference returned lasts until the next call is
        // recorded, as the vector may then move.
        SdlDrawCall& c = log->emplace_back();
        c.kind = kind;
        c.texture = t;
        if (t) {
            SDL_GetTextureColorMod(t, &c.color.r, &c.color.g, &c.color.b);
            SDL_GetTextureAlphaMod(t, &c.color.a);
            SDL_GetTextureBlendMode(t, &c.blend);
        }
        return c;
    }
    // A null `src` copies the whole texture. The record keeps its own copy of the rectangles,
    // because the caller's live on the stack.
    void copy(SDL_Texture* t, const SDL_Rect* src, const SDL_Rect& dst) {
        ++counts.copies;
        if (log) {
            SdlDrawCall& c = record(SdlDrawCall::Kind::Copy, t);
            c.wholeSource = src == nullptr;
            if (src) c.src = *src;
            c.dst = dst;
        }
        SDL_RenderCopy(renderer, t, src, &dst);
    }
    void copyFlipped(SDL_Texture* t, const SDL_Rect& src, const SDL_Rect& dst,
                     SDL_RendererFlip flip) {
        ++counts.copies;
        if (log) {
            SdlDrawCall& c = record(SdlDrawCall::Kind::CopyFlipped, t);
            c.wholeSource = false;
            c.src = src;
            c.dst = dst;
            c.flip = flip;
        }
        SDL_RenderCopyEx(renderer, t, &src, &dst, 0, nullptr, flip);
    }
    void copyText(SDL_Texture* t, const SDL_FRect& dst) {
        ++counts.texts;
        if (log) record(SdlDrawCall::Kind::Text, t).dstF = dst;
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
    }
    // The colour and blend mode are not parameters: they come from the renderer's current state,
    // which the caller must set first.
    void fill(const SDL_Rect& r) {
        ++counts.fills;
        if (log) {
            SdlDrawCall& c = record(SdlDrawCall::Kind::Fill, nullptr);
            SDL_GetRenderDrawColor(renderer, &c.color.r, &c.color.g, &c.color.b, &c.color.a);
            SDL_GetRenderDrawBlendMode(renderer, &c.blend);
            c.dst = r;
        }
        SDL_RenderFillRect(renderer, &r);
    }
    void geometry(SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni) {
        ++counts.geometry;
        if (log) {
            SdlDrawCall& c = record(SdlDrawCall::Kind::Geometry, t);
            // Copied rather than pointed to, since the gathered quads are cleared right after this
            // call.
            c.vertices.assign(v, v + nv);
            c.indices.assign(idx, idx + ni);
        }
        SDL_RenderGeometry(renderer, t, v, nv, idx, ni);
    }

    SDL_Texture* textureFor(const std::shared_ptr<const Texture>& tex) {
        // A texture seen for the first time gets an empty entry here, and its null SDL texture
        // leads to the creation below.
        Uploaded& u = textures[tex->id()];
        // An SDL texture cannot change its size, so one that no longer fits is replaced. The new
        // one starts at version 0, which forces a full upload.
        if (u.texture && (u.w != tex->width() || u.h != tex->height())) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
        if (!u.texture) {
            u.texture = SDL_CreateTexture(renderer, uploadFormat(), SDL_TEXTUREACCESS_STREAMING,
                                          tex->width(), tex->height());
            if (!u.texture) {
                Log::Errorf("Cannot create a {}x{} texture: {}", tex->width(), tex->height(),
                            SDL_GetError());
                // Without the entry the next drawn frame simply tries again. `u` refers into the
                // map, so it must not be used after this.
                textures.erase(tex->id());
                return nullptr;
            }
            u.w = tex->width();
            u.h = tex->height();
            u.version = 0;
            u.source = tex;
            SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        }
        // Set on every use, because the filter mode is a plain field that can change without
        // raising the version.
        SDL_SetTextureScaleMode(u.texture, tex->filterMode == FilterMode::Point
                                               ? SDL_ScaleModeNearest
                                               : SDL_ScaleModeLinear);
        if (u.version != tex->version()) upload(*tex, u);
        return u.texture;
    }

    // The software renderer blits fastest between textures and frames of one format.
    Uint32 uploadFormat() const {
        return software ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32;
    }

    // Packs by value, with alpha in the top byte: r 255, g 128, b 0, a 255 becomes 0xFFFF8000.
    static Uint32 argb(Color32 c) {
        return (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
    }

    // Textures keep their bottom row first; SDL wants the top row first.
    void upload(const Texture& tex, Uploaded& u) {
        void* pixels = nullptr;
        int pitch = 0;
        // Locked memory is for writing and need not hold the old picture, so every row is written
        // below. If the lock fails the version stays behind, and the next use tries again.
        if (SDL_LockTexture(u.texture, nullptr, &pixels, &pitch) != 0) {
            Log::Errorf("Cannot update a texture: {}", SDL_GetError());
            return;
        }
        const std::size_t row = static_cast<std::size_t>(tex.width()) * 4;
        auto* dst = static_cast<std::uint8_t*>(pixels);
        for (int y = 0; y < tex.height(); ++y) {
            // Turns the picture over: with a height of 4, SDL's row 0 is read from texture row 3.
            const std::size_t srcRow = static_cast<std::size_t>(tex.height() - 1 - y);
            // Rows are stepped by SDL's pitch, which may be larger than width × 4.
            std::uint8_t* out = dst + static_cast<std::size_t>(y) * pitch;
            if (software) {
                const Color32* in = tex.pixels() + srcRow * tex.width();
                auto* o = reinterpret_cast<Uint32*>(out);
                for (int x = 0; x < tex.width(); ++x) o[x] = argb(in[x]);
            } else {
                std::copy_n(tex.data() + srcRow * row, row, out);
            }
        }
        SDL_UnlockTexture(u.texture);
        u.version = tex.version();
        ++uploads;
    }

    // Uploads go when their source texture is gone; pictures and labels go by age. With
    // kTextKeepFrames at 120, one last used in frame 10 is still there in frame 130 and is dropped
    // in frame 131. `lastUsed` is never ahead of `frame`, so the unsigned difference does not
    // wrap.
    void dropDeadTextures() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = scaled.begin(); it != scaled.end();) {
            if (frame - it->second.lastUsed > kTextKeepFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = scaled.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = turned.begin(); it != turned.end();) {
            if (frame - it->second.lastUsed > kTextKeepFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = turned.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kTextKeepFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    TTF_Font* font(int px) {
        // One failed open, at whatever size, stops further attempts, so the error is logged once
        // and not for each label in each frame.
        if (fontMissing) return nullptr;
        auto it = fonts.find(px);
        if (it != fonts.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(kFontPath, px);
        if (!f) {
            Log::Errorf(
                "Cannot open the font {} ({}); text will not be drawn. Install "
                "fonts-dejavu-core",
                kFontPath, TTF_GetError());
            fontMissing = true;
            return nullptr;
        }
        fonts[px] = f;
        return f;
    }

    void drawText(const TextItem& t) {
        if (t.text.empty() || t.rect.width <= 0) return;
        int px = std::clamp(static_cast<int>(std::lround(t.pixelSize)), kMinFontPx, kMaxFontPx);
        // A wrap width of 0 tells SDL_ttf to break at newlines only. A rectangle narrower than one
        // pixel would be cut to 0 and turn wrapping off, hence the lower bound of 1.
        int wrapW = t.wrap ? std::max(1, static_cast<int>(t.rect.width)) : 0;
        int align = wrapAlignOf(t.alignment);
        // Rendered in its own colour: a software copy that tints each pixel costs more than
        // one that only blends, and a label's colour seldom changes.
        std::string key = t.text;
        // The separator keeps the text apart from the numbers. Without it "Score 1" at size 20 and
        // "Score " at size 120 would both begin "Score 120:" and could share a label.
        key += '\x1f';
        // Alpha is left out of the key because it is applied when the label is drawn, so a fading
        // label reuses one texture.
        key += std::to_string(px) + ':' + std::to_string(wrapW) + ':' + std::to_string(align) +
               ':' + std::to_string(t.color.r) + ':' + std::to_string(t.color.g) + ':' +
               std::to_string(t.color.b);
        RenderedText* rt = nullptr;
        if (auto it = texts.find(key); it != texts.end()) {
            rt = &it->second;
        } else {
            TTF_Font* f = font(px);
            if (!f) return;
            // The alignment is a setting of the font, which labels of the same size share, so it
            // is set before each rendering.
            TTF_SetFontWrappedAlign(f, align);
            SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(
                f, t.text.c_str(), SDL_Color{t.color.r, t.color.g, t.color.b, 255},
                static_cast<Uint32>(wrapW));
            if (!s) return;  // e.g. only spaces
            SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, s);
            RenderedText nt{tex, s->w, s->h, frame};
            // The texture has its own copy of the pixels and `nt` already holds the size, so the
            // surface is no longer needed, whether or not the texture was made.
            SDL_FreeSurface(s);
            if (!tex) return;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            // Pointers to elements of an unordered_map survive later insertions, and the sweep
            // that erases labels runs after all items are drawn.
            rt = &(texts[key] = nt);
        }
        rt->lastUsed = frame;
        float x = t.rect.x, y = t.rect.y;
        float fw = static_cast<float>(rt->w), fh = static_cast<float>(rt->h);
        // A label 60 wide in a rectangle of 100 moves right by 20 when centred and by 40 when
        // right-aligned. One wider than its rectangle gets a negative offset and sticks out on
        // both sides or on the left.
        switch (t.alignment) {
            case TextAnchor::UpperCenter:
            case TextAnchor::MiddleCenter:
            case TextAnchor::LowerCenter:
                x += (t.rect.width - fw) * 0.5f;
                break;
            case TextAnchor::UpperRight:
            case TextAnchor::MiddleRight:
            case TextAnchor::LowerRight:
                x += t.rect.width - fw;
                break;
            default:
                break;
        }
        // The same for the height. Here y grows downwards, so the lower anchors add the whole of
        // the free space.
        switch (t.alignment) {
            case TextAnchor::MiddleLeft:
            case TextAnchor::MiddleCenter:
            case TextAnchor::MiddleRight:
                y += (t.rect.height - fh) * 0.5f;
                break;
            case TextAnchor::LowerLeft:
            case TextAnchor::LowerCenter:
            case TextAnchor::LowerRight:
                y += t.rect.height - fh;
                break;
            default:
                break;
        }
        // Set on each draw, as the cached texture still has the alpha of whichever label used it
        // last.
        SDL_SetTextureAlphaMod(rt->texture, t.color.a);
        // Whole-pixel positions at the rendered size copy the glyphs one to one; a fractional
        // position could blur them or shift their edges.
        SDL_FRect dst{std::round(x), std::round(y), fw, fh};
        copyText(rt->texture, dst);
    }

    void drawBatch(const GeometryBatch& b) {
        if (b.indices.empty()) return;
        SDL_Texture* tex = b.texture ? textureFor(b.texture) : nullptr;
        // A batch whose texture could not be made is left out, rather than drawn as plain coloured
        // shapes.
        if (b.texture && !tex) return;
        if (software && b.quads) {
            drawQuadsSoftware(b, tex);
            return;
        }
        // The vertices carry the colour here, so whatever an earlier tinted copy left on this
        // texture is set back to neutral.
        if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
        geometry(tex, reinterpret_cast<const SDL_Vertex*>(b.vertices.data()),
                 static_cast<int>(b.vertices.size()), b.indices.data(),
                 static_cast<int>(b.indices.size()));
    }

    // Quads that are not upright gather here and go out as one geometry call, in order.
    void flushPending(SDL_Texture* tex) {
        // The gathered quads all belong to one batch and so share `tex`. This has to run before
        // anything that may cover them is drawn, and once more at the end of the batch, so that
        // none are left for a batch with another texture.
        if (pendingIndices.empty()) return;
        if (tex) SDL_SetTextureColorMod(tex, 255, 255, 255), SDL_SetTextureAlphaMod(tex, 255);
        geometry(tex, pendingVertices.data(), static_cast<int>(pendingVertices.size()),
                 pendingIndices.data(), static_cast<int>(pendingIndices.size()));
        pendingVertices.clear();
        pendingIndices.clear();
    }

    void drawQuadsSoftware(const GeometryBatch& b, SDL_Texture* tex) {
        const int texW = b.texture ? b.texture->width() : 1,
                  texH = b.texture ? b.texture->height() : 1;
        // Quads are read straight from the vertices, four at a time, and the batch's index list is
        // not consulted.
        const std::size_t quads = b.vertices.size() / 4;
        for (std::size_t i = 0; i < quads; ++i) {
            const RenderVertex* v = &b.vertices[i * 4];
            UprightQuad q;
            if (!asUpright(v, texW, texH, q)) {
                // A turned rectangle is drawn at once as a copy. Untextured quads and those
                // drawTurned refuses are gathered as triangles instead.
                if (tex && drawTurned(*b.texture, tex, v)) continue;
                // Indices count from the start of the gathered list, not of the batch. The second
                // quad gathered has base 4 and adds 4, 5, 6 and 4, 6, 7.
                int base = static_cast<int>(pendingVertices.size());
                for (int k = 0; k < 4; ++k)
                    pendingVertices.push_back(reinterpret_cast<const SDL_Vertex&>(v[k]));
                for (int k : {0, 1, 2, 0, 2, 3}) pendingIndices.push_back(base + k);
                continue;
            }
            // A thin quad can round to nothing: from 10.1 to 10.4 both edges become 10 and no
            // pixel is covered.
            if (q.dst.w <= 0 || q.dst.h <= 0) continue;
            // Turned quads gathered so far come earlier in the batch, so they must be on the
            // target before this one is drawn over them.
            flushPending(tex);
            if (!tex) {
                SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, q.color.a);
                // An opaque fill replaces what lies under it: the plain fill gives the same
                // pixels as blending, many times faster in software.
                const bool opaque = q.color.a == 255;
                if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                fill(q.dst);
                // Draw sets blending once at the start of a frame, and later translucent fills
                // count on it still being on.
                if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                continue;
            }
            if (q.sw <= 0 || q.sh <= 0) continue;
            SDL_Texture* src = tex;
            SDL_Rect srcRect{q.sx, q.sy, q.sw, q.sh};
            // At its own size and not mirrored, a quad is copied straight from the uploaded
            // texture and needs no cached picture.
            bool direct = q.dst.w == q.sw && q.dst.h == q.sh && !q.flipX && !q.flipY;
            bool tinted = false;
            if (!direct) {
                bool opaque = false;
                if (SDL_Texture* sc = scaledPicture(*b.texture, q, opaque, tinted)) {
                    src = sc;
                    // The cached picture is already cut out, scaled and mirrored, so it is copied
                    // whole at one to one.
                    srcRect = {0, 0, q.dst.w, q.dst.h};
                    direct = true;
                    // A plain copy gives the same pixels as blending an opaque picture.
                    SDL_SetTextureBlendMode(
                        sc, opaque && q.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                }
            }
            if (tinted)
                SDL_SetTextureColorMod(src, 255, 255, 255);
            else
                SDL_SetTextureColorMod(src, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(src, q.color.a);
            if (direct) {
                copy(src, &srcRect, q.dst);
            } else {
                // Reached when no cached picture could be had: SDL scales and mirrors the texels
                // as it copies. Both bits together mirror the quad in both directions.
                int flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
                copyFlipped(src, srcRect, q.dst, static_cast<SDL_RendererFlip>(flip));
            }
        }
        // Quads gathered since the last copy would otherwise be drawn with the texture of the next
        // batch, and after it had begun.
        flushPending(tex);
    }

    // A texture that changed (a picture drawn into every frame) makes its old pictures
    // useless at once.
    template <class Map>
    static void dropOtherVersions(Map& map, const Texture& tex) {
        // Runs just before a new picture is added, so the walk through the whole map is paid for
        // on a miss and not on every draw. Pictures of the current version stay.
        for (auto it = map.begin(); it != map.end();) {
            if (it->first.texture == tex.id() && it->first.version != tex.version()) {
                SDL_DestroyTexture(it->second.texture);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    }

    // A turned, textured rectangle of one colour as a copy of a cached turned picture;
    // false when the quad is no such rectangle (it then goes out as triangles).
    bool drawTurned(const Texture& texture, SDL_Texture* tex, const RenderVertex* v) {
        // The colour is applied to the copy as a whole, so corners of different colours need the
        // triangle path.
        for (int i = 1; i < 4; ++i)
            if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a)
                return false;
        // The two sides that leave corner 0, to corners 1 and 3.
        float e1x = v[1].x - v[0].x, e1y = v[1].y - v[0].y;
        float e2x = v[3].x - v[0].x, e2y = v[3].y - v[0].y;
        float l1 = std::hypot(e1x, e1y), l2 = std::hypot(e2x, e2y);
        if (l1 < 0.5f || l2 < 0.5f || l1 * l2 > static_cast<float>(kMaxScaledPixels) * 0.5f)
            return false;
        // Only rectangles: a parallelogram whose sides meet at right angles.
        if (std::fabs(v[0].x + v[2].x - v[1].x - v[3].x) > 0.01f ||
            std::fabs(v[0].y + v[2].y - v[1].y - v[3].y) > 0.01f ||
            std::fabs(e1x * e2x + e1y * e2y) > 0.01f * l1 * l2)
            return false;
        // The sign tells which way the second side lies. With the first along (10, 0), a second of
        // (0, 5) gives 50, not mirrored, and (0, -5) gives -50, mirrored.
        float cross = e1x * e2y - e1y * e2x;
        float angle = std::atan2(e1y, e1x) * 180.f / 3.14159265f;
        TurnedKey key{texture.id(),
                      texture.version(),
                      v[0].u,
                      v[0].v,
                      v[1].u,
                      v[1].v,
                      v[3].u,
                      v[3].v,
                      static_cast<int>(std::lround(l1 * 2)),
                      static_cast<int>(std::lround(l2 * 2)),
                      static_cast<int>(std::lround(angle / kAngleStep)),
                      cross < 0};
        // The picture is laid out around the quad's centre, so it is placed by that.
        float cx = (v[0].x + v[2].x) * 0.5f, cy = (v[0].y + v[2].y) * 0.5f;
        // From here on the shape is worked out from the rounded key and not from the quad, so that
        // every quad with this key can use the same picture. Sides of at least half a pixel round
        // to 1 or more in the key, so L1 and L2 are not zero in the divisions below.
        float a = static_cast<float>(key.angleStep) * kAngleStep * 3.14159265f / 180.f;
        float L1 = static_cast<float>(key.halfLength1) * 0.5f,
              L2 = static_cast<float>(key.halfLength2) * 0.5f;
        float ex = std::cos(a), ey = std::sin(a);
        // e2 is e1 turned a quarter, one way or the other.
        float fx = key.mirrored ? ey : -ey, fy = key.mirrored ? -ex : ex;
        // Half the size of the upright box round the turned rectangle. For 40x20 at 30 degrees hw
        // is about 22.3 and hh about 18.7, which makes the picture 46x39 with the spare pixel.
        float hw = (std::fabs(ex * L1) + std::fabs(fx * L2)) * 0.5f;
        float hh = (std::fabs(ey * L1) + std::fabs(fy * L2)) * 0.5f;
        int w = static_cast<int>(std::ceil(hw * 2)) + 1,
            h = static_cast<int>(std::ceil(hh * 2)) + 1;
        Scaled* entry = nullptr;
        if (auto it = turned.find(key); it != turned.end()) {
            entry = &it->second;
        } else {
            // With the cache full the quad goes out as triangles, until the sweep has made room.
            if (turned.size() > kMaxScaled) return false;
            dropOtherVersions(turned, texture);
            SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STATIC, w, h);
            if (!t) return false;
            // Cleared to transparent, because the loop skips the corners of the box that lie
            // outside the rectangle.
            scaleBuffer.assign(static_cast<std::size_t>(w) * h, 0);
            const float tw = static_cast<float>(texture.width()),
                        th = static_cast<float>(texture.height());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Pixel centre relative to the quad's centre, into quad fractions (s, t).
                    float px = static_cast<float>(x) + 0.5f - static_cast<float>(w) * 0.5f;
                    float py = static_cast<float>(y) + 0.5f - static_cast<float>(h) * 0.5f;
                    // Projects the pixel onto each side and divides by its length, so the
                    // rectangle covers 0 up to 1 both ways. On a side of 40, a pixel 10 beyond the
                    // centre is at 10 / 40 + 0.5 = 0.75.
                    float s1 = (px * ex + py * ey) / L1 + 0.5f;
                    float s2 = (px * fx + py * fy) / L2 + 0.5f;
                    if (s1 < 0 || s1 >= 1 || s2 < 0 || s2 >= 1) continue;
                    float u = key.u0 + s1 * (key.u1 - key.u0) + s2 * (key.u3 - key.u0);
                    float vv = key.v0 + s1 * (key.v1 - key.v0) + s2 * (key.v3 - key.v0);
                    // `ty` counts from the top of the picture and texture rows from the bottom,
                    // hence the turn in the lookup. GetPixel32 clamps, so a coordinate right on
                    // the far edge reads the last texel.
                    int tx = static_cast<int>(u * tw), ty = static_cast<int>(vv * th);
                    scaleBuffer[static_cast<std::size_t>(y) * w + x] =
                        argb(texture.GetPixel32(tx, texture.height() - 1 - ty));
                }
            SDL_UpdateTexture(t, nullptr, scaleBuffer.data(), w * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            entry = &(turned[key] = {t, frame});
        }
        entry->lastUsed = frame;
        // Done only now that the quad is sure to be a copy. On a false return it joins the
        // gathered quads itself, and their order holds without a flush.
        flushPending(tex);
        // Placed by the centre of the actual quad, so rounding the sides and the angle does not
        // move it by more than the pixel rounding here.
        SDL_Rect dst{static_cast<int>(std::lround(cx - static_cast<float>(w) * 0.5f)),
                     static_cast<int>(std::lround(cy - static_cast<float>(h) * 0.5f)), w, h};
        // Colour and alpha are not in the key, so blocks that differ only in these share one
        // turned picture.
        SDL_SetTextureColorMod(entry->texture, v[0].r, v[0].g, v[0].b);
        SDL_SetTextureAlphaMod(entry->texture, v[0].a);
        copy(entry->texture, nullptr, dst);
        return true;
    }

    // The quad's texels scaled to its size with nearest sampling, cached while in use.
    /// The picture of `q` scaled to its size, made once. Pictures larger than the usual
    /// sprite also carry the quad's colour (`tinted`): a window-sized copy that SDL must
    /// colour pixel by pixel costs as much as the rest of a menu frame.
    SDL_Texture* scaledPicture(const Texture& tex, const UprightQuad& q, bool& opaque,
                               bool& tinted) {
        ScaledKey key{tex.id(), tex.version(), q.sx,    q.sy,    q.sw,
                      q.sh,     q.dst.w,       q.dst.h, q.flipX, q.flipY};
        // Set before the lookup, because the caller needs it on a cache hit too. Smaller pictures
        // keep the default tint, so quads of different colours share them.
        tinted = static_cast<long long>(q.dst.w) * q.dst.h > kMaxScaledPixels;
        if (tinted)
            key.tint =
                (std::uint32_t(q.color.r) << 16) | (std::uint32_t(q.color.g) << 8) | q.color.b;
        if (auto it = scaled.find(key); it != scaled.end()) {
            it->second.lastUsed = frame;
            opaque = it->second.opaque;
            return it->second.texture;
        }
        // Null sends the caller to the path where SDL scales during the copy. It is returned for a
        // full cache or a picture above kMaxScaledPicturePixels.
        if (scaled.size() > kMaxScaled ||
            static_cast<long long>(q.dst.w) * q.dst.h > kMaxScaledPicturePixels)
            return nullptr;
        dropOtherVersions(scaled, tex);
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, q.dst.w, q.dst.h);
        if (!t) return nullptr;
        // No clearing is needed here, unlike for turned pictures, as the loops write every pixel.
        scaleBuffer.resize(static_cast<std::size_t>(q.dst.w) * q.dst.h);
        for (int y = 0; y < q.dst.h; ++y) {
            // Nearest sampling in whole numbers: 16 source rows drawn 32 high send row 5 to 5 × 16
            // / 32 = 2. The quotient stays below `sh`, so no row outside the source rectangle is
            // asked for. When flipped, the count runs from the other end.
            int ty = q.sy + (q.flipY ? q.dst.h - 1 - y : y) * q.sh / q.dst.h;
            // Raster rows count down from the picture's top; texture rows count up.
            int row = tex.height() - 1 - ty;
            for (int x = 0; x < q.dst.w; ++x) {
                int tx = q.sx + (q.flipX ? q.dst.w - 1 - x : x) * q.sw / q.dst.w;
                scaleBuffer[static_cast<std::size_t>(y) * q.dst.w + x] =
                    argb(tex.GetPixel32(tx, row));
            }
        }
        if (tinted)
            for (std::uint32_t& p : scaleBuffer) {
                // As SDL's colour modulation computes it: channel × colour / 255.
                std::uint32_t r = ((p >> 16) & 0xFF) * q.color.r / 255;
                std::uint32_t g = ((p >> 8) & 0xFF) * q.color.g / 255;
                std::uint32_t b = (p & 0xFF) * q.color.b / 255;
                // The picture's own alpha passes through unchanged. The quad's alpha is not worked
                // in, so a fade does not need a new picture at every step.
                p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
            }
        SDL_UpdateTexture(t, nullptr, scaleBuffer.data(), q.dst.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Found once and stored with the picture, so later hits can choose the faster copy without
        // looking at the pixels again.
        opaque = std::all_of(scaleBuffer.begin(), scaleBuffer.end(),
                             [](std::uint32_t p) { return (p >> 24) == 0xFF; });
        scaled[key] = {t, frame, opaque};
        return t;
    }
};

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SdlDrawer::~SdlDrawer() = default;

// Adds up over the drawer's whole life, while the counts below start again with each drawn frame.
std::uint64_t SdlDrawer::uploads() const {
    return impl_->uploads;
}

// Refers to the live counters: a skipped frame leaves them alone and the next drawn one overwrites
// them.
const SdlDrawer::Counts& SdlDrawer::lastCounts() const {
    return impl_->counts;
}

// The list has to stay alive until another one, or null, is set. Each drawn frame clears it first,
// so it holds the calls of one frame.
void SdlDrawer::RecordCalls(std::vector<SdlDrawCall>* log) {
    impl_->log = log;
}

namespace {
// Twenty bytes are four floats and four colour bytes with no padding, so equal vertices have equal
// bytes. Values such as 0 and -0 differ as bytes, which costs at most a needless redraw. The empty
// case is kept away from memcmp, since data() may then be null.
bool sameVertices(const std::vector<RenderVertex>& a, const std::vector<RenderVertex>& b) {
    static_assert(sizeof(RenderVertex) == 20, "vertices are compared as bytes");
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(RenderVertex)) == 0);
}

/// True when `frame` would draw exactly what `last` drew (with textures at `versions`).
bool sameFrame(const RenderFrame& frame, const RenderFrame& last,
               const std::vector<std::uint64_t>& versions) {
    if (frame.width != last.width || frame.height != last.height ||
        !(frame.clearColor == last.clearColor) || frame.items.size() != last.items.size())
        return false;
    // Steps through `versions` with the geometry batches only, which must match the way Draw fills
    // the list.
    std::size_t v = 0;
    for (std::size_t i = 0; i < frame.items.size(); ++i) {
        const auto& a = frame.items[i];
        const auto& b = last.items[i];
        if (a.index() != b.index()) return false;
        if (const auto* ba = std::get_if<GeometryBatch>(&a)) {
            const auto& bb = std::get<GeometryBatch>(b);
            // The same texture object may have had new pixels since, so its version is compared as
            // well as the pointer. The vertices, usually the longest comparison, come last.
            if (ba->texture != bb.texture || ba->quads != bb.quads ||
                (ba->texture && ba->texture->version() != versions[v]) ||
                ba->indices != bb.indices || !sameVertices(ba->vertices, bb.vertices))
                return false;
            ++v;
        } else {
            const auto& ta = std::get<TextItem>(a);
            const auto& tb = std::get<TextItem>(b);
            if (ta.text != tb.text || ta.pixelSize != tb.pixelSize || !(ta.color == tb.color) ||
                !(ta.rect == tb.rect) || ta.alignment != tb.alignment || ta.wrap != tb.wrap)
                return false;
        }
    }
    return true;
}
}  // namespace

// Makes the next Draw go through even if its frame repeats the last one, for when the target has
// lost its content. The cached textures are kept.
void SdlDrawer::Invalidate() {
    impl_->haveLast = false;
}

// Returns whether anything was drawn, and the front end presents the window only then. `force`
// skips the comparison with the last frame.
bool SdlDrawer::Draw(const RenderFrame& frame, bool force) {
    Impl& m = *impl_;
    if (!force && m.haveLast && sameFrame(frame, m.last, m.lastVersions)) return false;
    // The copy shares ownership of the frame's textures. They stay alive until another frame is
    // drawn, so a new texture cannot appear at an old address and pass for the same one.
    m.last = frame;
    m.lastVersions.clear();
    // `last` points to the same texture objects as the caller does, so their versions are noted
    // now; read later, they would show later changes too.
    for (const auto& item : frame.items)
        if (const auto* b = std::get_if<GeometryBatch>(&item))
            m.lastVersions.push_back(b->texture ? b->texture->version() : 0);
    m.haveLast = true;
    // Raised before drawing, so that everything used below is stamped with this frame's number.
    ++m.frame;
    m.counts = {};
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m.renderer, frame.clearColor.r, frame.clearColor.g, frame.clearColor.b,
                           255);
    if (m.log) {
        m.log->clear();
        SdlDrawCall& c = m.record(SdlDrawCall::Kind::Clear, nullptr);
        c.color = {frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 255};
    }
    SDL_RenderClear(m.renderer);
    for (const auto& item : frame.items) {
        if (const auto* b = std::get_if<GeometryBatch>(&item))
            m.drawBatch(*b);
        else
            m.drawText(std::get<TextItem>(item));
    }
    // Runs after the last item, when no pointer into the caches is in use and whatever this frame
    // needed has a fresh stamp.
    m.dropDeadTextures();
    return true;
}

}  // namespace kestrel
