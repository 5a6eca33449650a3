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
    if (!(v > 0.0f))  // also catches NaN
        return 0;
    if (v >= 255.0f)
        return 255;
    return int(v + 0.5f);
}

inline tColor ToArgb(const Rgba& c)
{
    return (tColor(ClampByte(c.a)) << 24) | (tColor(ClampByte(c.r)) << 16) | (tColor(ClampByte(c.g)) << 8) |
           tColor(ClampByte(c.b));
}

inline uint16_t Pack565(const Rgba& c)
{
    int r = (ClampByte(c.r) * 31 + 127) / 255;
    int g = (ClampByte(c.g) * 63 + 127) / 255;
    int b = (ClampByte(c.b) * 31 + 127) / 255;
    return uint16_t((r << 11) | (g << 5) | b);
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

// Source over destination by the source's alpha.
inline Rgba BlendOver(const Rgba& src, const Rgba& dst)
{
    float a = src.a / 255.0f;
    if (a < 0.0f)
        a = 0.0f;
    if (a > 1.0f)
        a = 1.0f;
    return Rgba{src.r * a + dst.r * (1.0f - a), src.g * a + dst.g * (1.0f - a), src.b * a + dst.b * (1.0f - a),
                255.0f};
}

}  // namespace Raster
