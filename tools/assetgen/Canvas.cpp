// The painters' picture and colour helpers.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace AssetArt {

// Interpolates each channel on its own: t = 0 gives a and t = 1 gives b. t is not clamped, so a t
// outside 0..1 extrapolates, and channels may leave 0..255 until Pack clamps them.
Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, float factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

namespace {

// Clamps before rounding, so out-of-range arithmetic saturates instead of wrapping in the shift:
// 300 gives 255, -4 gives 0 and 127.5 gives 128.
uint32_t Channel(float v)
{
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

uint32_t Pack(const Rgb& c, float alpha)
{
    return Channel(alpha) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

// Negative sizes become 0, which makes an empty picture. Every pixel starts as 0, fully
// transparent black.
Canvas::Canvas(int32_t w, int32_t h)
    : width(std::max(w, 0)), height(std::max(h, 0)), pixels(static_cast<size_t>(width) * height, 0u)
{
}

uint32_t Canvas::Get(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * width + x];
}

void Canvas::Set(int32_t x, int32_t y, uint32_t argb)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    pixels[static_cast<size_t>(y) * width + x] = argb;
}

// Copies texels exactly, alpha included, with no blending. Anything falling outside this canvas is
// dropped by Set.
void Canvas::Blit(const Canvas& source, int32_t x, int32_t y)
{
    for (int32_t sy = 0; sy < source.Height(); ++sy)
        for (int32_t sx = 0; sx < source.Width(); ++sx)
            Set(x + sx, y + sy, source.Get(sx, sy));
}

}  // namespace AssetArt
