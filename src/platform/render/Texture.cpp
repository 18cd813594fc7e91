/*
 * Keeps a picture's pixels in memory, in step with its size. Every size passes through one clamp
 * to at least 1 per side, so the buffer holds width × height entries and is never empty.
 * Assignment and a new size raise the version by themselves, while the pixel writers leave it
 * alone until the caller applies the changes.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Log.h"

namespace kestrel {

namespace {
bool clampSize(int& w, int& h) {
    int cw = std::clamp(w, 1, Texture::kMaxSize), ch = std::clamp(h, 1, Texture::kMaxSize);
    bool ok = cw == w && ch == h;
    if (!ok)
        Log::Warningf("Texture size {}x{} is out of range; using {}x{} (1 to {} per side)", w, h,
                      cw, ch, Texture::kMaxSize);
    w = cw;
    h = ch;
    return ok;
}
}  // namespace

std::uint64_t Texture::nextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Texture::Texture(int width, int height) : id_(nextId()) {
    Reinitialize(width, height);
}

Texture::Texture(const Texture& o)
    : filterMode(o.filterMode),
      name(o.name),
      width_(o.width_),
      height_(o.height_),
      pixels_(o.pixels_),
      id_(nextId()) {}

Texture& Texture::operator=(const Texture& o) {
    if (this != &o) {
        filterMode = o.filterMode;
        name = o.name;
        width_ = o.width_;
        height_ = o.height_;
        pixels_ = o.pixels_;
        // The id stays the same on assignment, so the raised version is what tells a cache keyed
        // by id that the pixels differ.
        ++version_;
    }
    return *this;
}

bool Texture::Reinitialize(int width, int height) {
    bool ok = clampSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color32{});
    ++version_;
    return ok;
}

Color32 Texture::GetPixel32(int x, int y) const {
    // Sides are at least 1, so the upper bound is never below 0 and any coordinate finds a pixel:
    // x = 12 in a 10-wide texture reads column 9.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

bool Texture::SetPixels32(const Color32* pixels, std::size_t count) {
    if (count != pixels_.size() || (!pixels && count)) {
        Log::Errorf("Texture::SetPixels32: got {} pixels for a {}x{} texture; pass exactly {}",
                    count, width_, height_, pixels_.size());
        return false;
    }
    std::copy(pixels, pixels + count, pixels_.begin());
    return true;
}

std::vector<Color32> Texture::GetPixels32() const {
    return pixels_;
}

void Texture::Fill(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

}  // namespace kestrel
