// GFXPage: set-up, clipping, pixel drawing and colour packing on page memory.
#include "Grafik/GFXPage.h"

#include "Grafik/Raster.h"
#include "core/Log.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace QV::Graphic {

// Everything starts at zero or null; with no pixel pointer, writes and reads touch no memory until
// a derived page supplies one.
GFXPage::GFXPage()
    : pixels(nullptr),
      originX(0),
      originY(0),
      depth(0),
      formatFlags(0),
      width(0),
      height(0),
      pitch(0),
      clipLeft(0),
      clipTop(0),
      clipRight(0),
      clipBottom(0),
      dc(nullptr),
      window(nullptr),
      paletteHandle(nullptr),
      bitmap(nullptr),
      previousBitmap(nullptr)
{
}

// Reset deletes the DC, bitmap and palette handle the page holds, so each is released when the
// page goes.
GFXPage::~GFXPage()
{
    Reset();
}

// Both palette calls do nothing on the base page.
void GFXPage::SetPalette(Palette*)
{
}
void GFXPage::GetPalette(Palette*)
{
}

// Records window, size and depth and works out the pitch; nothing is allocated and the result is
// always true.
bool GFXPage::Create(HWND newWindow, int32_t newWidth, int32_t newHeight, uint8_t newDepth)
{
    depth = newDepth;
    window = newWindow;
    width = newWidth;
    height = newHeight;
    int64_t row = -1;
    // An unknown depth leaves row at -1, and then the pitch keeps its earlier value.
    switch (depth) {
    case 1: row = (static_cast<int64_t>(width) + 7) / 8; break;
    case 4: row = (static_cast<int64_t>(width) + 1) / 2; break;
    case 8: row = width; break;
    case 15:
    case 16: row = 2 * static_cast<int64_t>(width); break;
    case 24: row = 3 * static_cast<int64_t>(width); break;
    case 32: row = 4 * static_cast<int64_t>(width); break;
    default: break;
    }
    // Row bytes round up to a multiple of 4: width 10 at 24 bits gives 30 bytes and a pitch of 32,
    // and at 1 bit gives 2 bytes and a pitch of 4. A row too long to round in 32 bits makes the
    // pitch 0.
    if (row >= 0 && row <= INT32_MAX - 3)
        pitch = static_cast<int32_t>((row + 3) & ~int64_t(3));
    else if (row > INT32_MAX - 3)
        pitch = 0;
    // The clip starts as the whole page, inclusive at both ends.
    clipLeft = 0;
    clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
    return true;
}

bool GFXPage::Reset()
{
    // Puts the context's earlier bitmap back, so the page's bitmap is no longer selected when it
    // is deleted below.
    if (bitmap && dc)
        SelectObject(dc, previousBitmap);
    // The context goes first, so that a bitmap still selected into it can be deleted.
    if (dc)
        DeleteDC(dc);
    if (bitmap)
        DeleteObject(bitmap);
    if (paletteHandle)
        DeleteObject(paletteHandle);
    // The origin and previousBitmap are not cleared; everything else returns to its constructed
    // state.
    formatFlags = 0;
    depth = 0;
    width = height = pitch = 0;
    clipLeft = clipTop = clipRight = clipBottom = 0;
    pixels = nullptr;
    window = nullptr;
    dc = nullptr;
    paletteHandle = nullptr;
    bitmap = nullptr;
    return true;
}

void GFXPage::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (left == -1 && top == -1 && right == -1 && bottom == -1) {
        clipLeft = 0;
        clipTop = 0;
        clipRight = width - 1;
        clipBottom = height - 1;
        return;
    }
    // On a 100 by 50 page, (-5, 30, 150, 10) orders to top 10 and bottom 30, then keeps left at 0
    // and right at 99.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // Clamps into 0..size-1; on a page of size 0 the upper bound is -1, so every edge ends at 0.
    auto keep = [](int32_t v, int32_t size) {
        if (v > size - 1)
            v = size - 1;
        return v < 0 ? 0 : v;
    };
    clipLeft = keep(left, width);
    clipRight = keep(right, width);
    clipTop = keep(top, height);
    clipBottom = keep(bottom, height);
}

