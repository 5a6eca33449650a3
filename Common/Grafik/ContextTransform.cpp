// Drawing context rotated and zoomed copies: nearest-neighbour sampling in 16.16 fixed point,
// walking the destination inside its clip. Positions are kept in 64 bits so that extreme zooms
// cannot overflow; non-positive sizes and zooms draw nothing.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextRoutines.h"

#include <algorithm>
#include <cmath>

namespace QV::Graphic {

namespace {

constexpr double kStepLimit = 1099511627776.0;  // 2^40: far beyond any sampled position

int64_t TruncClamped(double v)
{
    if (!(v == v))
        return 0;
    if (v > kStepLimit)
        return static_cast<int64_t>(kStepLimit);
    if (v < -kStepLimit)
        return -static_cast<int64_t>(kStepLimit);
    return static_cast<int64_t>(v);
}

bool Positive(float v)
{
    return v > 0.0f && std::isfinite(v);
}

// The first source column and row a copy samples: where the source, and its mask when it has
// one, have memory behind them (0 but for views past their page's left or top edge). Samples
// before them draw nothing, as samples past the source do.
struct tSampleStart {
    int64_t left, top;
};

tSampleStart SampleStart(const ContextDescriptor& source, const ContextDescriptor* mask = nullptr)
{
    if (!mask)
        return {source.GetMemoryLeft(), source.GetMemoryTop()};
    return {std::max(source.GetMemoryLeft(), mask->GetMemoryLeft()),
            std::max(source.GetMemoryTop(), mask->GetMemoryTop())};
}

// Walks the destination rectangle of a rotated copy; visit(sx, sy, x, y) gets every destination
// pixel whose sample lies inside the source (and has memory behind it there and in the mask).
template <typename Visit>
void WalkRotated(const ContextDescriptor& source, const ContextDescriptor& target, int32_t cx, int32_t cy, float angle,
                 float zoomX, float zoomY, Visit visit, const ContextDescriptor* mask = nullptr)
{
    const tSampleStart start = SampleStart(source, mask);
    int32_t W = source.GetWidth(), H = source.GetHeight();
    if (!Positive(zoomX) || !Positive(zoomY) || W <= 0 || H <= 0 || !std::isfinite(angle))
        return;
    float theta = -angle * 3.1415925f / 180.0f;
    float s = std::sin(theta), c = std::cos(theta);
    int64_t M = TruncClamped(static_cast<double>(c) * 65536.0 / zoomX);
    int64_t L = TruncClamped(static_cast<double>(s) * 65536.0 / zoomX);
    int64_t U = -TruncClamped(static_cast<double>(s) * 65536.0 / zoomY);
    int64_t N = TruncClamped(static_cast<double>(c) * 65536.0 / zoomY);

    float theta2 = -angle * 0.0174532924f;
    float s2 = std::sin(theta2), c2 = std::cos(theta2);
    double hw = W / 2, hh = H / 2;
    double exf = std::ceil(std::fabs(hw * c2 * zoomX) + std::fabs(hh * s2 * zoomY));
    double eyf = std::ceil(std::fabs(hw * s2 * zoomX) + std::fabs(hh * c2 * zoomY));
    int64_t ex = exf < 1 ? 1 : (exf > 1e9 ? 1000000000 : static_cast<int64_t>(exf));
    int64_t ey = eyf < 1 ? 1 : (eyf > 1e9 ? 1000000000 : static_cast<int64_t>(eyf));

    int64_t x0 = std::max<int64_t>(cx - ex, target.GetClipLeft());
    int64_t y0 = std::max<int64_t>(cy - ey, target.GetClipTop());
    int64_t x1 = std::min<int64_t>(cx + ex, target.GetClipRight());
    int64_t y1 = std::min<int64_t>(cy + ey, target.GetClipBottom());
    if (x0 > x1 || y0 > y1)
        return;
    int64_t SX = TruncClamped(W / 2.0 * 65536.0) -
                 TruncClamped(static_cast<double>(L) * cy + static_cast<double>(M) * cx) + M * x0 + L * y0;
    int64_t SY = TruncClamped(H / 2.0 * 65536.0) -
                 TruncClamped(static_cast<double>(N) * cy + static_cast<double>(U) * cx) + U * x0 + N * y0;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t p = SX, q = SY;
        for (int64_t x = x0; x <= x1; ++x) {
            int64_t px = p >> 16, qy = q >> 16;
            if (px >= start.left && qy >= start.top && px < W && qy < H)
                visit(static_cast<int32_t>(px), static_cast<int32_t>(qy), static_cast<int32_t>(x),
                      static_cast<int32_t>(y));
            p += M;
            q += U;
        }
        SX += L;
        SY += N;
    }
}

// The destination rectangle of a zoomed copy of the area (sw, sh) at the source's top-left onto
// (dx, dy, dw, dh), cut to the destination's clip, with the 16.16 sampling start and steps.
struct tZoomWalk {
    int64_t x0, y0, x1, y1, p0, q0, stepX, stepY;
};

bool SetUpZoom(const ContextDescriptor& source, const ContextDescriptor& target, int32_t sw, int32_t sh, int32_t dx,
               int32_t dy, int32_t dw, int32_t dh, tZoomWalk* walk)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || source.GetWidth() <= 0 || source.GetHeight() <= 0)
        return false;
    tZoomWalk z;
    z.stepX = TruncClamped(65536.0 / static_cast<double>(static_cast<float>(dw) / static_cast<float>(sw)));
    z.stepY = TruncClamped(65536.0 / static_cast<double>(static_cast<float>(dh) / static_cast<float>(sh)));
    z.x0 = dx;
    z.y0 = dy;
    z.x1 = std::min<int64_t>(static_cast<int64_t>(dx) + dw - 1, target.GetClipRight());
    z.y1 = std::min<int64_t>(static_cast<int64_t>(dy) + dh - 1, target.GetClipBottom());
    // A start cut far off the destination lands far past the source: kept at 2^62, which
    // stays clear of overflow however far the walk goes on from there.
    auto skipped = [](int64_t cut, int64_t step) {
        constexpr int64_t kFar = int64_t(1) << 62;
        return step > 0 && cut > kFar / step ? kFar : cut * step;
    };
    z.p0 = 0;
    z.q0 = 0;
    if (z.x0 < target.GetClipLeft()) {
        z.p0 = skipped(target.GetClipLeft() - z.x0, z.stepX);
        z.x0 = target.GetClipLeft();
    }
    if (z.y0 < target.GetClipTop()) {
        z.q0 = skipped(target.GetClipTop() - z.y0, z.stepY);
        z.y0 = target.GetClipTop();
    }
    *walk = z;
    return z.x0 <= z.x1 && z.y0 <= z.y1;
}

