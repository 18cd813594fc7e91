#pragma once
/// Draws RenderFrames with an SDL renderer: uploads textures when their version changes,
/// sends each batch as one SDL_RenderGeometry call and renders text with SDL_ttf
/// (DejaVu Sans; without the font, text is skipped and that is logged once).
#include <cstdint>
#include <memory>

#include "platform/render/RenderFrame.h"

struct SDL_Renderer;

namespace kestrel {

class SdlDrawer {
  public:
    /// `renderer` must outlive the drawer. TTF_Init must have been called for text.
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    /// Clears to the frame's colour and draws every item (no present).
    void Draw(const RenderFrame& frame);

    /// Texture uploads so far (for statistics and tests of the cache).
    std::uint64_t uploads() const;

    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