void GFXPage::SetFormatFlags(uint32_t flags)
{
    formatFlags = flags;
    // Any other value, including one that has this bit among others, leaves the depth as it was.
    if (flags == 0x40000000u)
        depth = 15;
}

void GFXPage::SetDC(HDC newDC)
{
    // The page owns the DC: a different one deletes and replaces the old, while setting the same
    // handle again keeps it.
    if (dc && dc != newDC)
        DeleteDC(dc);
    dc = newDC;
}

void GFXPage::SetPaletteHandle(HPALETTE newPalette)
{
    // Same ownership rule as SetDC, for the palette handle.
    if (paletteHandle && paletteHandle != newPalette)
        DeleteObject(paletteHandle);
    paletteHandle = newPalette;
}

void GFXPage::SetBitmap(HBITMAP newBitmap)
{
    // Same ownership rule as SetDC, for the bitmap.
    if (bitmap && bitmap != newBitmap)
        DeleteObject(bitmap);
    bitmap = newBitmap;
}

bool GFXPage::HasPixelAt(int32_t x, int32_t y) const
{
    // Bounds of the page memory only; the clip is not consulted.
    return pixels && x >= 0 && y >= 0 && x < width && y < height;
}

// Order: origin, clip, depth check, then page bounds, so a pixel outside the clip is dropped
// before anything is logged.
void GFXPage::PutPixel(int32_t x, int32_t y, uint32_t colour, bool absolute)
{
    if (!absolute) {
        x += originX;
        y += originY;
    }
    if (x < clipLeft || y < clipTop || x > clipRight || y > clipBottom)
        return;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
        Log("GFXPage::PutPixel unsupported depth %d\n", depth);
        return;
    }
    // The clip may outlast a smaller page; the memory is the last word.
    if (!HasPixelAt(x, y))
        return;
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    switch (depth) {
    case 1: {
        // Bit 7 is the leftmost pixel: x 10 is byte 1, mask 0x20; any nonzero colour sets the bit,
        // 0 clears it.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = colour ? static_cast<uint8_t>(row[x >> 3] | bit) : static_cast<uint8_t>(row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        // Even x is the high nibble and odd x the low one: x 5 writes the low nibble of byte 2.
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (colour & 0x0F))
                    : static_cast<uint8_t>((colour << 4) | (b & 0x0F));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(colour); break;
    case 15:
    case 16: {
        // memcpy writes the value in native byte order at any alignment.
        uint16_t v = static_cast<uint16_t>(colour);
        std::memcpy(row + 2 * static_cast<ptrdiff_t>(x), &v, 2);
        break;
    }
    case 24: {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        // Low byte first, so 0xRRGGBB lands in memory as blue, green, red.
        p[0] = static_cast<uint8_t>(colour);
        p[1] = static_cast<uint8_t>(colour >> 8);
        p[2] = static_cast<uint8_t>(colour >> 16);
        break;
    }
    case 32: std::memcpy(row + 4 * static_cast<ptrdiff_t>(x), &colour, 4); break;
    }
}

// Always adds the origin, there being no absolute flag, and reads each depth with the byte layout
// PutPixel writes.
uint32_t GFXPage::GetPixel(int32_t x, int32_t y)
{
    x += originX;
    y += originY;
    if (!HasPixelAt(x, y))
        return 0;
    const uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    switch (depth) {
    // x 10: byte 1, shifted right 5, low bit kept.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 15:
    case 16: {
        uint16_t v;
        std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
        return v;
    }
    case 24: {
        const uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x);
        return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    }
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + 4 * static_cast<ptrdiff_t>(x), 4);
        return v;
    }
    default: Log("GFXPage::GetPixel unsupported depth %d\n", depth); return 0;
    }
}

