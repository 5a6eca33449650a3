// Rasterising helpers shared by the drawing page and the drawing context: the Bresenham walk
// of a line and the midpoint stepping of an ellipse. Both work in 64 bits so that far-apart
// points and large radii cannot overflow.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace QV::Graphic {

// plot(x, y) for every point from (x1, y1) to (x2, y2), both ends included. The major axis is x
// when |dx| > |dy|; at a tie of the error term the minor axis steps.
template <typename Plot>
void WalkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot)
{
    int64_t adx = 2 * std::llabs(static_cast<int64_t>(x2) - x1);
    int64_t ady = 2 * std::llabs(static_cast<int64_t>(y2) - y1);
    int32_t sx = x2 < x1 ? -1 : 1;
    int32_t sy = y2 < y1 ? -1 : 1;
    plot(x1, y1);
    if (adx > ady) {
        int64_t err = ady - adx / 2;
        while (x1 != x2) {
            if (err >= 0) {
                y1 += sy;
                err -= adx;
            }
            x1 += sx;
            err += ady;
            plot(x1, y1);
        }
    } else {
        int64_t err = adx - ady / 2;
        while (y1 != y2) {
            if (err >= 0) {
                x1 += sx;
                err -= ady;
            }
            y1 += sy;
            err += adx;
            plot(x1, y1);
        }
    }
}

// Midpoint stepping of an ellipse (radii rx, ry >= 0) from its left and right ends towards
// top and bottom; step(xl, xr, yd, yu) after each step, coordinates clamped to 32 bits.
template <typename Step>
void StepEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, Step step)
{
    auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    };
    int64_t xl = cx - rx, xr = cx + rx, yd = cy, yu = cy;
    int64_t twoA2 = 2 * rx * rx, twoB2 = 2 * ry * ry;
    int64_t err = rx * ry * ry, dx = 2 * rx * ry * ry, dy = 0;
    int64_t x = rx;
    while (x > 0) {
        if (err > 0) {
            ++yd;
            --yu;
            dy += twoA2;
            err -= dy;
        }
        if (err <= 0) {
            --x;
            ++xl;
            --xr;
            dx -= twoB2;
            err += dx;
        }
        step(clamp(xl), clamp(xr), clamp(yd), clamp(yu));
    }
}

}  // namespace QV::Graphic
