// Texture sampling of the rasteriser.
#include "Texture.h"

#include <cmath>

namespace Raster {

namespace {
const int kMaxSide = 8192;

// mask: size - 1 when the size is a power of two, else -1.
int Address(int i, int size, int mask, bool wrap)
{
    if (wrap) {
        if (mask >= 0)
            return i & mask;
        i %= size;
        return i < 0 ? i + size : i;
    }
    return i < 0 ? 0 : (i >= size ? size - 1 : i);
}

// floor for the texel index, safe for coordinates far outside int range.
int FloorIndex(float f)
{
    if (!(f > -1e8f))
        return -100000000;
    if (f > 1e8f)
        return 100000000;
    return int(std::floor(f));
}
}  // namespace

bool Texture::Create(int w, int h)
{
    texels.clear();
    width = height = 0;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    width = w;
    height = h;
    maskX = (w & (w - 1)) == 0 ? w - 1 : -1;
    maskY = (h & (h - 1)) == 0 ? h - 1 : -1;
    texels.assign(size_t(w) * size_t(h), 0xFFFFFFFFu);
    return true;
}

Rgba Texture::Fetch(int x, int y, bool keyed, tColor key) const
{
    tColor c = Texel(x, y);
    if (keyed && ((c ^ key) & 0x00FFFFFFu) == 0)
        return Rgba{};
    return FromArgb(c);
}

Rgba Texture::Sample(float u, float v, bool bilinear, bool wrap, bool keyed, tColor key) const
{
    if (width == 0)
        return Rgba{255.0f, 255.0f, 255.0f, 255.0f};
    float x = u * float(width);
    float y = v * float(height);
    if (!bilinear)
        return Fetch(Address(FloorIndex(x), width, maskX, wrap), Address(FloorIndex(y), height, maskY, wrap), keyed, key);

    x -= 0.5f;
    y -= 0.5f;
    int x0 = FloorIndex(x), y0 = FloorIndex(y);
    float fx = x - std::floor(x), fy = y - std::floor(y);
    if (!(fx >= 0.0f && fx <= 1.0f))
        fx = 0.0f;
    if (!(fy >= 0.0f && fy <= 1.0f))
        fy = 0.0f;
    int xa = Address(x0, width, maskX, wrap), xb = Address(x0 + 1, width, maskX, wrap);
    int ya = Address(y0, height, maskY, wrap), yb = Address(y0 + 1, height, maskY, wrap);
    Rgba c00 = Fetch(xa, ya, keyed, key), c10 = Fetch(xb, ya, keyed, key);
    Rgba c01 = Fetch(xa, yb, keyed, key), c11 = Fetch(xb, yb, keyed, key);
    float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    return Rgba{c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11,
                c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11,
                c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11,
                c00.a * w00 + c10.a * w10 + c01.a * w01 + c11.a * w11};
}

}  // namespace Raster
