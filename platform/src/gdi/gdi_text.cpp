// GDI text: DrawTextA over the device contexts of the GDI model, glyphs rasterised by FreeType
// from DejaVu Sans at the size of the stock GUI font, blended into the target by coverage.
#include "gdi_model.h"

#include "plat/gdi.h"
#include "plat/window.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace plat {

namespace {

// Each path is tried in order, and the first face FreeType can open is the one used for all text.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
const int kPixelHeight = 11;  // the stock GUI font: 8 points at 96 dots per inch

// One face is shared by every DrawTextA call. Its lock must be held around Ready and every glyph
// load, because each FT_Load_Char overwrites the face's single glyph slot.
struct TextFont {
    std::mutex lock;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Loading is attempted once only. A failure is remembered, so later calls return false at once
    // without trying the files again.
    bool tried = false;

    // The face is released before the library that owns it.
    ~TextFont()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool Ready()
    {
        if (tried)
            return face != nullptr;
        tried = true;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        for (const char* file : kFontFiles)
            if (FT_New_Face(library, file, 0, &face) == 0)
                break;
        // A face that cannot take the fixed pixel size is dropped, so text never renders at some
        // other size.
        if (face && FT_Set_Pixel_Sizes(face, 0, kPixelHeight) != 0) {
            FT_Done_Face(face);
            face = nullptr;
        }
        return face != nullptr;
    }
};

TextFont& Font()
{
    static TextFont font;
    return font;
}

// Gives the advance in whole pixels by dropping the 26.6 fractional bits: 448 becomes 7. A
// character that fails to load counts as width 0, just as the drawing loop skips it.
int Advance(FT_Face face, unsigned char c)
{
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
        return 0;
    return static_cast<int>(face->glyph->advance.x >> 6);
}

// Mixes each channel linearly by coverage 0..255, rounding to nearest: under 0, over 255, coverage
// 128 gives (32640 + 127) / 255 = 128.
COLORREF Blend(COLORREF under, COLORREF over, unsigned coverage)
{
    auto mix = [coverage](unsigned a, unsigned b) { return (a * (255 - coverage) + b * coverage + 127) / 255; };
    return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
               mix(GetBValue(under), GetBValue(over)));
}

}  // namespace

}  // namespace plat

// Measures the text as one line, places it in rect by the format flags and returns the line
// height. Returns 0 for an unknown DC, a null text or rect, or no usable font.
int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format)
{
    plat::GdiModel& gdi = plat::GdiModel::Instance();
    plat::DeviceContext* context = gdi.FindDC(dc);
    if (!context || !text || !rect)
        return 0;
    // A negative length means the text ends at its NUL.
    std::string line(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    if (format & DT_SINGLELINE)
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }), line.end());

    plat::TextFont& font = plat::Font();
    // The lock covers both measuring and drawing, since both load glyphs into the shared slot.
    std::lock_guard<std::mutex> guard(font.lock);
    if (!font.Ready())
        return 0;
    FT_Face face = font.face;
    int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    // The ascender is truncated but the height is rounded up: 840 in 26.6 becomes 14.
    int height = static_cast<int>((face->size->metrics.height + 63) >> 6);
    int width = 0;
    for (char c : line)
        width += plat::Advance(face, static_cast<unsigned char>(c));

    int x = rect->left;
    // Halving truncates: rect 0..100 with width 41 gives x = 29. Text wider than rect starts left
    // of it.
    if (format & DT_CENTER)
        x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT)
        x = rect->right - width;
    int y = rect->top;
    // Vertical placement only applies with DT_SINGLELINE; otherwise the text sits at the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = rect->bottom - height;
    // Only sizes rect from its own left and top; nothing is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + width;
        rect->bottom = rect->top + height;
        return height;
    }

    plat::Bitmap view;
    plat::Bitmap* target = plat::TargetOf(dc, view);
    if (!target)
        return height;
    // The opaque box covers the measured line, limited only by the target's bounds.
    if (context->backgroundMode == OPAQUE)
        for (int yy = std::max(y, 0); yy < std::min(y + height, target->height); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + width, target->width); ++xx)
                target->Set(xx, yy, context->background);

    int penX = x;
    for (char c : line) {
        if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0)
            continue;
        FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& coverage = glyph->bitmap;
        int left = penX + glyph->bitmap_left;
        // The baseline lies ascender pixels below y, and bitmap_top is how far the glyph's first
        // row rises above it.
        int top = y + ascender - glyph->bitmap_top;
        for (unsigned row = 0; row < coverage.rows; ++row) {
            for (unsigned column = 0; column < coverage.width; ++column) {
                unsigned value = coverage.buffer[row * coverage.pitch + column];
                int px = left + static_cast<int>(column), py = top + static_cast<int>(row);
                // Glyph pixels are clipped both to the target and to rect.
                if (value == 0 || !target->Contains(px, py) || px < rect->left || px >= rect->right || py < rect->top ||
                    py >= rect->bottom)
                    continue;
                target->Set(px, py, plat::Blend(target->Get(px, py), context->text, value));
            }
        }
        // The pen moves with the same truncation as the measuring loop, so the drawn width
        // matches.
        penX += static_cast<int>(glyph->advance.x >> 6);
    }
    plat::TouchTarget(dc);
    return height;
}
