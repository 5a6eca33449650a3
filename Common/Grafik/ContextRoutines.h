// Internal to the drawing context: stored-pixel loads and stores by byte count, channel blends,
// and the functions that fill each family's entries of the per-depth routine table.
#pragma once

#include "Grafik/ContextDescriptor.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QV::Graphic::detail {

inline uint32_t LoadPixel(const uint8_t* p, int32_t bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: return static_cast<uint32_t>(p[0] | p[1] << 8);
    case 3: return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: return 0;
    }
}

inline void StorePixel(uint8_t* p, int32_t bytes, uint32_t v)
{
    switch (bytes) {
    case 4: std::memcpy(p, &v, 4); break;
    case 3: p[2] = static_cast<uint8_t>(v >> 16); [[fallthrough]];
    case 2: p[1] = static_cast<uint8_t>(v >> 8); [[fallthrough]];
    case 1: p[0] = static_cast<uint8_t>(v); break;
    default: break;
    }
}

// (a * s + (255 - a) * d) / 255 for one channel.
inline uint32_t Mix255(uint32_t s, uint32_t d, uint32_t a)
{
    return (a * s + (255 - a) * d) / 255;
}

inline int32_t ClampAlpha(int32_t alpha, int32_t top)
{
    return alpha < 0 ? 0 : (alpha > top ? top : alpha);
}

// Per-byte saturated sum of two colours (the additive copies).
inline uint32_t SaturatedSum(uint32_t s, uint32_t d)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t v = ((s >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        result |= (v > 255 ? 255 : v) << shift;
    }
    return result;
}

// v / 255 for 0 <= v <= 255 * 255, without a division.
inline uint32_t Div255(uint32_t v)
{
    return (v + 1 + (v >> 8)) >> 8;
}

// (a * s + (255 - a) * d) / 255 on every channel of two stored values at a depth (15, 16, 24,
// 32; the fourth byte of 32 keeps d's); alpha already within 0-255.
template <int Depth>
inline uint32_t BlendStoredAt(uint32_t s, uint32_t d, uint32_t a)
{
    uint32_t na = 255 - a;
    if (Depth == 15 || Depth == 16) {
        constexpr int redShift = Depth == 15 ? 10 : 11;
        constexpr uint32_t greenTop = Depth == 15 ? 31 : 63;
        uint32_t r = Div255(((s >> redShift) & 31) * a + ((d >> redShift) & 31) * na);
        uint32_t g = Div255(((s >> 5) & greenTop) * a + ((d >> 5) & greenTop) * na);
        uint32_t b = Div255((s & 31) * a + (d & 31) * na);
        return r << redShift | g << 5 | b;
    }
    // Red and blue side by side in 16-bit lanes: each lane stays below 65536.
    uint32_t rb = (s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na;
    rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = Div255(((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na);
    return (Depth == 32 ? (d & 0xFF000000u) : 0) | rb | g << 8;
}

// Blocks of sixteen (or block) bytes at a time give what pixel after pixel gives unless the
// destination starts less than a block after the source (a copy moving right within one
// row); there the plain loops keep their order.
inline bool BlocksKeepOrder(const uint8_t* d, const uint8_t* s, uintptr_t block = 16)
{
    uintptr_t from = reinterpret_cast<uintptr_t>(s), to = reinterpret_cast<uintptr_t>(d);
    return !(to > from && to - from < block);
}

// True when the bytes [a, a + aBytes) and [b, b + bBytes) share none.
inline bool BytesApart(const uint8_t* a, size_t aBytes, const uint8_t* b, size_t bBytes)
{
    uintptr_t aStart = reinterpret_cast<uintptr_t>(a), bStart = reinterpret_cast<uintptr_t>(b);
    return aStart + aBytes <= bStart || bStart + bBytes <= aStart;
}

// True when the two contexts' pixel buffers share no byte.
inline bool SeparateBuffers(const ContextDescriptor& a, const ContextDescriptor& b)
{
    return BytesApart(a.GetData(), static_cast<size_t>(a.GetPitch()) * static_cast<size_t>(a.GetHeight()), b.GetData(),
                      static_cast<size_t>(b.GetPitch()) * static_cast<size_t>(b.GetHeight()));
}

// Thirty-two-byte forms of the constant-alpha blends for processors with AVX2, chosen when
// the program runs (ContextWideBlend.cpp); each returns how far it got, in whole blocks.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QV_WIDE_BLENDS 1
bool WideBlendsAvailable();
size_t BlendBytesWide(uint8_t* d, const uint8_t* s, size_t bytes, uint32_t a, bool keepFourth);
int32_t BlendPixels16Wide(int32_t depth, uint8_t* d, const uint8_t* s, int32_t count, uint32_t a);
#else
#define QV_WIDE_BLENDS 0
#endif

#if defined(__SSE2__)
// Eight 16-bit lanes at a time, exactly as the plain forms: x / 255 is the high half of
// x * 0x8081 shifted by 7 for every x below 65535.
inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store16(uint8_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline __m128i Div255Lanes(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// (a * s + na * d) / 255 in every lane.
inline __m128i MixLanes(__m128i s, __m128i d, __m128i a, __m128i na)
{
    return Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)));
}

// Eight 15- or 16-bit pixels: s over d channel by channel with the lanes' weights, as
// BlendStoredAt (bit 15 of a 15-bit pixel comes out 0).
template <int Depth>
inline __m128i BlendPixels16(__m128i s, __m128i d, __m128i a, __m128i na)
{
    constexpr int redShift = Depth == 15 ? 10 : 11;
    const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(Depth == 15 ? 31 : 63);
    __m128i b = MixLanes(_mm_and_si128(s, five), _mm_and_si128(d, five), a, na);
    __m128i g = MixLanes(_mm_and_si128(_mm_srli_epi16(s, 5), green), _mm_and_si128(_mm_srli_epi16(d, 5), green), a, na);
    __m128i r = MixLanes(_mm_and_si128(_mm_srli_epi16(s, redShift), five),
                         _mm_and_si128(_mm_srli_epi16(d, redShift), five), a, na);
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, redShift), _mm_slli_epi16(g, 5)), b);
}

