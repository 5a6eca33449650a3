// A font of the renderer: the Latin-1 glyphs of a TrueType file, rendered once with FreeType
// into one alpha atlas. Every glyph's ink lies inside its cell (the advance, at least as wide
// as the ink) and inside the line, so the measurements bound exactly what is drawn.
#pragma once

#include "app/KRenderer.h"
#include "raster/Painter2D.h"

#include <string>

namespace Renderer {

class GlyphFont : public KFont {
public:
    // Largest pixel height a font may ask for.
    static const int kMaxPixelHeight = 128;

    // False when the file cannot be read as a font or the height is not 1..kMaxPixelHeight.
    bool Load(const std::string& path, int pixelHeight);

    // Sum of the cells of the characters, with the spacing between two of them.
    int GetTextWidth(const char* text) override;
    // The line height, whatever the text (null included).
    int GetTextHeight(const char* text) override;
    int GetCharSpacing() override { return 0; }

    // The text with its top left at (x, y), each cell scaled, the ink tinted with the colour.
    void Draw(Raster::Painter2D& painter, int x, int y, const char* text, tColor colour, float scaleX,
              float scaleY) const;

private:
    struct Glyph {
        int atlasX = 0, atlasY = 0, width = 0, height = 0;  // the ink in the atlas
        int offsetX = 0, offsetY = 0;                       // of the ink in the cell
        int advance = 0;                                    // cell width; 0: not drawn
    };

    Glyph glyphs[256];
    Raster::Texture atlas;
    int lineHeight = 0;
};

}  // namespace Renderer
