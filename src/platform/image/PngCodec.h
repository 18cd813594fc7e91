#pragma once
/// PNG bytes to and from textures (RGBA8). A PNG stores its top row first while a Texture
/// keeps its bottom row first, so the codec flips rows both ways: the top of the picture
/// file is the top of the sprite in the world, and encode-then-decode gives back the same
/// pixels. Safe on any bytes: a broken or hostile file is logged and changes nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace kestrel {

class PngCodec {
  public:
    /// Decodes `bytes` into `texture`, which takes the picture's size (any channel layout is
    /// expanded to RGBA8). On failure (not a PNG, truncated, larger than Texture::kMaxSize on
    /// a side) logs an error, returns false and leaves the texture as it was. Does not call
    /// Apply(); the caller does once it is done with the pixels.
    static bool Decode(const std::uint8_t* bytes, std::size_t size, Texture& texture);
    static bool Decode(const std::vector<std::uint8_t>& bytes, Texture& texture) {
        return Decode(bytes.data(), bytes.size(), texture);
    }

    /// A new texture holding the picture, or nullptr (logged) when it cannot be decoded.
    static std::shared_ptr<Texture> DecodeToTexture(const std::vector<std::uint8_t>& bytes);

    /// The texture as PNG bytes (RGBA, 8 bits per channel); empty (logged) on failure.
    static std::vector<std::uint8_t> Encode(const Texture& texture);
};

}  // namespace kestrel
