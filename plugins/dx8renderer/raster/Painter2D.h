// The 2D half of the software rasteriser: fills, lines and textured quads in screen pixels,
// clipped by a scissor rectangle (which never moves them) and blended by source alpha.
#pragma once

#include "FrameBuffer.h"
#include "Line.h"
#include "Texture.h"

namespace Raster {

// Texture coordinates of a quad's corners: top left, top right, bottom left, bottom right.
struct QuadCoords {
    float u[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};

class Painter2D {
public:
    explicit Painter2D(FrameBuffer& target);

    // The scissor is limited to the frame buffer; an empty one draws nothing.
    void SetScissor(const PixelRect& rect);
    const PixelRect& Scissor() const { return scissor; }

    // Corner colours top left, top right, bottom left, bottom right, interpolated so that each
    // corner pixel has its corner's colour exactly.
    void FillRect(int x, int y, int width, int height, tColor topLeft, tColor topRight, tColor bottomLeft,
                  tColor bottomRight);
    void FillRect(int x, int y, int width, int height, tColor colour);
    void DrawLine(int x0, int y0, int x1, int y1, tColor colour);
    // The texture (null: white) over the rectangle, sampled at pixel centres, times the tint.
    void DrawTexturedQuad(int x, int y, int width, int height, const Texture* texture, const QuadCoords& coords,
                          tColor tint, bool bilinear);

private:
    // The part of the rectangle inside the scissor; false when none.
    bool Visible(long long x, long long y, long long width, long long height, PixelRect& out) const;

    FrameBuffer& target;
    PixelRect scissor;
};

}  // namespace Raster
