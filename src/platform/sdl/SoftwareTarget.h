#pragma once
/// An offscreen frame drawn by SDL's software renderer: no window, no display needed.
/// Used by the headless runner (screenshots) and by the drawing benchmark.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace kestrel {

class SdlDrawer;

class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    /// False when the surface or renderer could not be made (logged).
    bool ok() const { return renderer_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Draws and presents `frame`; false when it was not drawn (no renderer, or the frame
    /// repeats the last one, which the surface still shows).
    bool Draw(const RenderFrame& frame);
    /// The renderer and the drawer behind Draw (null when !ok()), for statistics and for
    /// drawing straight through SDL beside it.
    SDL_Renderer* renderer() const { return renderer_; }
    SdlDrawer* drawer() const { return drawer_.get(); }
    /// The pixels as RGBA8, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    /// Writes the current pixels as a PNG (atomically); false (logged) on failure.
    bool SavePng(const std::string& path) const;
    /// Writes RGBA8 pixels, top row first, as an opaque PNG; false (logged) on failure.
    static bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                        int height);

  private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

}  // namespace kestrel
