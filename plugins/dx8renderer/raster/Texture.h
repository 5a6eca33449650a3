// A texture as the rasteriser samples it: 0xAARRGGBB texels, nearest or bilinear, with the
// coordinates wrapped (3D) or clamped to the edge (2D sprites, so edges do not bleed).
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
    tColor Texel(int x, int y) const { return texels[size_t(y) * size_t(width) + size_t(x)]; }
    void SetTexel(int x, int y, tColor c) { texels[size_t(y) * size_t(width) + size_t(x)] = c; }

    // u, v in texture space (0..1 spans the texture). A texel whose colour equals the key
    // (red, green and blue; the key's alpha is not compared) counts as transparent black.
    Rgba Sample(float u, float v, bool bilinear, bool wrap, bool keyed = false, tColor key = 0) const;

private:
    Rgba Fetch(int x, int y, bool keyed, tColor key) const;

    int width = 0;
    int height = 0;
    int maskX = -1, maskY = -1;  // size - 1 for power-of-two sizes: wrapping by a mask
    std::vector<tColor> texels;
};

}  // namespace Raster
