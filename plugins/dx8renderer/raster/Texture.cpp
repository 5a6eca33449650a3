// Texture storage of the rasteriser; sampling is inline in the header.
#include "Texture.h"

namespace Raster {

namespace {
const int kMaxSide = 8192;
}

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
    for (shiftX = 0; (1 << shiftX) < w;)
        ++shiftX;
    texels.assign(size_t(w + 1) * size_t(h), 0xFFFFFFFFu);
    return true;
}

}  // namespace Raster
