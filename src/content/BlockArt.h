#pragma once
/// Procedural pictures for blocks and controls: a filled shape with a darker border and a
/// simple mark (a few pixel letters), so each kind is recognisable without art.
#include <memory>
#include <string>

#include "platform/render/Color32.h"
#include "platform/render/Sprite.h"

/// OpenBox: a box without its lid, walls and floor `kOpenBoxWall` of its size thick.
enum class ArtShape { Box, Circle, Ring, Dot, Triangle, OpenBox };

struct BlockArt {
    /// Thickness of an open box's walls and floor, as a fraction of its width.
    static constexpr float kOpenBoxWall = 0.125f;
    /// A picture of `wpx` x `hpx` pixels (100 pixels per world unit).
    static std::shared_ptr<kestrel::Sprite> Make(ArtShape shape, int wpx, int hpx,
                                                 kestrel::Color32 fill, const std::string& mark,
                                                 kestrel::Vector2 pivot = {0.5f, 0.5f});
    /// A plain white square, tinted by the image colour (panels, buttons).
    static std::shared_ptr<kestrel::Sprite> White();
};
