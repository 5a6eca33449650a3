// Four pixels at once: the compiler's vector types (SSE2 on x86-64) with the same arithmetic
// as the one-pixel code, lane by lane, so that both draw the same values. A few steps the
// compiler would spell out slowly use SSE2's own instructions where it has them.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Raster {

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint32_t U4 __attribute__((vector_size(16)));
typedef uint16_t U16x8 __attribute__((vector_size(16)));

namespace Lanes {

inline I4 Select(I4 mask, I4 a, I4 b) { return (a & mask) | (b & ~mask); }
inline F4 Select(I4 mask, F4 a, F4 b) { return (F4)Select(mask, (I4)a, (I4)b); }

inline bool None(I4 mask)
{
    uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    return (half[0] | half[1]) == 0;
}

inline bool All(I4 mask)
{
    uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    return (half[0] & half[1]) == ~uint64_t(0);
}

inline F4 ToFloat(I4 v) { return __builtin_convertvector(v, F4); }

// max(v, bottom) and min(v, top); NaN gives the bound, as in the one-pixel code.
inline F4 AtLeast(F4 v, float bottom)
{
#if defined(__SSE2__)
    return (F4)_mm_max_ps((__m128)v, _mm_set1_ps(bottom));
#else
    F4 b = F4{} + bottom;
    return Select(b < v, v, b);
#endif
}

inline F4 AtMost(F4 v, float top)
{
#if defined(__SSE2__)
    return (F4)_mm_min_ps((__m128)v, _mm_set1_ps(top));
#else
    F4 t = F4{} + top;
    return Select(v < t, v, t);
#endif
}

// FloorToInt of each lane.
inline I4 FloorToInt(F4 f)
{
    const float limit = 1073741824.0f;
    f = AtMost(f, limit);  // NaN goes to the top
    f = AtLeast(f, -limit);
    I4 i = __builtin_convertvector(f, I4);
    return i + (ToFloat(i) > f);  // a true comparison is -1
}

// ClampByte of each lane.
inline I4 ClampByte(F4 v) { return __builtin_convertvector(AtMost(AtLeast(v, 0.0f), 255.0f) + 0.5f, I4); }

// Stores the low 16 bits of each lane to out[0..3].
inline void Store16(uint16_t* out, I4 v)
{
#if defined(__SSE2__)
    __m128i x = _mm_shufflelo_epi16((__m128i)v, 0x08);  // halves 0, 2 to the front
    x = _mm_shufflehi_epi16(x, 0x08);
    x = _mm_shuffle_epi32(x, 0x08);  // words 0 and 2: the four halves
    _mm_storel_epi64((__m128i*)out, x);
#else
    for (int l = 0; l < 4; ++l)
        out[l] = uint16_t(v[l]);
#endif
}

// x / 255 in each 16-bit half, for x < 65535.
inline U16x8 DivBy255(U16x8 x)
{
#if defined(__SSE2__)
    return (U16x8)_mm_srli_epi16(_mm_mulhi_epu16((__m128i)x, _mm_set1_epi16(short(0x8081))), 7);
#else
    return (x + 1 + (x >> 8)) >> 8;
#endif
}

// Four texels split into 16-bit halves: blue and red in rb, green and alpha in ag.
struct Texels {
    U16x8 rb, ag;
};

inline Texels Split(U4 c) { return Texels{(U16x8)(c & 0x00FF00FFu), (U16x8)((c >> 8) & 0x00FF00FFu)}; }

// Each texel's alpha.
inline U4 Alpha(const Texels& t) { return (U4)t.ag >> 16; }

// R5G6B5 pixels from bytes: red and blue in the two halves of each lane of rb, green in g.
inline I4 Pack565(U16x8 rb, U16x8 g)
{
    rb = DivBy255((rb << 5) - rb + 127);
    g = DivBy255((g << 6) - g + 127);
    U4 rb5 = (U4)rb, g6 = (U4)g;
    return (I4)(((rb5 >> 5) & 0xF800u) | (g6 << 5) | (rb5 & 0x1Fu));
}

// Pack565 of each lane's bytes.
inline I4 Pack565(I4 r, I4 g, I4 b) { return Pack565((U16x8)((r << 16) | b), (U16x8)g); }

// Pack565(MulByte(texel, colour)) of each lane: red and blue ride in the two halves of one
// 32-bit lane, so one 16-bit multiply serves two channels.
inline I4 ModulatePack565(const Texels& texel, I4 r, I4 g, I4 b)
{
    return Pack565(DivBy255(texel.rb * (U16x8)((r << 16) | b) + 127),
                   DivBy255((U16x8)((U4)texel.ag & 0xFFu) * (U16x8)g + 127));
}

// LerpArgb of each lane (f in 0..256, a weight in both halves of its lane).
inline Texels Lerp(const Texels& p, const Texels& q, U16x8 f)
{
    U16x8 g = 256 - f;
    return Texels{(p.rb * g + q.rb * f + 128) >> 8, (p.ag * g + q.ag * f + 128) >> 8};
}

inline U16x8 Weights(U4 f) { return (U16x8)(f | (f << 16)); }

inline U4 Gather(const uint32_t* base, I4 index)
{
    return U4{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

// The texel at each index and the one after it.
inline void GatherPairs(const uint32_t* base, I4 index, U4& first, U4& second)
{
    int32_t at[4];
    std::memcpy(at, &index, sizeof at);
    uint32_t pair[8];
    for (int l = 0; l < 4; ++l)
        std::memcpy(pair + 2 * l, base + at[l], 2 * sizeof(uint32_t));
    U4 low, high;
    std::memcpy(&low, pair, sizeof low);
    std::memcpy(&high, pair + 4, sizeof high);
    first = __builtin_shufflevector(low, high, 0, 2, 4, 6);
    second = __builtin_shufflevector(low, high, 1, 3, 5, 7);
}

}  // namespace Lanes
}  // namespace Raster