// visit(sx, sy, x, y) for every destination pixel whose sample lies inside the source (and has
// memory behind it there and in the mask).
template <typename Visit>
void WalkZoomed(const ContextDescriptor& source, const ContextDescriptor& target, int32_t sw, int32_t sh, int32_t dx,
                int32_t dy, int32_t dw, int32_t dh, Visit visit, const ContextDescriptor* mask = nullptr)
{
    const tSampleStart start = SampleStart(source, mask);
    tZoomWalk z;
    if (!SetUpZoom(source, target, sw, sh, dx, dy, dw, dh, &z))
        return;
    int64_t W = source.GetWidth(), H = source.GetHeight();
    int64_t q = z.q0;
    for (int64_t y = z.y0; y <= z.y1; ++y, q += z.stepY) {
        int64_t qy = q >> 16;
        if (qy < start.top || qy >= H)
            continue;
        int64_t p = z.p0;
        for (int64_t x = z.x0; x <= z.x1; ++x, p += z.stepX) {
            int64_t px = p >> 16;
            if (px >= start.left && px < W)
                visit(static_cast<int32_t>(px), static_cast<int32_t>(qy), static_cast<int32_t>(x),
                      static_cast<int32_t>(y));
        }
    }
}

// One row of a zoomed copy: count destination pixels from p on, a sample every step, from a
// source row of W pixels.
template <int Bytes>
void ZoomRow(uint8_t* to, const uint8_t* from, int64_t p, int64_t step, int64_t count, int64_t W)
{
    int64_t k = 0;
#if defined(__SSE2__)
    // Twice the width: every source pixel twice, sixteen source bytes at a time. A block reads
    // its source pixels before writing any, so a row written over the row it samples goes
    // pixel by pixel.
    if (step == 0x8000 && (Bytes == 2 || Bytes == 4) &&
        detail::BytesApart(to, static_cast<size_t>(count * Bytes), from, static_cast<size_t>(W * Bytes))) {
        if ((p & 0xFFFF) && k < count) {
            std::memcpy(to, from + (p >> 16) * Bytes, Bytes);
            p += step;
            ++k;
        }
        // From here every sample is a whole source pixel: blocks while both rows last.
        constexpr int64_t lanes = 16 / Bytes;
        const int64_t first = p >> 16;
        const int64_t blocks = std::max<int64_t>(0, std::min((count - k) / (2 * lanes), (W - first) / lanes));
        const uint8_t* in = from + first * Bytes;
        uint8_t* out = to + k * Bytes;
        for (int64_t b = 0; b < blocks; ++b, in += 16, out += 32) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            __m128i low = Bytes == 2 ? _mm_unpacklo_epi16(v, v) : _mm_unpacklo_epi32(v, v);
            __m128i high = Bytes == 2 ? _mm_unpackhi_epi16(v, v) : _mm_unpackhi_epi32(v, v);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
        }
        k += blocks * 2 * lanes;
        p += blocks * 2 * lanes * step;
    }
