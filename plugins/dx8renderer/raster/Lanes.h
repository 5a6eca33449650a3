// Eight pixels at once: the compiler's vector types with the same arithmetic as the one-pixel
// code, lane by lane, so that both draw the same values. Nothing here names one processor's
// instructions: the span loops that use these are built twice, for AVX2 (eight lanes in one
// register) and for plain x86-64 (each step in two SSE2 halves), and draw the same pixels.
// Every helper is inlined into the loop that uses it, and so built for that loop's processor.
#pragma once

#include <cstdint>
#include <cstring>

#define RASTER_LANES inline __attribute__((always_inline))

namespace Raster {

typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));
typedef uint16_t W16 __attribute__((vector_size(32)));  // sixteen 16-bit halves
typedef uint16_t P8 __attribute__((vector_size(16)));   // eight 16-bit pixels

namespace Lanes {

const int kCount = 8;

RASTER_LANES I8 Select(I8 mask, I8 a, I8 b) { return (a & mask) | (b & ~mask); }
RASTER_LANES F8 Select(I8 mask, F8 a, F8 b) { return (F8)Select(mask, (I8)a, (I8)b); }

RASTER_LANES bool None(I8 mask)
{
    uint64_t part[4];
    std::memcpy(part, &mask, sizeof part);
    return (part[0] | part[1] | part[2] | part[3]) == 0;
}

RASTER_LANES bool All(I8 mask)
{
    uint64_t part[4];
    std::memcpy(part, &mask, sizeof part);
    return (part[0] & part[1] & part[2] & part[3]) == ~uint64_t(0);
}

RASTER_LANES F8 ToFloat(I8 v) { return __builtin_convertvector(v, F8); }

// max(v, bottom) and min(v, top); NaN gives the bound, as in the one-pixel code.
RASTER_LANES F8 AtLeast(F8 v, float bottom)
{
    F8 b = F8{} + bottom;
    return Select(v > b, v, b);
}

RASTER_LANES F8 AtMost(F8 v, float top)
{
    F8 t = F8{} + top;
    return Select(v < t, v, t);
}

// FloorToInt of each lane.
RASTER_LANES I8 FloorToInt(F8 f)
{
    const float limit = 1073741824.0f;
    f = AtMost(f, limit);  // NaN goes to the top
    f = AtLeast(f, -limit);
    I8 i = __builtin_convertvector(f, I8);
    return i + (ToFloat(i) > f);  // a true comparison is -1
}

// ClampByte of each lane.
RASTER_LANES I8 ClampByte(F8 v) { return __builtin_convertvector(AtMost(AtLeast(v, 0.0f), 255.0f) + 0.5f, I8); }

// Stores the low 16 bits of each lane to out[0..7].
RASTER_LANES void Store16(uint16_t* out, I8 v)
{
    P8 pixels = __builtin_convertvector(v, P8);
    std::memcpy(out, &pixels, sizeof pixels);
}

// x / 255 in each 16-bit half, for x < 65535.
RASTER_LANES W16 DivBy255(W16 x) { return (x + 1 + (x >> 8)) >> 8; }

// Eight texels split into 16-bit halves: blue and red in rb, green and alpha in ag.
struct Texels {
    W16 rb, ag;
};

RASTER_LANES Texels Split(U8 c) { return Texels{(W16)(c & 0x00FF00FFu), (W16)((c >> 8) & 0x00FF00FFu)}; }

// Each texel's alpha.
RASTER_LANES U8 Alpha(const Texels& t) { return (U8)t.ag >> 16; }

// R5G6B5 pixels from bytes: red and blue in the two halves of each lane of rb, green in g.
RASTER_LANES I8 Pack565(W16 rb, W16 g)
{
    rb = DivBy255((rb << 5) - rb + 127);
    g = DivBy255((g << 6) - g + 127);
    U8 rb5 = (U8)rb, g6 = (U8)g;
    return (I8)(((rb5 >> 5) & 0xF800u) | (g6 << 5) | (rb5 & 0x1Fu));
}

// Pack565 of each lane's bytes.
RASTER_LANES I8 Pack565(I8 r, I8 g, I8 b) { return Pack565((W16)((r << 16) | b), (W16)g); }

// Pack565(MulByte(texel, colour)) of each lane: red and blue ride in the two halves of one
// 32-bit lane, so one 16-bit multiply serves two channels.
RASTER_LANES I8 ModulatePack565(const Texels& texel, I8 r, I8 g, I8 b)
{
    return Pack565(DivBy255(texel.rb * (W16)((r << 16) | b) + 127),
                   DivBy255((W16)((U8)texel.ag & 0xFFu) * (W16)g + 127));
}

// LerpArgb of each lane (f in 0..256, a weight in both halves of its lane).
RASTER_LANES Texels Lerp(const Texels& p, const Texels& q, W16 f)
{
    W16 g = 256 - f;
    return Texels{(p.rb * g + q.rb * f + 128) >> 8, (p.ag * g + q.ag * f + 128) >> 8};
}

RASTER_LANES W16 Weights(U8 f) { return (W16)(f | (f << 16)); }

RASTER_LANES U8 Gather(const uint32_t* base, I8 index)
{
    int32_t at[kCount];
    std::memcpy(at, &index, sizeof at);
    return U8{base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]], base[at[6]], base[at[7]]};
}

// The texel at each index and the one after it.
RASTER_LANES void GatherPairs(const uint32_t* base, I8 index, U8& first, U8& second)
{
    int32_t at[kCount];
    std::memcpy(at, &index, sizeof at);
    uint32_t pair[2 * kCount];
    for (int l = 0; l < kCount; ++l)
        std::memcpy(pair + 2 * l, base + at[l], 2 * sizeof(uint32_t));
    U8 low, high;
    std::memcpy(&low, pair, sizeof low);
    std::memcpy(&high, pair + kCount, sizeof high);
    first = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
    second = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
}

}  // namespace Lanes
}  // namespace Raster
