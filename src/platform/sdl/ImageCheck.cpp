/*
 * Decodes a PNG and compares its pixels with the first one, turning the answer into an exit code:
 * 0 at the first difference, 1 for a single colour or a file that cannot be read or decoded.
 */
#include "platform/sdl/ImageCheck.h"

#include <cstdio>

#include "platform/core/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/render/Texture.h"

namespace kestrel {

int ImageCheck::Run(const std::string& path) {
    auto bytes = Files::ReadBytes(path);
    if (!bytes) {
        std::fprintf(stderr, "check-image: cannot read %s\n", path.c_str());
        return 1;
    }
    Texture tex(1, 1);
    if (!PngCodec::Decode(*bytes, tex)) {
        std::fprintf(stderr, "check-image: %s is not a readable PNG\n", path.c_str());
        return 1;
    }
    const Color32* px = tex.pixels();
    std::size_t n = static_cast<std::size_t>(tex.width()) * tex.height();
    // Starts at the second pixel, as the first is the reference. A 1x1 picture has nothing to
    // compare and counts as blank.
    for (std::size_t i = 1; i < n; ++i)
        if (!(px[i] == px[0])) {
            std::printf("check-image: %s is %dx%d and not blank\n", path.c_str(), tex.width(),
                        tex.height());
            return 0;
        }
    std::fprintf(stderr, "check-image: %s is blank: all %zu pixels are #%02x%02x%02x%02x\n",
                 path.c_str(), n, px[0].r, px[0].g, px[0].b, px[0].a);
    return 1;
}

}  // namespace kestrel