#else
    (void)W;
#endif
    // A sample may share bytes with the pixel it goes to (views of one memory).
    for (; k < count; ++k, p += step)
        std::memmove(to + k * Bytes, from + (p >> 16) * Bytes, Bytes);
}

// The plain zoomed copy row by row: samples move forward only, so each row copies from the
// first sample on the source's memory up to the first column past the source's width. A row
// that samples the same source row as the one above it copies that one, unless the source
// could have changed in between.
template <int Bytes>
void ZoomRows(const ContextDescriptor& source, ContextDescriptor& target, const tZoomWalk& z)
{
    int64_t W = source.GetWidth(), H = source.GetHeight();
    const tSampleStart start = SampleStart(source);
    // The columns sampled inside the source: samples never move back.
    int64_t count = z.x1 - z.x0 + 1;
    if (z.p0 >= W * 65536)
        count = 0;
    else if (z.stepX > 0)
        count = std::min(count, (W * 65536 - z.p0 + z.stepX - 1) / z.stepX);
    // The samples before the source's memory.
    int64_t first = 0;
    if (z.p0 < start.left * 65536)
        first = z.stepX > 0 ? (start.left * 65536 - z.p0 + z.stepX - 1) / z.stepX : count;
    count -= std::min(first, count);
    if (count == 0)
        return;
    const int64_t p = z.p0 + first * z.stepX - start.left * 65536;
    bool reuse = detail::SeparateBuffers(source, target);
    const uint8_t* previous = nullptr;
    int64_t previousRow = -1;
    int64_t q = z.q0;
    for (int64_t y = z.y0; y <= z.y1; ++y, q += z.stepY) {
        int64_t qy = q >> 16;
        if (qy >= H)
            break;
        if (qy < start.top)
            continue;
        uint8_t* to = target.RowByte(static_cast<int32_t>(y), static_cast<ptrdiff_t>((z.x0 + first) * Bytes));
        if (reuse && qy == previousRow)
            std::memcpy(to, previous, static_cast<size_t>(count) * Bytes);
        else
            ZoomRow<Bytes>(to, source.RowByte(static_cast<int32_t>(qy), static_cast<ptrdiff_t>(start.left * Bytes)), p,
                           z.stepX, count, W - start.left);
        previous = to;
        previousRow = qy;
    }
}