void GFXPage::HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour, bool absolute)
{
    if (!absolute) {
        x1 += originX;
        x2 += originX;
        y += originY;
    }
    if (x2 < x1)
        std::swap(x1, x2);
    // A span wholly beside the clip or off its rows is dropped here; otherwise it is cut to the
    // clip.
    if (x2 < clipLeft || y < clipTop || x1 > clipRight || y > clipBottom)
        return;
    x1 = x1 < clipLeft ? clipLeft : x1;
    x2 = x2 > clipRight ? clipRight : x2;
    // Keep the span on the page memory as well.
    x1 = x1 < 0 ? 0 : x1;
    x2 = x2 > width - 1 ? width - 1 : x2;
    if (!pixels || y < 0 || y >= height || x1 > x2)
        return;
    if (x1 == x2) {
        PutPixel(x1, y, colour, true);
        return;
    }
    uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    // n counts the trimmed span; the 1- and 4-bit cases trim further and work out their own
    // counts.
    size_t n = static_cast<size_t>(x2 - x1 + 1);
    switch (depth) {
    case 1:
        // Within one byte the pixels go singly. Otherwise partial bytes at each end go through
        // PutPixel and the whole bytes between are set at once, 0xFF or 0 by colour bit 0: x1 3,
        // x2 20 writes pixels 3..7 and 16..20 singly and memsets byte 1.
        if ((x1 >> 3) == (x2 >> 3)) {
            for (int32_t x = x1; x <= x2; ++x)
                PutPixel(x, y, colour, true);
            break;
        }
        while (x1 & 7)
            PutPixel(x1++, y, colour, true);
        while ((x2 & 7) != 7)
            PutPixel(x2--, y, colour, true);
        if (x1 < x2)
            std::memset(row + (x1 >> 3), (colour & 1) ? 0xFF : 0, static_cast<size_t>((x2 - x1 + 1) >> 3));
        break;
    case 4:
        // An odd x1 is a low nibble and an even x2 a high nibble, each set alone; the whole bytes
        // between take the nibble twice (times 17, so 0xA fills 0xAA). x1 3, x2 8 sets pixels 3
        // and 8 singly and fills bytes 2 and 3.
        if (x1 & 1)
            PutPixel(x1++, y, colour, true);
        if (x2 > x1 && !(x2 & 1))
            PutPixel(x2--, y, colour, true);
        if (x1 < x2)
            std::memset(row + (x1 >> 1), static_cast<int>((colour & 0x0F) * 17),
                        static_cast<size_t>((x2 - x1 + 1) / 2));
        else if (x1 == x2)
            PutPixel(x1, y, colour, true);
        break;
    case 8: std::memset(row + x1, static_cast<int>(colour & 0xFF), n); break;
    case 15:
    case 16: {
        uint16_t v = static_cast<uint16_t>(colour);
        uint8_t* p = row + 2 * static_cast<ptrdiff_t>(x1);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(p + 2 * i, &v, 2);
        break;
    }
    case 24: {
        uint8_t* p = row + 3 * static_cast<ptrdiff_t>(x1);
        for (size_t i = 0; i < n; ++i) {
            p[3 * i] = static_cast<uint8_t>(colour);
            p[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
            p[3 * i + 2] = static_cast<uint8_t>(colour >> 16);
        }
        break;
    }
    case 32: {
        uint8_t* p = row + 4 * static_cast<ptrdiff_t>(x1);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(p + 4 * i, &colour, 4);
        break;
    }
    default: Log("GFXPage::HLine unsupported depth %d\n", depth); break;
    }
}

// Codes against the inclusive clip: 1 below clipBottom, 2 above clipTop, 8 right of clipRight, 4
// left of clipLeft; a point on an edge gets 0.
uint8_t GFXPage::OutCode(int32_t x, int32_t y) const
{
    uint8_t code = 0;
    if (y > clipBottom)
        code = 1;
    else if (y < clipTop)
        code = 2;
    if (x > clipRight)
        code |= 8;
    else if (x < clipLeft)
        code |= 4;
    return code;
}

// Cohen–Sutherland clipping: while an end lies outside, it moves to the clip edge its code names;
// the loop ends with both ends inside, or, when the two codes share a bit, with nothing drawn
// because the line lies wholly beyond one edge.
void GFXPage::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute)
{
    if (!absolute) {
        x1 += originX;
        y1 += originY;
        x2 += originX;
        y2 += originY;
    }
    uint8_t c1 = OutCode(x1, y1);
    uint8_t c2 = OutCode(x2, y2);
    while (c1 | c2) {
        if (c1 & c2)
            return;
        uint8_t c = c1 ? c1 : c2;
        // 64-bit differences keep dx or dy times the distance to the edge from overflowing.
        int64_t dx = static_cast<int64_t>(x2) - x1;
        int64_t dy = static_cast<int64_t>(y2) - y1;
        int64_t x, y;
        // A code bit on an axis implies the end points differ along it, so dy or dx is not 0.
        if (c & 1) {
            y = clipBottom;
            x = x1 + dx * (clipBottom - y1) / dy;
        } else if (c & 2) {
            y = clipTop;
            x = x1 + dx * (clipTop - y1) / dy;
        } else if (c & 8) {
            x = clipRight;
            y = y1 + dy * (clipRight - x1) / dx;
        } else {
            // Division truncates: on a clip starting at x 0, (-10, 0) to (90, 50) has code 4 at
            // the first end, and y becomes 0 + 50 * 10 / 100, so that end moves to (0, 5).
            x = clipLeft;
            y = y1 + dy * (clipLeft - x1) / dx;
        }
        if (c == c1) {
            x1 = static_cast<int32_t>(x);
            y1 = static_cast<int32_t>(y);
            c1 = OutCode(x1, y1);
        } else {
            x2 = static_cast<int32_t>(x);
            y2 = static_cast<int32_t>(y);
            c2 = OutCode(x2, y2);
        }
    }
    // Both ends are now inside and absolute; PutPixel still checks each point against the page.
    RawLine(x1, y1, x2, y2, colour, true);
}