// Sixteen bytes, each a channel: the even bytes with the weights aEven/naEven, the odd ones
// with aOdd/naOdd (per 16-bit lane).
inline __m128i BlendBytes(__m128i s, __m128i d, __m128i aEven, __m128i naEven, __m128i aOdd, __m128i naOdd)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    __m128i even = MixLanes(_mm_and_si128(s, low), _mm_and_si128(d, low), aEven, naEven);
    __m128i odd = MixLanes(_mm_srli_epi16(s, 8), _mm_srli_epi16(d, 8), aOdd, naOdd);
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// The weights of four 32-bit pixels whose fourth byte keeps the destination's: the odd byte
// of every second lane (the fourth byte) gets weight 0 against 255.
inline void FourthByteKept(__m128i& aOdd, __m128i& naOdd)
{
    const __m128i colourLanes = _mm_set1_epi32(0x0000FFFF);
    aOdd = _mm_and_si128(aOdd, colourLanes);
    naOdd = _mm_sub_epi16(_mm_set1_epi16(255), aOdd);
}

// Lanes chosen by a mask: where it is set from yes, elsewhere from no.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
#endif

// Each family fills its own entries of the table for a depth.
void PixelRoutinesFor(int32_t depth, tContextRoutines& table);  // 1, 3, 4, 5, 6
void LineRoutinesFor(int32_t depth, tContextRoutines& table);   // 2, 11
void CopyRoutinesFor(int32_t depth, tContextRoutines& table);   // 12, 13
void AlphaRoutinesFor(int32_t depth, tContextRoutines& table);  // 7, 8, 10
void ZoomRoutinesFor(int32_t depth, tContextRoutines& table);   // 9
// The depth-independent alpha copy (entry 7 of every depth without its own).
void CopyAreaAlphaGeneric(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                          int32_t alpha, ContextDescriptor* dest);

