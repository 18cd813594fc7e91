#pragma once
/// Draws RenderFrames with an SDL renderer: uploads textures when their version changes,
/// sends each batch as one SDL_RenderGeometry call and renders text with SDL_ttf
/// (DejaVu Sans; without the font, text is skipped and that is logged once).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/RenderFrame.h"

struct SDL_Renderer;

namespace kestrel {

struct SdlDrawCall;

class SdlDrawer {
  public:
    /// `renderer` must outlive the drawer. TTF_Init must have been called for text.
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    /// Clears to the frame's colour and draws every item (no present). A frame that
    /// repeats the last one drawn exactly (same items, same texture versions) is skipped,
    /// since the target still shows it, unless `force`; the answer says whether it drew.
    bool Draw(const RenderFrame& frame, bool force = false);
    /// The target's pixels no longer show the last frame (a new window surface, a read
    /// that needs a fresh back buffer): the next Draw draws.
    void Invalidate();

    /// Texture uploads so far (for statistics and tests of the cache).
    std::uint64_t uploads() const;

    /// What the last drawn frame handed to SDL, by kind of call.
    struct Counts {
        int copies = 0;    ///< picture copies (SDL_RenderCopy / SDL_RenderCopyEx)
        int texts = 0;     ///< rendered labels copied
        int fills = 0;     ///< flat rectangles (SDL_RenderFillRect)
        int geometry = 0;  ///< triangle lists (SDL_RenderGeometry)
        bool operator==(const Counts&) const = default;
    };
    const Counts& lastCounts() const;
    /// While set, every SDL call of each drawn frame is also appended to `log` (cleared at
    /// the start of each drawn frame); nullptr stops it. The textures named in the log
    /// belong to this drawer and stay valid until its next Draw.
    void RecordCalls(std::vector<SdlDrawCall>* log);

    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrel
