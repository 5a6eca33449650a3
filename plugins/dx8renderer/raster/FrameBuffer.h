// The rasteriser's target: an R5G6B5 colour buffer with a float depth buffer of the same size.
#pragma once

#include "Pixel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Raster {

class FrameBuffer {
public:
    // False (and an empty buffer) for a size that is not positive or too large to hold.
    bool Create(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    void ClearColour(uint16_t pixel) { ClearColourRows(0, height, pixel); }
    void ClearDepth(float depth) { ClearDepthRows(0, height, depth); }
    // Rows top .. bottom - 1 only.
    void ClearColourRows(int top, int bottom, uint16_t pixel);
    void ClearDepthRows(int top, int bottom, float depth);

    uint16_t Pixel(int x, int y) const { return colour[Index(x, y)]; }
    void SetPixel(int x, int y, uint16_t pixel) { colour[Index(x, y)] = pixel; }
    float Depth(int x, int y) const { return depth[Index(x, y)]; }
    void SetDepth(int x, int y, float z) { depth[Index(x, y)] = z; }
    // Row y of each buffer, for drawing a span without per-pixel indexing.
    uint16_t* PixelRow(int y) { return colour.data() + Index(0, y); }
    float* DepthRow(int y) { return depth.data() + Index(0, y); }
    // Blends the colour over the pixel by the colour's alpha (opaque colours replace it); the
    // weight, when given, is BlendWeight(c.a) worked out before.
    void BlendPixel(int x, int y, const Rgba& c) { BlendPixel(x, y, c, BlendWeight(c.a)); }
    void BlendPixel(int x, int y, const Rgba& c, float weight);

    const uint16_t* Pixels() const { return colour.data(); }
    // Exchanges the colour buffer with pixels of the same size (a frame handed on without a copy).
    void SwapColour(std::vector<uint16_t>& pixels)
    {
        if (pixels.size() == colour.size())
            colour.swap(pixels);
    }

private:
    size_t Index(int x, int y) const { return size_t(y) * size_t(width) + size_t(x); }

    int width = 0;
    int height = 0;
    std::vector<uint16_t> colour;
    std::vector<float> depth;
};

}  // namespace Raster
