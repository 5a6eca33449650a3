// A texture as the rasteriser samples it: 0xAARRGGBB texels, nearest or bilinear (8-bit
// weights), with the coordinates wrapped (3D) or clamped to the edge (2D sprites, so edges do
// not bleed). Sampling is inline: it runs once for every textured pixel.
#pragma once

#include "Pixel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Raster {

class Texture {
public:
    // False (and an empty texture) for a size that is not positive or too large.
    bool Create(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }
    tColor Texel(int x, int y) const { return texels[Index(x, y)]; }
    void SetTexel(int x, int y, tColor c)
    {
        texels[Index(x, y)] = c;
        if (x == 0)
            texels[Index(width, y)] = c;  // the row's wrap-around copy
    }

    // u, v in texture space (0..1 spans the texture). A texel whose colour equals the key
    // (red, green and blue; the key's alpha is not compared) counts as transparent black.
    // An empty texture samples white.
    tColor SampleArgb(float u, float v, bool bilinear, bool wrap, bool keyed = false, tColor key = 0) const
    {
        if (width == 0)
            return 0xFFFFFFFFu;
        return bilinear ? SampleBilinear(u, v, wrap, keyed, key) : SampleNearest(u, v, wrap, keyed, key);
    }
    Rgba Sample(float u, float v, bool bilinear, bool wrap, bool keyed = false, tColor key = 0) const
    {
        return FromArgb(SampleArgb(u, v, bilinear, wrap, keyed, key));
    }
    // The two filters of SampleArgb, for a texture known not to be empty.
    tColor SampleNearest(float u, float v, bool wrap, bool keyed, tColor key) const
    {
        return NearestAt(FixedX(u), FixedY(v), wrap, keyed, key);
    }
    tColor SampleBilinear(float u, float v, bool wrap, bool keyed, tColor key) const
    {
        return BilinearAt(FixedX(u), FixedY(v), wrap, keyed, key);
    }

    // The same at coordinates in 256ths of a texel: FixedX(u) is floor(u * width * 256), held
    // within +-2^30.
    int FixedX(float u) const;
    int FixedY(float v) const;
    tColor NearestAt(int fx, int fy, bool wrap, bool keyed, tColor key) const;
    tColor BilinearAt(int fx, int fy, bool wrap, bool keyed, tColor key) const;

    // Sides that are powers of two: such textures can be sampled eight pixels at a time, with
    // what these give (the texels' rows, each one texel longer than the width).
    bool PowerOfTwo() const { return maskX >= 0 && maskY >= 0; }
    const tColor* Texels() const { return texels.data(); }
    int MaskX() const { return maskX; }
    int MaskY() const { return maskY; }
    int ShiftX() const { return shiftX; }

private:
    // Each row holds one texel more than the width, a copy of its first, so that a texel and
    // its right neighbour, wrapped, lie side by side for the bilinear filter.
    size_t Index(int x, int y) const { return size_t(y) * size_t(width + 1) + size_t(x); }
    int Address(int i, int size, int mask, bool wrap) const;
    tColor Fetch(int x, int y, bool keyed, tColor key) const
    {
        tColor c = texels[Index(x, y)];
        return keyed && ((c ^ key) & 0x00FFFFFFu) == 0 ? 0u : c;
    }

    int width = 0;
    int height = 0;
    int maskX = -1, maskY = -1;  // size - 1 for power-of-two sizes: wrapping by a mask
    int shiftX = 0;              // log2 of a power-of-two width
    std::vector<tColor> texels;
};

namespace TextureDetail {
// p + (q - p) * f / 256 in each byte, rounded.
inline tColor LerpArgb(tColor p, tColor q, uint32_t f)
{
    uint32_t g = 256 - f;
    uint32_t rb = ((p & 0x00FF00FFu) * g + (q & 0x00FF00FFu) * f + 0x00800080u) >> 8;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * g + ((q >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    return (rb & 0x00FF00FFu) | (ag & 0xFF00FF00u);
}
}  // namespace TextureDetail

inline int Texture::Address(int i, int size, int mask, bool wrap) const
{
    if (wrap) {
        if (mask >= 0)
            return i & mask;
        i %= size;
        return i < 0 ? i + size : i;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

inline int Texture::FixedX(float u) const
{
    return FloorToInt(u * (float(width) * 256.0f));
}
inline int Texture::FixedY(float v) const
{
    return FloorToInt(v * (float(height) * 256.0f));
}

inline tColor Texture::NearestAt(int fx, int fy, bool wrap, bool keyed, tColor key) const
{
    return Fetch(Address(fx >> 8, width, maskX, wrap), Address(fy >> 8, height, maskY, wrap), keyed, key);
}

inline tColor Texture::BilinearAt(int fx, int fy, bool wrap, bool keyed, tColor key) const
{
    using TextureDetail::LerpArgb;
    fx -= 128;  // from the texel centres
    fy -= 128;
    int x0 = fx >> 8, y0 = fy >> 8;
    int xa = Address(x0, width, maskX, wrap), xb = Address(x0 + 1, width, maskX, wrap);
    int ya = Address(y0, height, maskY, wrap), yb = Address(y0 + 1, height, maskY, wrap);
    tColor top = LerpArgb(Fetch(xa, ya, keyed, key), Fetch(xb, ya, keyed, key), uint32_t(fx & 255));
    tColor bottom = LerpArgb(Fetch(xa, yb, keyed, key), Fetch(xb, yb, keyed, key), uint32_t(fx & 255));
    return LerpArgb(top, bottom, uint32_t(fy & 255));
}

}  // namespace Raster
