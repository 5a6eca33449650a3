// Triangle set-up and the row and span loops of the 3D rasteriser.
#include "ScanConvert.h"

#include "Lanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Raster {

namespace {

const double kGrid = 256.0;                // corners snap to 1/256 pixel
const double kLargestCoordinate = 1048576.0;  // pixels; the clipper keeps corners far inside this

int64_t Snap(float v) { return int64_t(std::floor(double(v) * kGrid + 0.5)); }

// Top-left fill rule for a triangle with positive area: pixels whose centre lies exactly on a
// top or left edge belong to it.
bool TopLeft(int64_t dx, int64_t dy) { return dy < 0 || (dy == 0 && dx > 0); }

int64_t FloorDiv256(int64_t n) { return n >= 0 ? n / 256 : -((-n + 255) / 256); }

// The run of row y that every edge lets in, within the extent; false when there is none. Where
// an edge crosses the row is estimated in floating point and made exact by the integer test.
RASTER_LANES bool RowRun(const TriangleSetup& t, int y, int& first, int& last)
{
    int lo = t.minX, hi = t.maxX;
    for (int i = 0; i < 3; ++i) {
        const int64_t a = t.edgeA[i], r = t.edgeB[i] * y + t.edgeC[i];
        if (a == 0) {
            if (r < 0)
                return false;
            continue;
        }
        double cross = -double(r) * t.edgeInvA[i];
        cross = cross < double(hi + 1) ? cross : double(hi + 1);
        cross = cross > double(lo - 1) ? cross : double(lo - 1);
        int x = int(cross);  // truncated: rounded up below or down above, and fixed next
        if (a > 0) {  // lets in the pixels right of it: the run's first
            x += double(x) < cross;
            if (a * x + r < 0)
                ++x;
            else if (a * (x - 1) + r >= 0)
                --x;
            lo = std::max(lo, x);
        } else {  // the run's last
            x -= double(x) > cross;
            if (a * x + r < 0)
                --x;
            else if (a * (x + 1) + r >= 0)
                ++x;
            hi = std::min(hi, x);
        }
        if (lo > hi)
            return false;
    }
    first = lo;
    last = hi;
    return true;
}

// The values at the centre of pixel (x, y).
RASTER_LANES void ValuesAt(const TriangleSetup& t, int x, int y, float* out)
{
    float px = float(x) + 0.5f - t.originX, py = float(y) + 0.5f - t.originY;
    for (int k = 0; k < kValues; ++k)
        out[k] = t.base[k] + t.stepY[k] * py + t.stepX[k] * px;
}

// The pixels x0..x1 of row y, all inside the triangle, one at a time: blended spans and
// textures whose sides are not powers of two.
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

template <bool Textured, bool Bilinear, bool Blend>
RASTER_LANES void ShadeRowsOneByOne(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    for (int y = y0; y <= y1; ++y) {
        int x0, x1;
        if (!RowRun(t, y, x0, x1))
            continue;
        float start[kValues];
        ValuesAt(t, x0, y, start);
        ShadeSpan<Textured, Bilinear, Blend>(t, s, target, y, x0, x1, start);
    }
}

// ShadeSpan's opaque loop eight pixels at a time, with the same arithmetic in each lane, over
// the rows y0..y1. What stays the same along a span is held in locals: stores to the rows could
// otherwise alias it.
template <bool Textured, bool Bilinear>
RASTER_LANES void ShadeRowsByEight(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    using namespace Lanes;
    const bool depthTest = s.depthTest, depthWrite = s.depthTest && s.depthWrite;
    const bool keyed = s.colourKeyed, flat = t.flat;
    const int width = target.Width();
    const I8 lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const TextureLanes sampler = Textured ? TextureLanes(*s.texture, keyed, s.colourKey) : TextureLanes();
    const I8 flatRed = I8{} + t.flatR, flatGreen = I8{} + t.flatG, flatBlue = I8{} + t.flatB;
    F8 by[kValues];
    for (int k = 0; k < kValues; ++k)
        by[k] = F8{} + t.stepX[k];
    for (int y = y0; y <= y1; ++y) {
        int x0, x1;
        if (!RowRun(t, y, x0, x1))
            continue;
        float start[kValues];
        ValuesAt(t, x0, y, start);
        F8 from[kValues];
        for (int k = 0; k < kValues; ++k)
            from[k] = F8{} + start[k];
        uint16_t* pixels = target.PixelRow(y);
        float* depth = target.DepthRow(y);
        for (int x = x0; x <= x1; x += kCount) {
            int count = std::min(kCount, x1 - x + 1);
            I8 pass = lane < count;
            F8 k = ToFloat(lane + (x - x0));
            F8 z = from[kZ] + k * by[kZ];
            F8 oldDepth = {};
            if (x + kCount <= width)
                std::memcpy(&oldDepth, depth + x, sizeof oldDepth);
            else
                for (int l = 0; l < count; ++l)
                    oldDepth[l] = depth[x + l];
            if (depthTest)
                pass &= ~(z > oldDepth);
            if (None(pass))
                continue;
            F8 wInv = 1.0f / (from[kInvW] + k * by[kInvW]);
            I8 r = flatRed, g = flatGreen, b = flatBlue;
            if (!flat) {
                r = ClampByte((from[kR] + k * by[kR]) * wInv);
                g = ClampByte((from[kG] + k * by[kG]) * wInv);
                b = ClampByte((from[kB] + k * by[kB]) * wInv);
            }
            I8 packed;
            if (Textured) {
                I8 u = sampler.FixedX((from[kU] + k * by[kU]) * wInv);
                I8 v = sampler.FixedY((from[kV] + k * by[kV]) * wInv);
                Texels texel = Bilinear ? sampler.BilinearAt(u, v) : sampler.NearestAt(u, v);
                if (keyed)
                    pass &= Alpha(texel) >= 128u;
                packed = ModulatePack565(texel, r, g, b);
            } else {
                packed = Pack565(r, g, b);
            }
            if (All(pass)) {
                Store16(pixels + x, packed);
                if (depthWrite)
                    std::memcpy(depth + x, &z, sizeof z);
                continue;
            }
            for (int l = 0; l < count; ++l)
                if (pass[l]) {
                    pixels[x + l] = uint16_t(packed[l]);
                    if (depthWrite)
                        depth[x + l] = z[l];
                }
        }
    }
}

// Opaque spans, most of a frame, take eight pixels at a time; the rest one by one.
RASTER_LANES void ShadeRows(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    const bool textured = t.textured, bilinear = t.bilinear;
    if (!s.blend && (!textured || s.texture->PowerOfTwo())) {
        if (!textured)
            ShadeRowsByEight<false, false>(t, s, target, y0, y1);
        else if (bilinear)
            ShadeRowsByEight<true, true>(t, s, target, y0, y1);
        else
            ShadeRowsByEight<true, false>(t, s, target, y0, y1);
    } else if (!textured) {
        ShadeRowsOneByOne<false, false, true>(t, s, target, y0, y1);
    } else if (bilinear) {
        s.blend ? ShadeRowsOneByOne<true, true, true>(t, s, target, y0, y1)
                : ShadeRowsOneByOne<true, true, false>(t, s, target, y0, y1);
    } else {
        s.blend ? ShadeRowsOneByOne<true, false, true>(t, s, target, y0, y1)
                : ShadeRowsOneByOne<true, false, false>(t, s, target, y0, y1);
    }
}

typedef void (*ShadeRowsFunction)(const TriangleSetup&, const PixelState&, FrameBuffer&, int, int);

void ShadeRowsBaseline(const TriangleSetup& t, const PixelState& s, FrameBuffer& target, int y0, int y1)
{
    ShadeRows(t, s, target, y0, y1);
}

__attribute__((target("avx2"))) void ShadeRowsAvx2(const TriangleSetup& t, const PixelState& s, FrameBuffer& target,
                                                   int y0, int y1)
{
    ShadeRows(t, s, target, y0, y1);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

std::atomic<ShadeRowsFunction>& Shader()
{
    static std::atomic<ShadeRowsFunction> shader(HasAvx2() ? ShadeRowsAvx2 : ShadeRowsBaseline);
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
        out.edgeA[i] = -256 * dy;
        out.edgeB[i] = 256 * dx;
        out.edgeC[i] = dx * (128 - fromY[i]) - dy * (128 - fromX[i]) - (TopLeft(dx, dy) ? 0 : 1);
        out.edgeInvA[i] = dy != 0 ? 1.0 / double(out.edgeA[i]) : 0.0;
    }

    // The values as planes over the snapped corners.
    double ubx = double(bx - ax) / kGrid, uby = double(by - ay) / kGrid;
    double ucx = double(cx - ax) / kGrid, ucy = double(cy - ay) / kGrid;
    double invArea = 1.0 / (ubx * ucy - uby * ucx);
    out.originX = float(double(ax) / kGrid);
    out.originY = float(double(ay) / kGrid);
    for (int k = 0; k < kValues; ++k) {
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
    Shader().store(set == LaneSet::Avx2 ? ShadeRowsAvx2 : ShadeRowsBaseline);
    return true;
}

LaneSet CurrentLaneSet() { return Shader().load() == ShadeRowsAvx2 ? LaneSet::Avx2 : LaneSet::Baseline; }

}  // namespace Raster