// Blends a span of pixels at 15, 16, 24 or 32 bits in place: d = blend of s over d with weight
// a (0-255), channel by channel as BlendStoredAt, several channels per machine word.
template <int Depth>
void BlendSpan(uint8_t* d, const uint8_t* s, int32_t count, uint32_t a)
{
    if (Depth == 15 || Depth == 16) {
        int32_t i = 0;
#if QV_WIDE_BLENDS
        if (BlocksKeepOrder(d, s, 32) && WideBlendsAvailable())
            i = BlendPixels16Wide(Depth, d, s, count, a);
#endif
#if defined(__SSE2__)
        if (BlocksKeepOrder(d, s)) {
            __m128i weight = _mm_set1_epi16(static_cast<short>(a)), rest = _mm_set1_epi16(static_cast<short>(255 - a));
            for (; i + 8 <= count; i += 8)
                Store16(d + 2 * i, BlendPixels16<Depth>(Load16(s + 2 * i), Load16(d + 2 * i), weight, rest));
        }
#endif
        // Red, green and blue spread into 16-bit lanes of one 64-bit word.
        constexpr int redShift = Depth == 15 ? 10 : 11;
        constexpr uint64_t greenTop = Depth == 15 ? 31 : 63;
        auto spread = [](uint32_t v) -> uint64_t {
            return (v & 31) | ((v >> 5) & greenTop) << 16 | static_cast<uint64_t>((v >> redShift) & 31) << 32;
        };
        constexpr uint64_t mask = 0x000000FF00FF00FFull;
        for (; i < count; ++i) {
            uint32_t sv = LoadPixel(s + 2 * i, 2), dv = LoadPixel(d + 2 * i, 2);
            uint64_t v = spread(sv) * a + spread(dv) * (255 - a);
            v = (v + 0x0000000100010001ull + ((v >> 8) & mask)) >> 8;
            uint32_t r = static_cast<uint32_t>((v >> 32) & 31), g = static_cast<uint32_t>((v >> 16) & greenTop),
                     b = static_cast<uint32_t>(v & 31);
            StorePixel(d + 2 * i, 2, r << redShift | g << 5 | b);
        }
        return;
    }
    // At 24 and 32 bits every byte is a channel (the fourth byte of 32 keeps d's): eight at once,
    // unless the destination starts less than eight bytes after the source (a copy moving
    // right by a pixel or two): each pixel then reads the one just written, as blendPixel does.
    constexpr int32_t pixelBytes = Depth / 8;
    if (!BlocksKeepOrder(d, s, 8)) {
        for (int32_t i = 0; i < count; ++i)
            StorePixel(d + i * pixelBytes, pixelBytes,
                       BlendStoredAt<Depth>(LoadPixel(s + i * pixelBytes, pixelBytes),
                                            LoadPixel(d + i * pixelBytes, pixelBytes), a));
        return;
    }
    constexpr uint64_t M = 0x00FF00FF00FF00FFull;
    constexpr uint64_t one = 0x0001000100010001ull;
    uint64_t na = 255 - a;
    size_t bytes = static_cast<size_t>(count) * pixelBytes, k = 0;
#if QV_WIDE_BLENDS
    if (BlocksKeepOrder(d, s, 32) && WideBlendsAvailable())
        k = BlendBytesWide(d, s, bytes, a, Depth == 32);
#endif
#if defined(__SSE2__)
    if (BlocksKeepOrder(d, s)) {
        __m128i aEven = _mm_set1_epi16(static_cast<short>(a)), naEven = _mm_set1_epi16(static_cast<short>(na));
        __m128i aOdd = aEven, naOdd = naEven;
        if (Depth == 32)
            FourthByteKept(aOdd, naOdd);
        for (; k + 16 <= bytes; k += 16)
            Store16(d + k, BlendBytes(Load16(s + k), Load16(d + k), aEven, naEven, aOdd, naOdd));
    }
#endif
    for (; k + 8 <= bytes; k += 8) {
        uint64_t S, D;
        std::memcpy(&S, s + k, 8);
        std::memcpy(&D, d + k, 8);
        uint64_t lo = (S & M) * a + (D & M) * na;
        uint64_t hi = ((S >> 8) & M) * a + ((D >> 8) & M) * na;
        lo = ((lo + one + ((lo >> 8) & M)) >> 8) & M;
        hi = ((hi + one + ((hi >> 8) & M)) >> 8) & M;
        uint64_t R = lo | hi << 8;
        if (Depth == 32)
            R = (R & 0x00FFFFFF00FFFFFFull) | (D & 0xFF000000FF000000ull);
        std::memcpy(d + k, &R, 8);
    }
    for (; k < bytes; ++k) {
        if (Depth == 32 && (k & 3) == 3)
            continue;
        d[k] = static_cast<uint8_t>(Div255(s[k] * a + d[k] * static_cast<uint32_t>(na)));
    }
}

}  // namespace QV::Graphic::detail