// The common start of the transformed copies: the destination, the format step, a usable source.
ContextDescriptor* Prepare(ContextDescriptor& source, ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    if (!source.MatchFormat(target) || source.IsDisabled() || !source.GetData() || !target.GetData() ||
        target.GetBytesPerPixel() != source.GetBytesPerPixel())
        return nullptr;
    return &target;
}

uint8_t MaskByte(const ContextDescriptor* mask, int32_t x, int32_t y)
{
    return *mask->GetPixelAddress(x, y);
}

}  // namespace

void ContextDescriptor::CopyAreaRotated(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                                        ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.copyPixel)
        return;
    WalkRotated(*this, *target, cx, cy, angle, zoomX, zoomY, [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
        routines.copyPixel(target->GetPixelAddress(x, y), GetPixelAddress(sx, sy));
    });
}

void ContextDescriptor::CopyAreaRotatedKey(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, tColor key,
                                           ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.copyPixel)
        return;
    uint32_t k = MapColor(key);
    WalkRotated(*this, *target, cx, cy, angle, zoomX, zoomY, [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
        if (GetDirectPixel(sx, sy) != k)
            routines.copyPixel(target->GetPixelAddress(x, y), GetPixelAddress(sx, sy));
    });
}

void ContextDescriptor::CopyAreaRotatedAlpha(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                                             int32_t alpha, ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.blendPixel)
        return;
    WalkRotated(*this, *target, cx, cy, angle, zoomX, zoomY, [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
        routines.blendPixel(target->GetPixelAddress(x, y), GetPixelAddress(sx, sy), alpha);
    });
}

void ContextDescriptor::CopyAreaRotatedAlphaMask(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                                                 int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest)
{
    CopyAreaRotatedAlphaMaskTint(cx, cy, angle, zoomX, zoomY, alpha, 0xFFFFFFFFu, mask, dest);
}

void ContextDescriptor::CopyAreaRotatedAlphaMaskTint(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                                                     int32_t alpha, tColor tint, const ContextDescriptor* mask,
                                                     ContextDescriptor* dest)
{
    if (alpha == 0 || !mask || !mask->GetData())
        return;
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target)
        return;
    int32_t a = detail::ClampAlpha(alpha, 255);
    WalkRotated(
        *this, *target, cx, cy, angle, zoomX, zoomY,
        [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
            int32_t r = a * MaskByte(mask, sx, sy) / 255;
            if (r == 0)
                return;
            tColor colour = ModulateColor(GetPixel(sx, sy), tint);
            if (r >= 255)
                target->PutPixel(x, y, colour);
            else
                target->BlendPixel(x, y, colour, r);
        },
        mask);
}

void ContextDescriptor::CopyAreaRotatedAddKey(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, tColor key,
                                              ContextDescriptor* dest)
{
    CopyAreaRotatedAddKeyTint(cx, cy, angle, zoomX, zoomY, key, 0xFFFFFFFFu, dest);
}

void ContextDescriptor::CopyAreaRotatedAddKeyTint(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                                                  tColor key, tColor tint, ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target)
        return;
    uint32_t k = MapColor(key);
    WalkRotated(*this, *target, cx, cy, angle, zoomX, zoomY, [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
        if (GetDirectPixel(sx, sy) == k)
            return;
        tColor colour = ModulateColor(GetPixel(sx, sy), tint);
        target->PutPixel(x, y, detail::SaturatedSum(target->GetPixel(x, y), colour));
    });
}

