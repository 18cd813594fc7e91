#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <string>

namespace kestrel {

namespace {
// Gap between pictures so that neighbours never bleed into each other when scaled.
constexpr int kPad = 2;
}  // namespace

std::vector<SpriteAtlas::Page>& SpriteAtlas::pages() {
    static std::vector<Page> p;
    return p;
}

int SpriteAtlas::pageCount() {
    return static_cast<int>(pages().size());
}

SpriteAtlas::Slot SpriteAtlas::Allocate(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w > kMaxPacked || h > kMaxPacked) {
        auto tex = std::make_shared<Texture>(w, h);
        return {tex,
                Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()))};
    }
    // Shelf packing: fill rows left to right, open a new row (or page) when full.
    for (auto& p : pages()) {
        if (p.cursorX + w + kPad > kPageSize) {
            p.shelfY += p.shelfHeight + kPad;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + h + kPad > kPageSize) continue;
        Slot s{p.texture,
               Rect(static_cast<float>(p.cursorX + kPad), static_cast<float>(p.shelfY + kPad),
                    static_cast<float>(w), static_cast<float>(h))};
        p.cursorX += w + kPad;
        p.shelfHeight = std::max(p.shelfHeight, h);
        return s;
    }
    Page np;
    np.texture = std::make_shared<Texture>(kPageSize, kPageSize);
    np.texture->name = "sprite atlas " + std::to_string(pages().size());
    pages().push_back(np);
    return Allocate(w, h);
}

}  // namespace kestrel
