// Drawing context primitives: spans, Bresenham and anti-aliased lines, boxes, ellipses,
// one-pixel blends, the translucent box and colour replacement.
#include "Grafik/ContextRoutines.h"
#include "Grafik/Raster.h"

#include <cstdlib>
#include <utility>

namespace QV::Graphic {

namespace detail {

namespace {

// One-bit spans, eight pixels to a byte: the ends are drawn pixel by pixel until x1 starts a byte
// and x2 ends one, then the whole bytes between are set at once. Example: 3..20 puts 3-7 and
// 20-16, then fills byte 1 (pixels 8-15).
void HLine1(ContextDescriptor& cd, int32_t x1, int32_t x2, int32_t y, tColor colour)
{
    uint32_t v = cd.MapColor(colour);
    if ((x1 >> 3) == (x2 >> 3)) {
        for (int32_t x = x1; x <= x2; ++x)
            cd.PutPixel(x, y, colour);
        return;
    }
    while (x1 & 7)
        cd.PutPixel(x1++, y, colour);
    while ((x2 & 7) != 7)
        cd.PutPixel(x2--, y, colour);
    // Here x1 > x2 when the two partial bytes were neighbours (3..9 leaves 8..7). Any nonzero
    // mapped value sets all eight bits.
    if (x1 < x2)
        std::memset(cd.RowByte(y, x1 >> 3), v ? 0xFF : 0x00, static_cast<size_t>((x2 - x1 + 1) >> 3));
}

// Four-bit spans: an odd x1 and an even x2 are drawn alone, so the rest is whole bytes, each set
// to the nibble twice (5 gives 0x55). Example: 3..4 puts 3, then finds x1 == x2 and puts 4.
void HLine4(ContextDescriptor& cd, int32_t x1, int32_t x2, int32_t y, tColor colour)
{
    uint32_t v = cd.MapColor(colour) & 0x0F;
    if (x1 & 1)
        cd.PutPixel(x1++, y, colour);
    if (x1 < x2 && !(x2 & 1))
        cd.PutPixel(x2--, y, colour);
    if (x1 < x2)
        std::memset(cd.RowByte(y, x1 >> 1), static_cast<int>(v * 17), static_cast<size_t>((x2 - x1 + 1) / 2));
    else if (x1 == x2)
        cd.PutPixel(x1, y, colour);
}

// Eight bits fills with memset; wider pixels store the mapped value once each, from x1's first
// byte on.
template <int Bytes>
void HLineN(ContextDescriptor& cd, int32_t x1, int32_t x2, int32_t y, tColor colour)
{
    uint32_t v = cd.MapColor(colour);
    uint8_t* p = cd.RowByte(y, static_cast<ptrdiff_t>(x1) * Bytes);
    size_t n = static_cast<size_t>(x2 - x1 + 1);
    if (Bytes == 1) {
        std::memset(p, static_cast<int>(v & 0xFF), n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        StorePixel(p + i * Bytes, Bytes, v);
}

// The mapped colour is stored once as a two-byte pixel so that blendPixel reads it as the source
// of every blend; FillBoxAlpha hands over a box already cut to the clip.
template <int Depth>
void FillBoxAlphaN(ContextDescriptor& cd, int32_t x, int32_t y, int32_t w, int32_t h, tColor colour, int32_t alpha)
{
    uint8_t v[2];
    StorePixel(v, 2, cd.MapColor(colour));
    for (int32_t i = 0; i < h; ++i) {
        uint8_t* p = cd.RowByte(y + i, static_cast<ptrdiff_t>(x) * 2);
        for (int32_t j = 0; j < w; ++j)
            cd.Routines().blendPixel(p + 2 * j, v, alpha);
    }
}

}  // namespace

// Depths not listed leave the table unchanged; only 15 and 16 bits get a translucent box.
void LineRoutinesFor(int32_t depth, tContextRoutines& table)
{
    // clang-format off
    switch (depth) {
    case 1: table.hLine = HLine1; break;
    case 4: table.hLine = HLine4; break;
    case 8: table.hLine = HLineN<1>; break;
    case 15: table.hLine = HLineN<2>; table.fillBoxAlpha = FillBoxAlphaN<15>; break;
    case 16: table.hLine = HLineN<2>; table.fillBoxAlpha = FillBoxAlphaN<16>; break;
    case 24: table.hLine = HLineN<3>; break;
    case 32: table.hLine = HLineN<4>; break;
    default: break;
    }
    // clang-format on
}

}  // namespace detail

namespace {

// Coordinates beyond 32 bits are clamped so that edge sums cannot overflow.
int32_t Clamp32(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
}

}  // namespace

// Ends may come in either order. Spans on rows outside the clip or wholly beside it draw nothing;
// the rest is cut to the clip, e.g. -5..10 with clipLeft 0 draws 0..10.
void ContextDescriptor::HLine(int32_t x1, int32_t x2, int32_t y, tColor colour)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (disabled || !data || !routines.hLine || y < clipTop || y > clipBottom)
        return;
    if (x2 < clipLeft || x1 > clipRight)
        return;
    x1 = x1 < clipLeft ? clipLeft : x1;
    x2 = x2 > clipRight ? clipRight : x2;
    routines.hLine(*this, x1, x2, y, colour);
}

void ContextDescriptor::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tColor colour)
{
    WalkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) { PutPixel(x, y, colour); });
}

