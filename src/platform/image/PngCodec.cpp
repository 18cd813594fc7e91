#include "platform/image/PngCodec.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"

// Decoding goes through libspng, which is written for untrusted input: chunk lengths and
// image sizes are checked against limits before anything is allocated, and every allocation
// it makes is counted against a budget here. Encoding (of the game's own pixels) stays with
// stb, file-local so another library of the program that also carries it cannot clash.
#include <spng.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace kestrel {

namespace {

// The decoder's own working memory (rows, inflate window, cached chunks): a PNG needs far
// less than this, whatever its chunks claim. The pixels themselves are bounded by the size
// limits.
constexpr std::size_t kDecoderBudget = 16 * 1024 * 1024;
// No chunk larger than this is read; the pixel data may span any number of chunks.
constexpr std::size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr std::size_t kMaxCachedChunkBytes = kMaxChunkBytes;  // libspng wants it no smaller

// libspng's allocator hooks take no context, and decoding runs on one thread at a time per
// thread, so the budget is per thread. Each block carries its size in front of it.
struct DecodeBudget {
    std::size_t used = 0, peak = 0;
};
thread_local DecodeBudget tBudget;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* budgetMalloc(std::size_t size) {
    if (size > kDecoderBudget - tBudget.used) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    tBudget.used += size;
    tBudget.peak = std::max(tBudget.peak, tBudget.used);
    return block + kHeader;
}
void budgetFree(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    tBudget.used -= size;
    std::free(block);
}
void* budgetRealloc(void* p, std::size_t size) {
    if (!p) return budgetMalloc(size);
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    std::size_t old;
    std::memcpy(&old, block, sizeof old);
    if (size > old && size - old > kDecoderBudget - tBudget.used) return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    if (!grown) return nullptr;
    std::memcpy(grown, &size, sizeof size);
    tBudget.used = tBudget.used - old + size;
    tBudget.peak = std::max(tBudget.peak, tBudget.used);
    return grown + kHeader;
}
void* budgetCalloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* p = budgetMalloc(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}

struct SpngContext {
    spng_ctx* ctx = nullptr;
    SpngContext() {
        spng_alloc alloc{budgetMalloc, budgetRealloc, budgetCalloc, budgetFree};
        ctx = spng_ctx_new2(&alloc, 0);
    }
    ~SpngContext() { spng_ctx_free(ctx); }
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
};

}  // namespace

std::size_t PngCodec::lastDecodePeakBytes() {
    return tBudget.peak;
}

bool PngCodec::Decode(const std::uint8_t* bytes, std::size_t size, Texture& texture,
                      const PngLimits& limits) {
    tBudget.peak = 0;
    if (!bytes || size == 0) {
        Log::Error("PngCodec: no bytes to decode; check that the picture file was read");
        return false;
    }
    if (size > limits.maxFileBytes) {
        Log::Errorf(
            "PngCodec: a picture file of {} bytes is larger than the {} bytes accepted here; "
            "pass a smaller PNG",
            size, limits.maxFileBytes);
        return false;
    }
    const int maxW = std::clamp(limits.maxWidth, 1, int(Texture::kMaxSize));
    const int maxH = std::clamp(limits.maxHeight, 1, int(Texture::kMaxSize));
    SpngContext png;
    if (!png.ctx) {
        Log::Error("PngCodec: the PNG decoder could not start; the texture is unchanged");
        return false;
    }
    const auto fail = [&](int err) {
        Log::Errorf("PngCodec: not a readable PNG ({}, {} bytes); the texture is unchanged",
                    spng_strerror(err), size);
        return false;
    };
    int err = spng_set_image_limits(png.ctx, std::uint32_t(maxW), std::uint32_t(maxH));
    if (!err) err = spng_set_chunk_limits(png.ctx, kMaxChunkBytes, kMaxCachedChunkBytes);
    if (!err) err = spng_set_png_buffer(png.ctx, bytes, size);
    spng_ihdr ihdr{};
    // The header first, so a file that claims a huge picture is refused before any pixel
    // memory is taken.
    if (!err) err = spng_get_ihdr(png.ctx, &ihdr);
    if (err) return fail(err);
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > std::uint32_t(maxW) ||
        ihdr.height > std::uint32_t(maxH)) {
        Log::Errorf("PngCodec: a {}x{} picture exceeds the {}x{} pixel limit; scale it down",
                    ihdr.width, ihdr.height, maxW, maxH);
        return false;
    }
    std::size_t outSize = 0;
    err = spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &outSize);
    const int w = int(ihdr.width), h = int(ihdr.height);
    const std::size_t row = std::size_t(w) * 4;
    if (!err && outSize != row * std::size_t(h)) err = SPNG_EINTERNAL;
    if (err) return fail(err);
    std::vector<std::uint8_t> pixels(outSize);
    err =
        spng_decode_image(png.ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err) {
        Log::Errorf("PngCodec: could not decode the PNG ({}, {} bytes); the texture is unchanged",
                    spng_strerror(err), size);
        return false;
    }
    texture.Reinitialize(w, h);
    std::uint8_t* dst = texture.data();
    for (int y = 0; y < h; ++y) {
        // PNG row 0 is the top; texture row 0 is the bottom.
        std::memcpy(dst + std::size_t(h - 1 - y) * row, pixels.data() + std::size_t(y) * row, row);
    }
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
