// The rasteriser's colour and depth buffers.
#include "FrameBuffer.h"

#include <algorithm>
#include <cstring>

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

namespace {
// Sixteen values at a time: a clear of the whole frame takes a good part of a frame's time.
template <class T>
void Fill(T* out, size_t count, T value)
{
    T block[16];
    std::fill(block, block + 16, value);
    size_t i = 0;
    for (; i + 16 <= count; i += 16)
        std::memcpy(out + i, block, sizeof block);
    std::fill(out + i, out + count, value);
}
}  // namespace

void FrameBuffer::ClearColourRows(int top, int bottom, uint16_t pixel)
{
    if (top < bottom)
        Fill(colour.data() + Index(0, top), Index(0, bottom) - Index(0, top), pixel);
}

void FrameBuffer::ClearDepthRows(int top, int bottom, float z)
{
    if (top < bottom)
        Fill(depth.data() + Index(0, top), Index(0, bottom) - Index(0, top), z);
}

void FrameBuffer::BlendPixel(int x, int y, const Rgba& c, float weight)
{
    uint16_t& p = colour[Index(x, y)];
    if (c.a >= 255.0f)
        p = Pack565(c);
    else if (c.a > 0.0f)
        p = Pack565(BlendOver(c, Unpack565(p), weight));
}

}  // namespace Raster
