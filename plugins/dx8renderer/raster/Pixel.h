// Colour arithmetic of the software rasteriser: 0xAARRGGBB words, float colours in 0..255 for
// interpolation and blending, and the R5G6B5 pixels of the frame buffer.
#pragma once

#include "math/Color.h"

#include <cstdint>

namespace Raster {

struct Rgba {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

inline Rgba FromArgb(tColor c)
{
    return Rgba{float((c >> 16) & 0xFF), float((c >> 8) & 0xFF), float(c & 0xFF), float(c >> 24)};
}

inline int ClampByte(float v)
{
    v = 0.0f < v ? v : 0.0f;  // also catches NaN
    v = v < 255.0f ? v : 255.0f;
    return int(v + 0.5f);
}

// floor(f) held within +-2^30, so that sums of a few stay within an int; NaN goes to the top.
inline int FloorToInt(float f)
{
    const float limit = 1073741824.0f;
    f = f < limit ? f : limit;
    f = -limit < f ? f : -limit;
    int i = int(f);
    return float(i) > f ? i - 1 : i;
}

inline tColor ToArgb(const Rgba& c)
{
    return (tColor(ClampByte(c.a)) << 24) | (tColor(ClampByte(c.r)) << 16) | (tColor(ClampByte(c.g)) << 8) |
           tColor(ClampByte(c.b));
}

// Bytes 0..255 to the nearest R5G6B5 pixel.
inline uint16_t Pack565(int r, int g, int b)
{
    return uint16_t((((r * 31 + 127) / 255) << 11) | (((g * 63 + 127) / 255) << 5) | ((b * 31 + 127) / 255));
}

inline uint16_t Pack565(const Rgba& c)
{
    return Pack565(ClampByte(c.r), ClampByte(c.g), ClampByte(c.b));
}

// Byte times byte over 255, rounded: what Modulate gives for whole numbers.
inline int MulByte(int x, int y)
{
    return (x * y + 127) / 255;
}

inline Rgba Unpack565(uint16_t p)
{
    int r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return Rgba{float((r * 255 + 15) / 31), float((g * 255 + 31) / 63), float((b * 255 + 15) / 31), 255.0f};
}

inline Rgba Modulate(const Rgba& x, const Rgba& y)
{
    return Rgba{x.r * y.r / 255.0f, x.g * y.g / 255.0f, x.b * y.b / 255.0f, x.a * y.a / 255.0f};
}

// The weight of a source of that alpha over its destination, 0..1.
inline float BlendWeight(float alpha)
{
    float a = alpha / 255.0f;
    if (a < 0.0f)
        a = 0.0f;
    if (a > 1.0f)
        a = 1.0f;
    return a;
}

// Source over destination by the source's alpha, given as its BlendWeight.
inline Rgba BlendOver(const Rgba& src, const Rgba& dst, float a)
{
    return Rgba{src.r * a + dst.r * (1.0f - a), src.g * a + dst.g * (1.0f - a), src.b * a + dst.b * (1.0f - a), 255.0f};
}

inline Rgba BlendOver(const Rgba& src, const Rgba& dst)
{
    return BlendOver(src, dst, BlendWeight(src.a));
}

}  // namespace Raster
