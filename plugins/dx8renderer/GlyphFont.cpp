// FreeType rendering of the Latin-1 glyphs into an atlas, measuring and drawing text.
#include "GlyphFont.h"

#include "RegularFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace Renderer {

namespace {
// The atlas is a fixed 1024 texels wide and grows only downwards, one shelf of glyphs at a time,
// so its height depends on how many glyphs have ink and how tall they are.
const int kAtlasWidth = 1024;
// With a largest height of 128 this is 512: a bitmap wider or taller than it keeps its advance and
// bearings but gets no ink, which bounds each coverage buffer at 512 x 512 bytes.
const int kMaxInk = 4 * GlyphFont::kMaxPixelHeight;  // no sane glyph is larger

// Control characters of both halves have no glyph.
bool Drawable(unsigned c)
{
    // Drawable are 0x20..0x7E and 0xA0..0xFF; 0x00..0x1F, 0x7F and 0x80..0x9F are not.
    return (c >= 0x20 && c < 0x7F) || c >= 0xA0;
}

// One character's FreeType output, copied out before the face is freed: coverage is width x rows
// bytes, row after row with no padding; left and top are the bitmap's bearings, advance is in
// whole pixels.
struct RenderedGlyph {
    std::vector<uint8_t> coverage;
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
};

// Renders every drawable character; false when the file is no font FreeType reads.
bool RenderAll(const std::string& path, int pixelHeight, RenderedGlyph* out, int& ascender, int& descender)
{
    FT_Library library = nullptr;
    // The probe runs before FreeType opens the path, so FreeType's blocking open never meets a
    // pipe or device; nothing is allocated yet on this early return.
    if (!IsReadableRegularFile(path) || FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
              FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight)) == 0;
    if (ok) {
        // The size metrics are 26.6 fixed point, and the shift drops the fraction; the descender
        // is negative below the baseline and is negated, so a descender of -384 (-6 px) gives 6.
        ascender = int(face->size->metrics.ascender >> 6);
        descender = int(-(face->size->metrics.descender >> 6));
        for (unsigned c = 0; c < 256; ++c) {
            // A character FreeType cannot load keeps a default RenderedGlyph: zero advance and no
            // ink.
            if (!Drawable(c) || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
                continue;
            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            RenderedGlyph& g = out[c];
            // The advance is rounded to the nearest pixel by adding half a pixel (32) before the
            // shift: 600 (9.375 px) gives 632 >> 6 = 9. A negative advance becomes 0.
            g.advance = std::max(0, int((slot->advance.x + 32) >> 6));
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // Only 8-bit grey bitmaps are copied, so a glyph in any other pixel mode is measured
            // but never drawn.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.width > 0 && bitmap.rows > 0 &&
                bitmap.width <= unsigned(kMaxInk) && bitmap.rows <= unsigned(kMaxInk)) {
                g.width = int(bitmap.width);
                g.rows = int(bitmap.rows);
                g.coverage.resize(size_t(g.width) * size_t(g.rows));
                for (int y = 0; y < g.rows; ++y)
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[size_t(y) * size_t(g.width) + size_t(x)] =
                            bitmap.buffer[ptrdiff_t(y) * bitmap.pitch + x];
            }
        }
    }
    // Face and library are freed on every path, which is why the coverage had to be copied out
    // above.
    if (face)
        FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}
}  // namespace

