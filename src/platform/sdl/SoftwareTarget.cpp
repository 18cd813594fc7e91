#include "platform/sdl/SoftwareTarget.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/image/PngCodec.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlDrawer.h"

namespace kestrel {

SoftwareTarget::SoftwareTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Errorf("Cannot make a {}x{} offscreen frame: {}", width_, height_, SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Errorf("Cannot make the software renderer: {}", SDL_GetError());
        return;
    }
    // Labels need the font library; the front end starts it too, but a bare target
    // (tools, benchmarks) must not draw a frame without its text.
    if (!TTF_WasInit() && TTF_Init() != 0)
        Log::Errorf("Cannot start the font library: {}; text will not be drawn", TTF_GetError());
    drawer_ = std::make_unique<SdlDrawer>(renderer_);
}

SoftwareTarget::~SoftwareTarget() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SoftwareTarget::Draw(const RenderFrame& frame) {
    if (!drawer_) return false;
    // The software renderer queues commands; presenting runs them into the surface. A
    // frame that repeats the last one leaves the surface as it is.
    if (!drawer_->Draw(frame)) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

std::vector<std::uint8_t> SoftwareTarget::ReadPixels() const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width_) * height_ * 4);
    if (!renderer_) return px;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4) !=
        0)
        Log::Errorf("Cannot read the frame back: {}", SDL_GetError());
    return px;
}

bool SoftwareTarget::SavePng(const std::string& path) const {
    return SavePng(path, ReadPixels(), width_, height_);
}

bool SoftwareTarget::SavePng(const std::string& path, const std::vector<std::uint8_t>& px,
                             int width, int height) {
    if (width <= 0 || height <= 0 ||
        px.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Errorf("SavePng: {} bytes do not make a {}x{} picture", px.size(), width, height);
        return false;
    }
    Texture tex(width, height);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // The frame comes top row first; textures keep the bottom row first.
    for (int y = 0; y < height; ++y)
        std::copy_n(px.data() + static_cast<std::size_t>(y) * row, row,
                    tex.data() + static_cast<std::size_t>(height - 1 - y) * row);
    for (std::size_t i = 3; i < tex.byteSize(); i += 4) tex.data()[i] = 255;  // frames are opaque
    std::vector<std::uint8_t> png = PngCodec::Encode(tex);
    if (png.empty()) return false;
    if (!Files::WriteBytes(path, png)) {
        Log::Errorf("Cannot write the screenshot {}; check that its folder exists", path);
        return false;
    }
    return true;
}

}  // namespace kestrel
