// Triangle set-up and the row and span loops of the 3D rasteriser.
#include "ScanConvert.h"

#include "Lanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace Raster {

namespace {

const double kGrid = 256.0;                   // corners snap to 1/256 pixel
const double kLargestCoordinate = 1048576.0;  // pixels; the clipper keeps corners far inside this

// The nearest grid point (halves up); corners lie well within the range of the conversion.
int64_t Snap(float v)
{
    double x = double(v) * kGrid + 0.5;
    int64_t i = int64_t(x);
    return i - (double(i) > x ? 1 : 0);
}

// Top-left fill rule for a triangle with positive area: pixels whose centre lies exactly on a
// top or left edge belong to it.
bool TopLeft(int64_t dx, int64_t dy)
{
    return dy < 0 || (dy == 0 && dx > 0);
}

int64_t FloorDiv256(int64_t n)
{
    return n >= 0 ? n / 256 : -((-n + 255) / 256);
}

// The values at the centre of pixel (x, y); a flat triangle's colour is not.
RASTER_LANES void ValuesAt(const TriangleSetup& t, int x, int y, float* out)
{
    float px = float(x) + 0.5f - t.originX, py = float(y) + 0.5f - t.originY;
    auto at = [&](int k) { out[k] = t.base[k] + t.stepY[k] * py + t.stepX[k] * px; };
    for (int k : {kZ, kInvW, kU, kV})
        at(k);
    if (!t.flat)
        for (int k : {kR, kG, kB, kA})
            at(k);
}

// The pixels x0..x1 of row y, all inside the triangle, one at a time: blended spans and
// textures whose sides are not powers of two (SpanLoops.inl finds the rows' runs).
template <bool Textured, bool Bilinear, bool Blend>
RASTER_LANES void ShadeSpan(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y, int x0, int x1,
                            const float* start)
{
    const float* step = t.stepX;
    const Texture* texture = s.texture;
    uint16_t* pixels = target.PixelRow(y);
    float* depth = target.DepthRow(y);
    const bool depthTest = s.depthTest, depthWrite = s.depthTest && s.depthWrite;
    const bool keyed = s.colourKeyed;
    const tColor key = s.colourKey;
    for (int x = x0; x <= x1; ++x) {
        float k = float(x - x0);
        float z = start[kZ] + k * step[kZ];
        if (depthTest && z > depth[x])
            continue;
        float wInv = 1.0f / (start[kInvW] + k * step[kInvW]);
        int r = t.flatR, g = t.flatG, b = t.flatB, alpha = t.flatA;
        if (!t.flat) {
            r = ClampByte((start[kR] + k * step[kR]) * wInv);
            g = ClampByte((start[kG] + k * step[kG]) * wInv);
            b = ClampByte((start[kB] + k * step[kB]) * wInv);
            alpha = ClampByte((start[kA] + k * step[kA]) * wInv);
        }
        if (!Blend)
            alpha = 255;
        if (Textured) {
            int u = texture->FixedX((start[kU] + k * step[kU]) * wInv);
            int v = texture->FixedY((start[kV] + k * step[kV]) * wInv);
            tColor texel = Bilinear ? texture->BilinearAt(u, v, true, keyed, key)
                                    : texture->NearestAt(u, v, true, keyed, key);
            if (keyed && texel < 0x80000000u)
                continue;
            r = MulByte(int((texel >> 16) & 0xFF), r);
            g = MulByte(int((texel >> 8) & 0xFF), g);
            b = MulByte(int(texel & 0xFF), b);
            alpha = MulByte(int(texel >> 24), alpha);
        }
        if (Blend) {
            if (alpha == 0)
                continue;  // wholly transparent: neither colour nor depth
            target.BlendPixel(x, y, Rgba{float(r), float(g), float(b), float(alpha)});
        } else {
            pixels[x] = Pack565(r, g, b);
        }
        if (depthWrite)
            depth[x] = z;
    }
}

namespace Baseline {
#include "SpanLoops.inl"
}  // namespace Baseline

// Every function of this copy is built for AVX2.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace Avx2 {
#define RASTER_SPAN_AVX2
#include "SpanLoops.inl"
#undef RASTER_SPAN_AVX2
}  // namespace Avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

typedef void (*ShadeRowsFunction)(const TriangleSetup&, const PixelState&, FrameBuffer&, int, int);

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

std::atomic<ShadeRowsFunction>& Shader()
{
    static std::atomic<ShadeRowsFunction> shader(HasAvx2() ? Avx2::ShadeRows : Baseline::ShadeRows);
    return shader;
}

}  // namespace

