// Four pixels at once: the compiler's vector types (SSE2 on x86-64) with the same arithmetic
// as the one-pixel code, lane by lane, so that both draw the same values.
#pragma once

#include <cstdint>
#include <cstring>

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

// ClampByte of each lane.
inline I4 ClampByte(F4 v)
{
    const F4 zero = {0.0f, 0.0f, 0.0f, 0.0f}, top = {255.0f, 255.0f, 255.0f, 255.0f};
    v = Select(zero < v, v, zero);
    v = Select(v < top, v, top);
    return __builtin_convertvector(v + 0.5f, I4);
}

// x / 255 for 0 <= x < 65535.
inline I4 DivBy255(I4 x) { return (x + 1 + (x >> 8)) >> 8; }

// Products of lanes that hold bytes, in one 16-bit multiply.
inline I4 MulBytes(I4 x, I4 y) { return (I4)((U16x8)x * (U16x8)y); }

// MulByte of each lane.
inline I4 MulByte(I4 x, I4 y) { return DivBy255(MulBytes(x, y) + 127); }

// Pack565 of each lane's bytes.
inline I4 Pack565(I4 r, I4 g, I4 b)
{
    I4 r5 = DivBy255((r << 5) - r + 127), g6 = DivBy255((g << 6) - g + 127), b5 = DivBy255((b << 5) - b + 127);
    return (r5 << 11) | (g6 << 5) | b5;
}

// LerpArgb of each lane (f in 0..256), in 16-bit halves.
inline U4 LerpArgb(U4 p, U4 q, U4 f)
{
    U16x8 f16 = (U16x8)(f | (f << 16));
    U16x8 g16 = 256 - f16;
    U16x8 rb = ((U16x8)(p & 0x00FF00FFu) * g16 + (U16x8)(q & 0x00FF00FFu) * f16 + 128) >> 8;
    U16x8 ag = ((U16x8)((p >> 8) & 0x00FF00FFu) * g16 + (U16x8)((q >> 8) & 0x00FF00FFu) * f16 + 128) >> 8;
    return (U4)rb | ((U4)ag << 8);
}

inline U4 Gather(const uint32_t* base, I4 index)
{
    return U4{base[index[0]], base[index[1]], base[index[2]], base[index[3]]};
}

}  // namespace Lanes
}  // namespace Raster
