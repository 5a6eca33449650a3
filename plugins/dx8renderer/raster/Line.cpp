// Pixel lines for the rasteriser.
#include "Line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Raster {

PixelRect ClipToBuffer(const PixelRect& rect, const FrameBuffer& target)
{
    // Each side is limited separately, so the result may be empty, for instance when rect lies
    // wholly left of the buffer.
    PixelRect r;
    r.left = std::max(rect.left, 0);
    r.top = std::max(rect.top, 0);
    r.right = std::min(rect.right, target.Width());
    r.bottom = std::min(rect.bottom, target.Height());
    return r;
}

namespace {
// Cohen-Sutherland outcode against the clip rectangle, in 64 bits so far-off ends cannot overflow.
int Outcode(long long x, long long y, const PixelRect& c)
{
    // Bits 1 and 2 are left and right of the rectangle, 4 and 8 above and below; right and bottom
    // count as outside.
    int code = 0;
    if (x < c.left)
        code |= 1;
    else if (x >= c.right)
        code |= 2;
    if (y < c.top)
        code |= 4;
    else if (y >= c.bottom)
        code |= 8;
    return code;
}

// Liang-Barsky: shortens the segment to the part inside the rectangle (pixel centres at +0.5).
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const PixelRect& c)
{
    double t0 = 0.0, t1 = 1.0;
    double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    // The far limits are right - 1 and bottom - 1, the last pixels inside, so the shortened ends
    // land on pixels of the rectangle.
    const double q[4] = {x0 - c.left, (c.right - 1) - x0, y0 - c.top, (c.bottom - 1) - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is wholly outside when it starts beyond it, otherwise
        // this edge does not limit it.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        double t = q[i] / p[i];
        // Where p is negative the segment enters across this edge, which raises t0; otherwise it
        // leaves, which lowers t1.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return false;
    double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    x1 = bx;
    y1 = by;
    return true;
}
}  // namespace

void DrawPixelLine(FrameBuffer& target, const PixelRect& clip, int x0, int y0, int x1, int y1, const Rgba& colour)
{
    if (clip.Empty())
        return;
    // Both ends beyond the same side: no point of the line can be inside.
    if (Outcode(x0, y0, clip) & Outcode(x1, y1, clip))
        return;
    // Ends far outside are first cut back to the rectangle, so the walk below stays short.
    const long long far = 1 << 14;
    auto isFar = [&](long long x, long long y) {
        return x < clip.left - far || x > clip.right + far || y < clip.top - far || y > clip.bottom + far;
    };
    // Without this, the pixel walk below would step once per pixel along the whole line, even
    // millions of pixels outside the rectangle.
    if (isFar(x0, y0) || isFar(x1, y1)) {
        double ax = x0, ay = y0, bx = x1, by = y1;
        if (!ClipSegment(ax, ay, bx, by, clip))
            return;
        x0 = int(std::lround(ax));
        y0 = int(std::lround(ay));
        x1 = int(std::lround(bx));
        y1 = int(std::lround(by));
    }
    // Bresenham's walk with dy held negative; from (0,0) to (3,1) it draws (0,0), (1,0), (2,1) and
    // (3,1).
    long long dx = std::llabs((long long)x1 - x0), dy = -std::llabs((long long)y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long long err = dx + dy;
    long long x = x0, y = y0;
    // One step per pixel of the longer axis, plus the first, so both end points are drawn.
    long long steps = std::max(dx, -dy);
    for (long long i = 0; i <= steps; ++i) {
        // Ends only near the rectangle are not cut back, so the walk may pass outside it and each
        // pixel is tested.
        if (clip.Contains(int(x), int(y)))
            target.BlendPixel(int(x), int(y), colour);
        long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace Raster
