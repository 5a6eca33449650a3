// Fills, lines and textured quads of the 2D rasteriser.
#include "Painter2D.h"

#include <algorithm>
#include <vector>

namespace Raster {

Painter2D::Painter2D(FrameBuffer& fb) : target(fb)
{
    // The first scissor is the whole buffer as sized now, limited by SetScissor like any other.
    SetScissor(PixelRect{0, 0, fb.Width(), fb.Height()});
}

void Painter2D::SetScissor(const PixelRect& rect)
{
    scissor = ClipToBuffer(rect, target);
}

// In 64 bits, x + width cannot overflow for int arguments, for example x near INT_MAX with width
// 10.
bool Painter2D::Visible(long long x, long long y, long long width, long long height, PixelRect& out) const
{
    if (width <= 0 || height <= 0 || scissor.Empty())
        return false;
    // The result may be empty: x = -50 and width 20 give right -30 against left 0, and the caller
    // draws nothing.
    out.left = int(std::max<long long>(x, scissor.left));
    out.top = int(std::max<long long>(y, scissor.top));
    out.right = int(std::min<long long>(x + width, scissor.right));
    out.bottom = int(std::min<long long>(y + height, scissor.bottom));
    return !out.Empty();
}

void Painter2D::FillRect(int x, int y, int width, int height, tColor colour)
{
    PixelRect r;
    if (!Visible(x, y, width, height, r))
        return;
    Rgba c = FromArgb(colour);
    for (int py = r.top; py < r.bottom; ++py)
        for (int px = r.left; px < r.right; ++px)
            target.BlendPixel(px, py, c);
}

void Painter2D::FillRect(int x, int y, int width, int height, tColor topLeft, tColor topRight, tColor bottomLeft,
                         tColor bottomRight)
{
    PixelRect r;
    if (!Visible(x, y, width, height, r))
        return;
    Rgba tl = FromArgb(topLeft), tr = FromArgb(topRight), bl = FromArgb(bottomLeft), br = FromArgb(bottomRight);
    // Dividing by width - 1 makes s exactly 1 at the last column: for width 5, column x + 4 gives
    // s = 1. Width 1 divides by 1 and keeps s at 0.
    float spanX = width > 1 ? float(width - 1) : 1.0f;
    float spanY = height > 1 ? float(height - 1) : 1.0f;
    for (int py = r.top; py < r.bottom; ++py) {
        // Measured from the rectangle's own top, not the clipped one, so a scissor cuts the
        // gradient without shifting it.
        float t = float((long long)py - y) / spanY;
        for (int px = r.left; px < r.right; ++px) {
            float s = float((long long)px - x) / spanX;
            // Bilinear weights of the four corners; they sum to 1 at every pixel.
            float w00 = (1 - s) * (1 - t), w10 = s * (1 - t), w01 = (1 - s) * t, w11 = s * t;
            Rgba c{tl.r * w00 + tr.r * w10 + bl.r * w01 + br.r * w11, tl.g * w00 + tr.g * w10 + bl.g * w01 + br.g * w11,
                   tl.b * w00 + tr.b * w10 + bl.b * w01 + br.b * w11,
                   tl.a * w00 + tr.a * w10 + bl.a * w01 + br.a * w11};
            target.BlendPixel(px, py, c);
        }
    }
}

void Painter2D::DrawLine(int x0, int y0, int x1, int y1, tColor colour)
{
    // The scissor is the clip; SetScissor keeps it inside the buffer, as DrawPixelLine requires.
    DrawPixelLine(target, scissor, x0, y0, x1, y1, FromArgb(colour));
}

void Painter2D::DrawTexturedQuad(int x, int y, int width, int height, const Texture* texture, const QuadCoords& q,
                                 tColor tint, bool bilinear)
{
    PixelRect r;
    if (!Visible(x, y, width, height, r))
        return;
    Rgba t = FromArgb(tint);
    // What the loop would work out again and again, worked out once with the same arithmetic:
    // each column's place across the quad, the tint times every byte (Modulate) and the
    // blend weight of every alpha so tinted.
    std::vector<float> across(size_t(r.right - r.left));
    // Pixel centres across the quad: for width 4, the columns give 0.125, 0.375, 0.625 and 0.875.
    for (int px = r.left; px < r.right; ++px)
        across[size_t(px - r.left)] = (float((long long)px - x) + 0.5f) / float(width);
    // The tables are filled only with a texture; the untextured path below never reads them.
    float tinted[4][256], weight[256];
    if (texture)
        for (int v = 0; v < 256; ++v) {
            tinted[0][v] = float(v) * t.r / 255.0f;
            tinted[1][v] = float(v) * t.g / 255.0f;
            tinted[2][v] = float(v) * t.b / 255.0f;
            tinted[3][v] = float(v) * t.a / 255.0f;
            // weight[v] equals BlendWeight of the tinted alpha tinted[3][v], so BlendPixel with it
            // matches the two-argument call.
            weight[v] = BlendWeight(tinted[3][v]);
        }
    const float tintWeight = BlendWeight(t.a);
    for (int py = r.top; py < r.bottom; ++py) {
        float fy = (float((long long)py - y) + 0.5f) / float(height);
        for (int px = r.left; px < r.right; ++px) {
            float fx = across[size_t(px - r.left)];
            float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
            if (!texture) {
                // With no texture every texel counts as white, so the pixel is just the tint,
                // blended by its weight worked out once.
                target.BlendPixel(px, py, t, tintWeight);
                continue;
            }
            // With the default coordinates, u works out to fx and v to fy, so the texture spans
            // the quad once.
            float u = q.u[0] * w00 + q.u[1] * w10 + q.u[2] * w01 + q.u[3] * w11;
            float v = q.v[0] * w00 + q.v[1] * w10 + q.v[2] * w01 + q.v[3] * w11;
            tColor texel = texture->SampleArgb(u, v, bilinear, false);
            // Each table is indexed by one byte of the 0xAARRGGBB texel.
            Rgba c{tinted[0][(texel >> 16) & 0xFF], tinted[1][(texel >> 8) & 0xFF], tinted[2][texel & 0xFF],
                   tinted[3][texel >> 24]};
            target.BlendPixel(px, py, c, weight[texel >> 24]);
        }
    }
}

}  // namespace Raster