void ContextDescriptor::CopyAreaZoom(int32_t, int32_t, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                                     int32_t dh, ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.copyPixel)
        return;
    tZoomWalk z;
    if (!SetUpZoom(*this, *target, sw, sh, dx, dy, dw, dh, &z))
        return;
    switch (GetBytesPerPixel()) {
    case 1: ZoomRows<1>(*this, *target, z); break;
    case 2: ZoomRows<2>(*this, *target, z); break;
    case 3: ZoomRows<3>(*this, *target, z); break;
    case 4: ZoomRows<4>(*this, *target, z); break;
    default: break;
    }
}

void ContextDescriptor::CopyAreaZoomKey(int32_t, int32_t, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                                        int32_t dh, tColor key, ContextDescriptor* dest)
{
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.copyRowKey)
        return;
    uint32_t k = MapColor(key);
    WalkZoomed(*this, *target, sw, sh, dx, dy, dw, dh, [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
        routines.copyRowKey(*this, sx, sy, 1, x, y, k, target);
    });
}

namespace detail {

namespace {

template <int Depth>
void CopyAreaZoomAlphaMaskN(ContextDescriptor& source, int32_t, int32_t, int32_t sw, int32_t sh, int32_t dx, int32_t dy,
                            int32_t dw, int32_t dh, int32_t alpha, const ContextDescriptor* mask,
                            ContextDescriptor* dest)
{
    constexpr int32_t bytes = Depth == 15 ? 2 : Depth / 8;
    ContextDescriptor& target = dest ? *dest : source;
    if (target.GetBytesPerPixel() != bytes)
        return;
    // Alpha runs from 0 to 32 here; more would carry into the neighbouring channel.
    uint32_t a = static_cast<uint32_t>(ClampAlpha(alpha, 32));
    WalkZoomed(
        source, target, sw, sh, dx, dy, dw, dh,
        [&](int32_t sx, int32_t sy, int32_t x, int32_t y) {
            uint32_t u = a * MaskByte(mask, sx, sy) / 255;
            if (!u)
                return;
            uint8_t* d = target.GetPixelAddress(x, y);
            uint32_t s = LoadPixel(source.GetPixelAddress(sx, sy), bytes), o = LoadPixel(d, bytes);
            auto mix = [u](uint32_t sc, uint32_t dc) { return (u * sc + (32 - u) * dc) / 32; };
            uint32_t v;
            if (Depth == 15) {
                v = mix((s >> 10) & 31, (o >> 10) & 31) << 10 | mix((s >> 5) & 31, (o >> 5) & 31) << 5 |
                    mix(s & 31, o & 31);
            } else {
                v = Depth == 32 ? (o & 0xFF000000u) : 0;
                for (int shift = 0; shift < 24; shift += 8)
                    v |= mix((s >> shift) & 0xFF, (o >> shift) & 0xFF) << shift;
            }
            StorePixel(d, bytes, v);
        },
        mask);
}

}  // namespace

void ZoomRoutinesFor(int32_t depth, tContextRoutines& table)
{
    switch (depth) {
    case 15: table.copyAreaZoomAlphaMask = CopyAreaZoomAlphaMaskN<15>; break;
    case 24: table.copyAreaZoomAlphaMask = CopyAreaZoomAlphaMaskN<24>; break;
    case 32: table.copyAreaZoomAlphaMask = CopyAreaZoomAlphaMaskN<32>; break;
    default: break;
    }
}

}  // namespace detail

void ContextDescriptor::CopyAreaZoomAlphaMask(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy,
                                              int32_t dw, int32_t dh, int32_t alpha, const ContextDescriptor* mask,
                                              ContextDescriptor* dest)
{
    if (!mask || !mask->GetData() || mask->GetDepth() != 8 || mask->GetWidth() != width || mask->GetHeight() != height)
        return;
    ContextDescriptor* target = Prepare(*this, dest);
    if (!target || !routines.copyAreaZoomAlphaMask)
        return;
    routines.copyAreaZoomAlphaMask(*this, sx, sy, sw, sh, dx, dy, dw, dh, alpha, mask, target);
}

}  // namespace QV::Graphic
