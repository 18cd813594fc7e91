#pragma once
/// CPU-side RGBA8 pixels. Pixel (0, 0) is the bottom-left corner and rows run upwards
/// (y up, as in world space), so row 0 of `data()` is the bottom row of the picture.
/// Changes become visible once `Apply()` is called: the front end re-uploads a texture
/// whose version changed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Color32.h"

namespace kestrel {

enum class FilterMode { Point, Bilinear };

class Texture {
  public:
    /// Largest side accepted; bigger requests are clamped (and logged).
    static constexpr int kMaxSize = 8192;

    /// A texture of transparent black pixels. Sizes are clamped to 1..kMaxSize.
    Texture(int width, int height);
    /// A copy is a new texture (own id) with the same pixels.
    Texture(const Texture& o);
    Texture& operator=(const Texture& o);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Coordinates outside the texture are clamped to its edge.
    Color GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
    Color32 GetPixel32(int x, int y) const;
    /// Writes outside the texture are ignored.
    void SetPixel(int x, int y, Color c) { SetPixel(x, y, Color32::FromColor(c)); }
    void SetPixel(int x, int y, Color32 c);
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                  std::uint8_t a = 255) {
        SetPixel(x, y, Color32{r, g, b, a});
    }
    /// Replaces every pixel, in the texture's row order (bottom row first). The count
    /// must be width × height; otherwise nothing changes and the call is logged.
    bool SetPixels32(const Color32* pixels, std::size_t count);
    bool SetPixels32(const std::vector<Color32>& pixels) {
        return SetPixels32(pixels.data(), pixels.size());
    }
    std::vector<Color32> GetPixels32() const;
    void Fill(Color32 c);

    /// New size, every pixel transparent black (used by decoders). Clamped like the
    /// constructor; false when the size had to be clamped.
    bool Reinitialize(int width, int height);

    /// Raw RGBA8 bytes, 4 per pixel, bottom row first.
    std::uint8_t* data() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }
    const std::uint8_t* data() const {
        return reinterpret_cast<const std::uint8_t*>(pixels_.data());
    }
    std::size_t byteSize() const { return pixels_.size() * 4; }
    Color32* pixels() { return pixels_.data(); }
    const Color32* pixels() const { return pixels_.data(); }

    /// Marks the pixels as changed so the front end uploads them again.
    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    /// Unique for the process's life; the front end caches uploads by it.
    std::uint64_t id() const { return id_; }

    FilterMode filterMode = FilterMode::Point;
    std::string name;

  private:
    static std::uint64_t nextId();
    int width_ = 1, height_ = 1;
    std::vector<Color32> pixels_;
    std::uint64_t version_ = 1;
    std::uint64_t id_;
};

static_assert(sizeof(Color32) == 4, "textures are tightly packed RGBA8");

}  // namespace kestrel