void GFXPage::RawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute)
{
    if (!absolute) {
        x1 += originX;
        y1 += originY;
        x2 += originX;
        y2 += originY;
    }
    // Each point WalkLine gives goes through PutPixel, so points beyond the clip or page are
    // dropped one by one.
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) { PutPixel(x, y, colour, true); });
}

void GFXPage::AbsoluteBox(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, bool absolute) const
{
    if (!absolute) {
        x1 += originX;
        y1 += originY;
        x2 += originX;
        y2 += originY;
    }
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
}

void GFXPage::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute)
{
    AbsoluteBox(x1, y1, x2, y2, absolute);
    // Rows outside the clip draw nothing; skip them without looping.
    int32_t top = y1 < clipTop ? clipTop : y1;
    int32_t bottom = y2 > clipBottom ? clipBottom : y2;
    // HLine cuts the columns of each row to the clip and the page.
    for (int64_t y = top; y <= bottom; ++y)
        HLine(x1, x2, static_cast<int32_t>(y), colour, true);
}

void GFXPage::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour)
{
    // The origin is applied once here, so the four sides are drawn absolute; the corners are
    // written twice.
    AbsoluteBox(x1, y1, x2, y2, false);
    HLine(x1, x2, y1, colour, true);
    HLine(x1, x2, y2, colour, true);
    RawLine(x1, y1, x1, y2, colour, true);
    RawLine(x2, y1, x2, y2, colour, true);
}

void GFXPage::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour)
{
    // The two ends of the horizontal axis; each StepEllipse callback then plots four mirrored
    // points, all through PutPixel with the origin.
    PutPixel(cx + rx, cy, colour);
    PutPixel(cx - rx, cy, colour);
    StepEllipse(cx, cy, rx, ry, [&](int32_t xl, int32_t xr, int32_t yd, int32_t yu) {
        PutPixel(xl, yd, colour);
        PutPixel(xl, yu, colour);
        PutPixel(xr, yd, colour);
        PutPixel(xr, yu, colour);
    });
}

void GFXPage::EllipseLarge(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour)
{
    // The same drawing as Ellipse.
    Ellipse(cx, cy, rx, ry, colour);
}

void GFXPage::FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour)
{
    // The centre row first, then a span on each row of the pair StepEllipse gives.
    RawLine(cx - rx, cy, cx + rx, cy, colour);
    StepEllipse(cx, cy, rx, ry, [&](int32_t xl, int32_t xr, int32_t yd, int32_t yu) {
        RawLine(xl, yd, xr, yd, colour);
        RawLine(xl, yu, xr, yu, colour);
    });
}