bool GlyphFont::Load(const std::string& path, int pixelHeight)
{
    // Both early returns come before glyphs or atlas are touched, so a failed load here leaves the
    // previous font as it was.
    if (pixelHeight < 1 || pixelHeight > kMaxPixelHeight)
        return false;
    std::vector<RenderedGlyph> rendered(256);
    int ascender = 0, descender = 0;
    if (!RenderAll(path, pixelHeight, rendered.data(), ascender, descender))
        return false;

    // The line holds every glyph's ink: the baseline sits at the tallest ascent.
    int ascent = std::max(ascender, 0), descent = std::max(descender, 0);
    for (const RenderedGlyph& g : rendered) {
        if (g.rows == 0)
            continue;
        ascent = std::max(ascent, g.top);
        descent = std::max(descent, g.rows - g.top);
    }
    // With ascent 12 and descent 4 the line is 16 pixels, enough for every glyph's ink.
    lineHeight = ascent + descent;

    // Shelf packing, one pixel apart so filtering never reaches a neighbour.
    int penX = 0, penY = 0, shelf = 0;
    for (unsigned c = 0; c < 256; ++c) {
        const RenderedGlyph& g = rendered[c];
        Glyph& out = glyphs[c];
        // Each entry is reset first, so a reload keeps no atlas position from an earlier font.
        out = Glyph();
        if (!Drawable(c))
            continue;
        // A negative left bearing is clamped so ink never starts before its cell. The offsetY is
        // never negative because ascent is at least every glyph's top.
        out.offsetX = std::max(0, g.left);
        out.offsetY = ascent - g.top;
        out.width = std::min(g.width, kAtlasWidth - 1);
        out.height = g.rows;
        // The cell is widened to hold the ink: an advance of 5 with offsetX 1 and width 6 becomes
        // 7.
        out.advance = std::max(g.advance, out.offsetX + out.width);
        if (out.width == 0 || out.height == 0)
            continue;
        // A glyph that would pass the right edge, padding included, opens a new shelf one pixel
        // below the tallest glyph of the current one; with the pen at 1000, a glyph 30 wide needs
        // 1031 > 1024 and moves down.
        if (penX + out.width + 1 > kAtlasWidth) {
            penX = 0;
            penY += shelf + 1;
            shelf = 0;
        }
        out.atlasX = penX;
        out.atlasY = penY;
        penX += out.width + 1;
        shelf = std::max(shelf, out.height);
    }
    // The atlas ends at the bottom of the last shelf, and is 1 texel high when no glyph has ink.
    if (!atlas.Create(kAtlasWidth, std::max(1, penY + shelf)))
        return false;
    // Every texel starts white with zero alpha, so padding and gaps between glyphs carry no
    // coverage.
    for (int y = 0; y < atlas.Height(); ++y)
        for (int x = 0; x < atlas.Width(); ++x)
            atlas.SetTexel(x, y, 0x00FFFFFFu);
    for (unsigned c = 0; c < 256; ++c) {
        const Glyph& out = glyphs[c];
        const RenderedGlyph& g = rendered[c];
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                atlas.SetTexel(out.atlasX + x, out.atlasY + y,
                               tColor(g.coverage[size_t(y) * size_t(g.width) + size_t(x)]) << 24 | 0x00FFFFFFu);
    }
    return true;
}

int GlyphFont::GetTextWidth(const char* text)
{
    if (!text)
        return 0;
    // The sum is kept in 64 bits and clamped to the int range, so very long text cannot overflow;
    // characters without a glyph add 0.
    long long width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        width += glyphs[*c].advance;
    return int(std::min<long long>(width, 0x7FFFFFFF));
}

int GlyphFont::GetTextHeight(const char*)
{
    return lineHeight;
}

void GlyphFont::Draw(Raster::Painter2D& painter, int x, int y, const char* text, tColor colour, float scaleX,
                     float scaleY) const
{
    // The negated comparisons also reject NaN scales.
    if (!text || !(scaleX > 0.0f) || !(scaleY > 0.0f) || scaleX > 1000.0f || scaleY > 1000.0f)
        return;
    // The pen stays in unscaled pixels, and both edges of each cell are scaled from it, so
    // rounding does not add up along the text: at scale 1.5, a glyph 5 wide with pen 7 and offsetX
    // 0 spans lround(10.5) = 11 to 18.
    long long pen = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        const Glyph& g = glyphs[*c];
        if (g.width > 0 && g.height > 0) {
            // Cells are placed by their scaled start, so scaled text measures its width x scale.
            int left = int(std::lround(double(pen + g.offsetX) * scaleX));
            int right = int(std::lround(double(pen + g.offsetX + g.width) * scaleX));
            int top = int(std::lround(double(g.offsetY) * scaleY));
            int bottom = int(std::lround(double(g.offsetY + g.height) * scaleY));
            Raster::QuadCoords q;
            float u0 = float(g.atlasX) / float(atlas.Width()), u1 = float(g.atlasX + g.width) / float(atlas.Width());
            float v0 = float(g.atlasY) / float(atlas.Height()), v1 = float(g.atlasY + g.height) / float(atlas.Height());
            // Corner 0 is top left, 1 top right, 2 bottom left and 3 bottom right, and the
            // coordinates cover exactly the glyph's ink rectangle in the atlas.
            q.u[0] = q.u[2] = u0;
            q.u[1] = q.u[3] = u1;
            q.v[0] = q.v[1] = v0;
            q.v[2] = q.v[3] = v1;
            // The position is summed in 64 bits, and a glyph beyond ±2^30 is skipped, so the int
            // conversion cannot wrap.
            long long px = (long long)x + left, py = (long long)y + top;
            if (px > -0x40000000LL && px < 0x40000000LL && py > -0x40000000LL && py < 0x40000000LL)
                painter.DrawTexturedQuad(int(px), int(py), right - left, bottom - top, &atlas, q, colour, false);
        }
        // The pen advances even without ink, so a space moves the following text.
        pen += g.advance;
    }
}

}  // namespace Renderer
