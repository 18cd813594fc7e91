#pragma once
/// What a renderer draws with. A main texture, when set, is drawn in place of the
/// sprite's own texture (over the whole texture), so code that fills a texture each
/// frame can show it through any renderer.
#include <memory>

#include "platform/render/Texture.h"

namespace kestrel {

struct Material {
    std::shared_ptr<Texture> mainTexture;
};

}  // namespace kestrel