bool SetUpTriangle(const ScreenVertex& a, const ScreenVertex& bIn, const ScreenVertex& cIn, const PixelRect& clip,
                   const PixelState& state, const Rgba* flat, TriangleSetup& out)
{
    if (clip.Empty())
        return false;
    for (const ScreenVertex* v : {&a, &bIn, &cIn})
        if (!(std::fabs(v->x) < kLargestCoordinate) || !(std::fabs(v->y) < kLargestCoordinate))
            return false;  // also NaN
    int64_t ax = Snap(a.x), ay = Snap(a.y), bx = Snap(bIn.x), by = Snap(bIn.y), cx = Snap(cIn.x), cy = Snap(cIn.y);
    int64_t area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area == 0)
        return false;
    const ScreenVertex& b = area > 0 ? bIn : cIn;
    const ScreenVertex& c = area > 0 ? cIn : bIn;
    if (area < 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
        area = -area;
    }

    // The pixels whose centres lie within the corners' extent.
    int64_t lowX = std::min({ax, bx, cx}), highX = std::max({ax, bx, cx});
    int64_t lowY = std::min({ay, by, cy}), highY = std::max({ay, by, cy});
    out.minX = int(std::max<int64_t>(clip.left, -FloorDiv256(128 - lowX)));
    out.maxX = int(std::min<int64_t>(clip.right - 1, FloorDiv256(highX - 128)));
    out.minY = int(std::max<int64_t>(clip.top, -FloorDiv256(128 - lowY)));
    out.maxY = int(std::min<int64_t>(clip.bottom - 1, FloorDiv256(highY - 128)));
    if (out.minX > out.maxX || out.minY > out.maxY)
        return false;

    // Edge i runs from corner i + 1 to corner i + 2, the triangle on its positive side:
    // dx * (py - fromY) - dy * (px - fromX) at the pixel centre (256 x + 128, 256 y + 128).
    const int64_t fromX[3] = {bx, cx, ax}, fromY[3] = {by, cy, ay};
    const int64_t toX[3] = {cx, ax, bx}, toY[3] = {cy, ay, by};
    for (int i = 0; i < 3; ++i) {
        int64_t dx = toX[i] - fromX[i], dy = toY[i] - fromY[i];
        out.edgeA[i] = double(-256 * dy);
        out.edgeB[i] = double(256 * dx);
        out.edgeC[i] = double(dx * (128 - fromY[i]) - dy * (128 - fromX[i]) - (TopLeft(dx, dy) ? 0 : 1));
        out.edgeInvA[i] = dy != 0 ? 1.0 / out.edgeA[i] : 0.0;
        // The rows whose centres lie within the edge's extent.
        out.edgeFirstRow[i] = double(-FloorDiv256(128 - std::min(fromY[i], toY[i])));
        out.edgeLastRow[i] = double(FloorDiv256(std::max(fromY[i], toY[i]) - 128));
    }
    out.edgeA[3] = out.edgeB[3] = out.edgeC[3] = out.edgeInvA[3] = 0.0;
    out.edgeFirstRow[3] = 1.0;  // no rows
    out.edgeLastRow[3] = 0.0;

    // The values as planes over the snapped corners.
    double ubx = double(bx - ax) / kGrid, uby = double(by - ay) / kGrid;
    double ucx = double(cx - ax) / kGrid, ucy = double(cy - ay) / kGrid;
    double invArea = 1.0 / (ubx * ucy - uby * ucx);
    out.originX = float(double(ax) / kGrid);
    out.originY = float(double(ay) / kGrid);
    for (int k = 0; k < kValues; ++k) {
        if (flat && k >= kR && k <= kA) {
            out.base[k] = out.stepX[k] = out.stepY[k] = 0.0f;  // one colour: not interpolated
            continue;
        }
        double db = double(b.value[k]) - double(a.value[k]), dc = double(c.value[k]) - double(a.value[k]);
        out.base[k] = a.value[k];
        out.stepX[k] = float((db * ucy - dc * uby) * invArea);
        out.stepY[k] = float((dc * ubx - db * ucx) * invArea);
    }

    const Texture* texture = state.texture && state.texture->Width() > 0 ? state.texture : nullptr;
    out.textured = texture != nullptr;
    out.bilinear = false;
    if (texture) {
        // Minification when one pixel spans more than one texel on average.
        const ScreenVertex* corner[3] = {&a, &b, &c};
        float u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = corner[i]->value[kU] / corner[i]->value[kInvW];
            v[i] = corner[i]->value[kV] / corner[i]->value[kInvW];
        }
        float texelArea = std::fabs((u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0])) *
                          float(texture->Width()) * float(texture->Height());
        out.bilinear = texelArea > float(double(area) / (kGrid * kGrid)) ? state.bilinearMin : state.bilinearMag;
    }
    out.flat = flat != nullptr;
    if (flat) {
        out.flatR = ClampByte(flat->r);
        out.flatG = ClampByte(flat->g);
        out.flatB = ClampByte(flat->b);
        out.flatA = ClampByte(flat->a);
    }
    return true;
}

void ScanTriangle(const TriangleSetup& t, const PixelState& state, FrameBuffer& target, int rowBegin, int rowEnd)
{
    int y0 = std::max(t.minY, rowBegin), y1 = std::min(t.maxY, rowEnd - 1);
    if (y0 <= y1)
        Shader().load(std::memory_order_relaxed)(t, state, target, y0, y1);
}

bool UseLaneSet(LaneSet set)
{
    if (set == LaneSet::Avx2 && !HasAvx2())
        return false;
    Shader().store(set == LaneSet::Avx2 ? Avx2::ShadeRows : Baseline::ShadeRows);
    return true;
}

LaneSet CurrentLaneSet()
{
    return Shader().load() == Avx2::ShadeRows ? LaneSet::Avx2 : LaneSet::Baseline;
}

}  // namespace Raster
