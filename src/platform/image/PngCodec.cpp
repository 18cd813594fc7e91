#include "platform/image/PngCodec.h"

#include <climits>
#include <cstring>

#include "platform/core/Log.h"

// The stb implementations live here, file-local, so another library of the program that
// also carries them cannot clash at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace kestrel {

static_assert(STBI_MAX_DIMENSIONS == Texture::kMaxSize, "decoder limit follows the texture limit");

bool PngCodec::Decode(const std::uint8_t* bytes, std::size_t size, Texture& texture) {
    if (!bytes || size == 0) {
        Log::Error("PngCodec: no bytes to decode; check that the picture file was read");
        return false;
    }
    if (size > std::size_t(INT_MAX)) {
        Log::Errorf("PngCodec: {} bytes is too large to be a picture; pass a PNG file", size);
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // Check the header first so a file that claims a huge picture is refused before any
    // pixel memory is taken.
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels)) {
        Log::Errorf("PngCodec: not a readable PNG ({}, {} bytes); the texture is unchanged",
                    stbi_failure_reason() ? stbi_failure_reason() : "unknown", size);
        return false;
    }
    if (w <= 0 || h <= 0 || w > Texture::kMaxSize || h > Texture::kMaxSize) {
        Log::Errorf("PngCodec: a {}x{} picture exceeds the {} pixel limit; scale it down", w, h,
                    Texture::kMaxSize);
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Errorf("PngCodec: could not decode the PNG ({}, {} bytes); the texture is unchanged",
                    stbi_failure_reason() ? stbi_failure_reason() : "unknown", size);
        return false;
    }
    texture.Reinitialize(w, h);
    const std::size_t row = std::size_t(w) * 4;
    std::uint8_t* dst = texture.data();
    for (int y = 0; y < h; ++y) {
        // PNG row 0 is the top; texture row 0 is the bottom.
        std::memcpy(dst + std::size_t(h - 1 - y) * row, pixels + std::size_t(y) * row, row);
    }
    stbi_image_free(pixels);
    return true;
}

std::shared_ptr<Texture> PngCodec::DecodeToTexture(const std::vector<std::uint8_t>& bytes) {
    auto texture = std::make_shared<Texture>(1, 1);
    if (!Decode(bytes, *texture)) return nullptr;
    texture->Apply();
    return texture;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<std::uint8_t> PngCodec::Encode(const Texture& texture) {
    const int w = texture.width(), h = texture.height();
    const std::size_t row = std::size_t(w) * 4;
    if (w <= 0 || h <= 0 || texture.byteSize() < row * std::size_t(h)) {
        Log::Errorf("PngCodec: cannot encode a {}x{} texture without its pixels", w, h);
        return {};
    }
    std::vector<std::uint8_t> topFirst(row * std::size_t(h));
    const std::uint8_t* src = texture.data();
    for (int y = 0; y < h; ++y)
        std::memcpy(topFirst.data() + std::size_t(y) * row, src + std::size_t(h - 1 - y) * row,
                    row);
    std::vector<std::uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 4, topFirst.data(), int(row)) ||
        png.empty()) {
        Log::Errorf("PngCodec: encoding a {}x{} texture failed; nothing was written", w, h);
        return {};
    }
    return png;
}

}  // namespace kestrel
