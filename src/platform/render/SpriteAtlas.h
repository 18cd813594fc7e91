#pragma once
/// Shared textures that small procedural pictures are packed into, so that the world's
/// sprites mostly share one texture and draw in one batch. Pages are 1024×1024; a
/// picture larger than 512 pixels on a side gets a texture of its own. Pages live for
/// the whole run; pictures in them are read-only (writing one would change its neighbours).
#include <memory>
#include <vector>

#include "platform/render/Rect.h"
#include "platform/render/Texture.h"

namespace kestrel {

class SpriteAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPacked = 512;

    struct Slot {
        std::shared_ptr<Texture> texture;
        /// Where the picture lives in `texture` (pixels, y up).
        Rect rect;
    };

    /// Reserves a w × h area (transparent black) and returns it; the caller paints it
    /// and calls Apply on the texture.
    static Slot Allocate(int w, int h);
    /// Number of shared pages created so far.
    static int pageCount();

  private:
    struct Page {
        std::shared_ptr<Texture> texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    static std::vector<Page>& pages();
};

}  // namespace kestrel