void GFXPage::Darken(int32_t x, int32_t y, uint32_t steps)
{
    if (depth != 15 && depth != 16)
        return;
    uint32_t v = GetPixel(x, y);
    // Each step lowers every nonzero 5-bit field by 1, so a field stops at 0; steps cap at 64,
    // though 31 already reach black. 0x7FFF with 3 steps becomes 0x739C.
    for (uint32_t i = 0; i < (steps > 64 ? 64 : steps); ++i) {
        if (v & 0x7C00)
            v -= 0x0400;
        if (v & 0x03E0)
            v -= 0x0020;
        if (v & 0x001F)
            v -= 0x0001;
    }
    PutPixel(x, y, v);
}

void GFXPage::Brighten(int32_t x, int32_t y, uint32_t steps)
{
    if (depth != 15 && depth != 16)
        return;
    uint32_t v = GetPixel(x, y);
    for (uint32_t i = 0; i < (steps > 64 ? 64 : steps); ++i) {
        // A field already at 31 stays there; 0x0000 with 2 steps becomes 0x0842.
        if ((v & 0x7C00) != 0x7C00)
            v += 0x0400;
        if ((v & 0x03E0) != 0x03E0)
            v += 0x0020;
        if ((v & 0x001F) != 0x001F)
            v += 0x0001;
    }
    PutPixel(x, y, v);
}

void GFXPage::HalvePixel(int32_t x, int32_t y)
{
    if (depth != 15 && depth != 16)
        return;
    // After the shift each field's top bit holds the low bit of the field above; 0x3DEF clears
    // bits 14, 9 and 4, so 0x7FFF becomes 0x3DEF, every field 15.
    PutPixel(x, y, (GetPixel(x, y) >> 1) & 0x3DEF);
}

uint32_t GFXPage::PackColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const
{
    // Channels are expected already at the field widths and are masked, not scaled: (31, 63, 31)
    // on a 16-bit page gives 0xFFFF. Depths other than 15, 16, 24 and 32 give 0.
    switch (depth) {
    case 15: return static_cast<uint32_t>(red & 31) << 10 | static_cast<uint32_t>(green & 31) << 5 | (blue & 31);
    case 16: return static_cast<uint32_t>(red & 31) << 11 | static_cast<uint32_t>(green & 63) << 5 | (blue & 31);
    case 24: return static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
    case 32:
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | blue;
    default: return 0;
    }
}

uint32_t GFXPage::MakeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const
{
    // 8-bit channels lose their low bits: (255, 128, 0) on a 16-bit page gives fields 31, 32 and
    // 0, so 0xFC00. Other depths go to PackColor unchanged.
    switch (depth) {
    case 15: return static_cast<uint32_t>(red >> 3) << 10 | static_cast<uint32_t>(green >> 3) << 5 | (blue >> 3);
    case 16: return static_cast<uint32_t>(red >> 3) << 11 | static_cast<uint32_t>(green >> 2) << 5 | (blue >> 3);
    default: return PackColor(red, green, blue, alpha);
    }
}

uint32_t GFXPage::ColorRefToPixel(uint32_t colour) const
{
    // The input keeps red in the low byte and the result has red on top, so 0x0000FF becomes
    // 0xFF0000 at 24 or 32 bits, with alpha 0.
    uint8_t r = static_cast<uint8_t>(colour), g = static_cast<uint8_t>(colour >> 8),
            b = static_cast<uint8_t>(colour >> 16);
    switch (depth) {
    case 15:
    case 16: return MakeColor(r, g, b, 0);
    case 24:
    case 32: return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    default: return 0;
    }
}

uint32_t GFXPage::RGBToPixel(uint32_t colour) const
{
    switch (depth) {
    // The input is 0xRRGGBB; each channel keeps its top 5 bits (6 for green at 16): 0xFF8040 at 15
    // bits gives 0x7E08.
    case 15: return (colour & 0xF80000) >> 9 | (colour & 0xF800) >> 6 | (colour & 0xF8) >> 3;
    case 16: return (colour & 0xF80000) >> 8 | (colour & 0xFC00) >> 5 | (colour & 0xF8) >> 3;
    case 24:
    case 32: return colour;
    default: return 0;
    }
}

}  // namespace QV::Graphic
