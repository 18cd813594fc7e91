#pragma once
/// One call an SdlDrawer made to SDL while drawing a frame, with the renderer and texture
/// state it was made in, so that the same picture can be drawn again straight through SDL
/// (the drawing benchmark times that beside the drawer).
#include <SDL.h>

#include <vector>

namespace kestrel {

struct SdlDrawCall {
    enum class Kind {
        Clear,        ///< SDL_RenderClear in `color`
        Fill,         ///< SDL_RenderFillRect of `dst` in `color`, drawn with `blend`
        Copy,         ///< SDL_RenderCopy of `texture` (`src` or all of it) to `dst`
        CopyFlipped,  ///< SDL_RenderCopyEx, the same with `flip`
        Text,         ///< SDL_RenderCopyF of a rendered label, all of it, to `dstF`
        Geometry,     ///< SDL_RenderGeometry of `vertices`/`indices` with `texture` (or none)
    };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    /// Fills and clears: the draw colour. Copies and geometry: the texture's colour and
    /// alpha modulation.
    SDL_Color color{255, 255, 255, 255};
    /// Fills: the draw blend mode. Copies: the texture's blend mode.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool wholeSource = true;
    SDL_Rect src{}, dst{};
    SDL_FRect dstF{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

}  // namespace kestrel