void ContextDescriptor::LineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tColor colour)
{
    // Horizontal and vertical lines cover whole pixels, so the plain line draws them; otherwise
    // the ends are drawn at full colour and the loops cover only the pixels between.
    if (x1 == x2 || y1 == y2) {
        Line(x1, y1, x2, y2, colour);
        return;
    }
    PutPixel(x1, y1, colour);
    PutPixel(x2, y2, colour);
    // Fixed point 16.16 in 64 bits: the gradient's numerator is a multiplication, not a shift.
    if (std::llabs(static_cast<int64_t>(x2) - x1) > std::llabs(static_cast<int64_t>(y2) - y1)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        // g is y's change per column and f the exact y, both 16.16; each column splits 255 between
        // the row f is in (255 - frac) and the one below (frac). Example: (0,0) to (4,1) gives g
        // 16384, so at x = 1 the weights are 191 and 64.
        int64_t g = (static_cast<int64_t>(y2) - y1) * 65536 / (static_cast<int64_t>(x2) - x1);
        int64_t f = static_cast<int64_t>(y1) * 65536;
        for (int64_t x = static_cast<int64_t>(x1) + 1; x < x2; ++x) {
            f += g;
            int32_t frac = static_cast<int32_t>((f >> 8) & 0xFF);
            int32_t row = Clamp32(f >> 16);
            BlendPixel(static_cast<int32_t>(x), row, colour, 255 - frac);
            BlendPixel(static_cast<int32_t>(x), Clamp32(static_cast<int64_t>(row) + 1), colour, frac);
        }
    } else {
        // This branch also takes |dx| == |dy|: g is then 65536 or -65536, frac stays 0, and the
        // neighbour's zero weight draws nothing in BlendPixel.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        int64_t g = (static_cast<int64_t>(x2) - x1) * 65536 / (static_cast<int64_t>(y2) - y1);
        int64_t f = static_cast<int64_t>(x1) * 65536;
        for (int64_t y = static_cast<int64_t>(y1) + 1; y < y2; ++y) {
            f += g;
            int32_t frac = static_cast<int32_t>((f >> 8) & 0xFF);
            int32_t column = Clamp32(f >> 16);
            BlendPixel(column, static_cast<int32_t>(y), colour, 255 - frac);
            BlendPixel(Clamp32(static_cast<int64_t>(column) + 1), static_cast<int32_t>(y), colour, frac);
        }
    }
}

void ContextDescriptor::FillBox(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour)
{
    // The right edge and last row are taken in 64 bits so large x + w or y + h cannot wrap; h of
    // zero or less makes last < first and draws no row.
    int32_t right = Clamp32(static_cast<int64_t>(x) + w - 1);
    // Rows outside the clip draw nothing, so only the clipped rows are visited.
    int64_t first = y > clipTop ? y : clipTop;
    int64_t last = static_cast<int64_t>(y) + h - 1;
    last = last < clipBottom ? last : clipBottom;
    for (int64_t row = first; row <= last; ++row)
        HLine(x, right, static_cast<int32_t>(row), colour);
}

void ContextDescriptor::Box(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour)
{
    int32_t right = Clamp32(static_cast<int64_t>(x) + w - 1);
    int32_t bottom = Clamp32(static_cast<int64_t>(y) + h - 1);
    HLine(x, right, y, colour);
    HLine(x, right, bottom, colour);
    // The sides run the full height, so the four corners are drawn twice.
    Line(x, y, x, bottom, colour);
    Line(right, y, right, bottom, colour);
}

