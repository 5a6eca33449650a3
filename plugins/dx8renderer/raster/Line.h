// Pixel lines for the rasteriser: both end points drawn, clipped to a rectangle.
#pragma once

#include "FrameBuffer.h"

namespace Raster {

// A rectangle of pixels, right and bottom exclusive. Empty when right <= left or bottom <= top.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The rectangle limited to the frame buffer.
PixelRect ClipToBuffer(const PixelRect& rect, const FrameBuffer& target);

// Blends the colour by its alpha onto every pixel of the line from (x0, y0) to (x1, y1) that
// lies in the clip rectangle (which must lie in the buffer).
void DrawPixelLine(FrameBuffer& target, const PixelRect& clip, int x0, int y0, int x1, int y1, const Rgba& colour);

}  // namespace Raster
