// The rasteriser's colour and depth buffers.
#include "FrameBuffer.h"

#include <algorithm>

namespace Raster {

namespace {
const int kMaxSide = 16384;
}

bool FrameBuffer::Create(int w, int h)
{
    colour.clear();
    depth.clear();
    width = height = 0;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return false;
    width = w;
    height = h;
    colour.assign(size_t(w) * size_t(h), 0);
    depth.assign(size_t(w) * size_t(h), 1.0f);
    return true;
}

void FrameBuffer::ClearColourRows(int top, int bottom, uint16_t pixel)
{
    if (top < bottom)
        std::fill(colour.begin() + ptrdiff_t(Index(0, top)), colour.begin() + ptrdiff_t(Index(0, bottom)), pixel);
}

void FrameBuffer::ClearDepthRows(int top, int bottom, float z)
{
    if (top < bottom)
        std::fill(depth.begin() + ptrdiff_t(Index(0, top)), depth.begin() + ptrdiff_t(Index(0, bottom)), z);
}

void FrameBuffer::BlendPixel(int x, int y, const Rgba& c)
{
    uint16_t& p = colour[Index(x, y)];
    if (c.a >= 255.0f)
        p = Pack565(c);
    else if (c.a > 0.0f)
        p = Pack565(BlendOver(c, Unpack565(p)));
}

}  // namespace Raster
