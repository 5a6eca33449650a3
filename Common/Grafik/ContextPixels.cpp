// Per-depth pixel routines of the drawing context: put, get, copy, blend and masked copy of one
// stored pixel.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextRoutines.h"

namespace QV::Graphic::detail {

namespace {

// Positions given to the routines lie in the clip, which has memory behind it.
uint8_t* At(const ContextDescriptor& cd, int32_t x, int32_t y, int32_t bytes)
{
    // The one- and four-bit forms pass a byte index as x, with bytes 1.
    return cd.RowByte(y, static_cast<ptrdiff_t>(x) * bytes);
}

// Pixel 0 is bit 7 of its byte and any nonzero value sets the bit. Example: x = 10 is bit 0x20 of
// byte 1.
void Put1(ContextDescriptor& cd, int32_t x, int32_t y, uint32_t v)
{
    uint8_t* p = At(cd, x >> 3, y, 1);
    uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
    *p = v ? static_cast<uint8_t>(*p | bit) : static_cast<uint8_t>(*p & ~bit);
}

// Even x is the high nibble, odd x the low one; the other nibble is kept.
void Put4(ContextDescriptor& cd, int32_t x, int32_t y, uint32_t v)
{
    uint8_t* p = At(cd, x >> 1, y, 1);
    *p = (x & 1) ? static_cast<uint8_t>((*p & 0xF0) | (v & 0x0F))
                 : static_cast<uint8_t>(((v & 0x0F) << 4) | (*p & 0x0F));
}

template <int Bytes>
void PutN(ContextDescriptor& cd, int32_t x, int32_t y, uint32_t v)
{
    StorePixel(At(cd, x, y, Bytes), Bytes, v);
}

// Turns an index into 0xRRGGBB through the palette, red in bits 16-23; without a palette the
// colour is 0.
tColor PaletteColour(const ContextDescriptor& cd, uint32_t index)
{
    const Palette* palette = cd.GetPalette();
    if (!palette)
        return 0;
    return static_cast<tColor>(palette->GetRed(index)) << 16 | static_cast<tColor>(palette->GetGreen(index)) << 8 |
           palette->GetBlue(index);
}

tColor Get1(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    // The mirror of Put1: the bit at 7 - (x & 7) is the palette index.
    return PaletteColour(cd, (*At(cd, x >> 3, y, 1) >> (7 - (x & 7))) & 1);
}

tColor Get4(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    uint8_t b = *At(cd, x >> 1, y, 1);
    return PaletteColour(cd, (x & 1) ? (b & 0x0F) : (b >> 4));
}

tColor Get8(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    return PaletteColour(cd, *At(cd, x, y, 1));
}

// Two bytes, low byte first, converted to RGB from the 1-5-5-5 or 5-6-5 layout.
tColor Get15(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    return X1R5G5B5ToRGB(static_cast<uint16_t>(LoadPixel(At(cd, x, y, 2), 2)));
}

tColor Get16(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    return R5G6B5ToRGB(static_cast<uint16_t>(LoadPixel(At(cd, x, y, 2), 2)));
}

tColor Get24(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    // At 24 and 32 bits the stored value is returned unconverted, the fourth byte included at 32.
    return LoadPixel(At(cd, x, y, 3), 3);
}

tColor Get32(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    return LoadPixel(At(cd, x, y, 4), 4);
}

// The source and destination pixel may share bytes (views of one memory).
template <int Bytes>
void CopyN(uint8_t* d, const uint8_t* s)
{
    std::memmove(d, s, Bytes);
}

template <int Depth>
void BlendN(uint8_t* d, const uint8_t* s, int32_t alpha)
{
    // 15-bit pixels take two bytes; alpha is clamped to 0-255 before s is blended over d.
    constexpr int32_t bytes = Depth == 15 ? 2 : Depth / 8;
    StorePixel(d, bytes,
               BlendStoredAt<Depth>(LoadPixel(s, bytes), LoadPixel(d, bytes),
                                    static_cast<uint32_t>(ClampAlpha(alpha, 255))));
}

template <int Bytes>
void CopyMaskedN(uint8_t* d, const uint8_t* s, const uint8_t* mask)
{
    // Any nonzero mask byte copies the pixel; zero leaves the destination as it was.
    if (*mask)
        std::memmove(d, s, Bytes);
}

}  // namespace

// One and four bits get only put and get, and 8 bits gets no blend: the entries a depth does not
// set stay as they were.
void PixelRoutinesFor(int32_t depth, tContextRoutines& table)
{
    // clang-format off
    switch (depth) {
    case 1: table.putPixel = Put1; table.getPixel = Get1; break;
    case 4: table.putPixel = Put4; table.getPixel = Get4; break;
    case 8:
        table.putPixel = PutN<1>; table.getPixel = Get8;
        table.copyPixel = CopyN<1>; table.copyPixelMasked = CopyMaskedN<1>;
        break;
    case 15: case 16:
        table.putPixel = PutN<2>; table.getPixel = depth == 15 ? Get15 : Get16;
        table.copyPixel = CopyN<2>; table.copyPixelMasked = CopyMaskedN<2>;
        table.blendPixel = depth == 15 ? BlendN<15> : BlendN<16>;
        break;
    case 24:
        table.putPixel = PutN<3>; table.getPixel = Get24;
        table.copyPixel = CopyN<3>; table.copyPixelMasked = CopyMaskedN<3>; table.blendPixel = BlendN<24>;
        break;
    case 32:
        table.putPixel = PutN<4>; table.getPixel = Get32;
        table.copyPixel = CopyN<4>; table.copyPixelMasked = CopyMaskedN<4>; table.blendPixel = BlendN<32>;
        break;
    default: break;
    }
    // clang-format on
}

}  // namespace QV::Graphic::detail
