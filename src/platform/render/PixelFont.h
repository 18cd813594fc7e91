#pragma once
/// A tiny 5×7 pixel font for the marks on procedural sprites (letters, digits and a few
/// symbols), so block kinds can be told apart without any art or font file.
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Color32.h"
#include "platform/render/Texture.h"

namespace kestrel {

class PixelFont {
  public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    /// Glyph rows, top row first, bit 4 the leftmost pixel. Lower-case letters use the
    /// capitals; characters without a glyph give nullptr (drawn as a gap).
    static const unsigned char* Glyph(char c);
    /// Width in font pixels of `text` (one pixel between glyphs).
    static int TextWidth(std::string_view text);
    /// Draws `text` with its bottom-left corner at (x, y) of `tex` (y up), each font pixel
    /// a scale × scale block. Pixels outside the texture are skipped.
    static void Draw(Texture& tex, int x, int y, std::string_view text, int scale, Color32 color);
};

}  // namespace kestrel