void ContextDescriptor::Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, tColor colour)
{
    // Negative radii act as their absolute values. The centre row's two end points are drawn here;
    // each step then draws xl and xr on rows yd and yu.
    int64_t a = std::llabs(rx), b = std::llabs(ry);
    PutPixel(Clamp32(cx + a), cy, colour);
    PutPixel(Clamp32(cx - a), cy, colour);
    StepEllipse(cx, cy, a, b, [&](int32_t xl, int32_t xr, int32_t yd, int32_t yu) {
        PutPixel(xl, yd, colour);
        PutPixel(xl, yu, colour);
        PutPixel(xr, yd, colour);
        PutPixel(xr, yu, colour);
    });
}

void ContextDescriptor::FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, tColor colour)
{
    int64_t a = std::llabs(rx), b = std::llabs(ry);
    // The centre row spans 2a + 1 pixels; each step fills one row below and one above.
    HLine(Clamp32(cx - a), Clamp32(cx + a), cy, colour);
    StepEllipse(cx, cy, a, b, [&](int32_t xl, int32_t xr, int32_t yd, int32_t yu) {
        HLine(xl, xr, yd, colour);
        HLine(xl, xr, yu, colour);
    });
}

void ContextDescriptor::BlendPixel(int32_t x, int32_t y, tColor colour, int32_t alpha)
{
    if (!data || disabled || !InClip(x, y))
        return;
    // Clipping was checked above, so the unclipped put is reached only inside the clip; alpha of 0
    // or less leaves the pixel.
    if (alpha >= 255) {
        PutPixelUnclipped(x, y, colour);
        return;
    }
    if (alpha <= 0)
        return;
    tColor old = GetPixel(x, y);
    tColor result = 0;
    // Only the three low bytes are blended and the fourth comes out 0. Each channel moves from o
    // towards c by floor((c - o) * alpha / 256): o 100, c 200, alpha 128 gives 150, as does o 200,
    // c 100.
    for (int shift = 0; shift < 24; shift += 8) {
        int32_t o = static_cast<int32_t>((old >> shift) & 0xFF);
        int32_t c = static_cast<int32_t>((colour >> shift) & 0xFF);
        int32_t d = (c - o) * alpha;
        // Rounds towards minus infinity, as an arithmetic shift by 8 would.
        int32_t step = d >= 0 ? d / 256 : -((-d + 255) / 256);
        result |= static_cast<tColor>(o + step) << shift;
    }
    PutPixel(x, y, result);
}

void ContextDescriptor::FillBoxAlpha(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour, int32_t alpha)
{
    // Only depths with a fillBoxAlpha routine draw (15 and 16 bits here). Edges are in 64 bits; a
    // box beside the clip is dropped, the rest cut: x -10, w 30 with clip 0..99 gives left 0,
    // width 20.
    if (!routines.fillBoxAlpha || disabled || !data || w <= 0 || h <= 0)
        return;
    int64_t left = x, top = y, right = static_cast<int64_t>(x) + w - 1, bottom = static_cast<int64_t>(y) + h - 1;
    if (left > clipRight || top > clipBottom || right < clipLeft || bottom < clipTop)
        return;
    left = left < clipLeft ? clipLeft : left;
    top = top < clipTop ? clipTop : top;
    right = right > clipRight ? clipRight : right;
    bottom = bottom > clipBottom ? clipBottom : bottom;
    routines.fillBoxAlpha(*this, static_cast<int32_t>(left), static_cast<int32_t>(top),
                          static_cast<int32_t>(right - left + 1), static_cast<int32_t>(bottom - top + 1), colour,
                          alpha);
}

// Returns whether any pixel equal to oldColour, compared as ARGB, was replaced.
bool ContextDescriptor::ReplaceColor(tColor oldColour, tColor newColour)
{
    if (!data)
        return false;
    bool found = false;
    // Formats below 8 bits read as 0 everywhere: one read (and its message) answers for all.
    if (GetDepth() < 8) {
        // An empty context or a mismatch at (0, 0) changes nothing; a match rewrites every pixel.
        if (width <= 0 || height <= 0 || GetPixelARGB(0, 0) != oldColour)
            return false;
        for (int32_t x = 0; x < width; ++x)
            for (int32_t y = 0; y < height; ++y)
                PutPixel(x, y, newColour);
        return true;
    }
    // Only pixels with memory behind them: a view past its page's edge has no others.
    for (int32_t x = memoryLeft; x < width; ++x) {
        for (int32_t y = memoryTop; y < height; ++y) {
            if (GetPixelARGB(x, y) == oldColour) {
                PutPixel(x, y, newColour);
                found = true;
            }
        }
    }
    return found;
}

}  // namespace QV::Graphic
