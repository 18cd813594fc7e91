#pragma once
/// PNG bytes to and from textures (RGBA8). A PNG stores its top row first while a Texture
/// keeps its bottom row first, so the codec flips rows both ways: the top of the picture
/// file is the top of the sprite in the world, and encode-then-decode gives back the same
/// pixels. Safe on any bytes: a broken or hostile file is logged and changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace kestrel {

/// What one decode accepts. Pictures from outside (files the player can replace) pass the
/// limits of the picture they stand for; the defaults are the texture's own.
struct PngLimits {
    int maxWidth = Texture::kMaxSize;
    int maxHeight = Texture::kMaxSize;
    std::size_t maxFileBytes = SIZE_MAX;
};

class PngCodec {
  public:
    /// Decodes `bytes` into `texture`, which takes the picture's size (any channel layout is
    /// expanded to RGBA8). On failure (not a PNG, truncated, a file or a picture beyond the
    /// limits) logs an error, returns false and leaves the texture as it was. The decoder's
    /// working memory is bounded whatever the file claims. Does not call Apply(); the caller
    /// does once it is done with the pixels.
    static bool Decode(const std::uint8_t* bytes, std::size_t size, Texture& texture,
                       const PngLimits& limits = {});
    static bool Decode(const std::vector<std::uint8_t>& bytes, Texture& texture,
                       const PngLimits& limits = {}) {
        return Decode(bytes.data(), bytes.size(), texture, limits);
    }
    /// The most working memory the last decode on this thread held at once (bytes), pixels
    /// not counted.
    static std::size_t lastDecodePeakBytes();

    /// A new texture holding the picture, or nullptr (logged) when it cannot be decoded.
    static std::shared_ptr<Texture> DecodeToTexture(const std::vector<std::uint8_t>& bytes);

    /// The texture as PNG bytes (RGBA, 8 bits per channel); empty (logged) on failure.
    static std::vector<std::uint8_t> Encode(const Texture& texture);
};

}  // namespace kestrel
