// Hash-based value noise.
#include "Noise.h"

#include <cmath>

namespace AssetArt {

uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
{
    // Casting to unsigned makes negative coordinates wrap, and unsigned multiplication wraps
    // modulo 2^32 by definition. So the result depends only on the bit patterns and is the same on
    // every machine.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float HashUnit(int32_t x, int32_t y, uint32_t seed)
{
    // Keeps the top 24 bits and divides by 2^24, which a float represents exactly. The largest
    // result is (2^24 - 1) / 2^24, so 1 is never reached.
    return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

namespace {

// The % operator keeps the sign of v, so negative remainders are shifted up: Wrap(-1, 4) gives -1
// then 3. period must be positive.
int32_t Wrap(int32_t v, int32_t period)
{
    v %= period;
    return v < 0 ? v + period : v;
}

// Smoothstep: it maps 0 to 0 and 1 to 1 with zero slope at both ends, so neighbouring cells meet
// without a crease.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float TiledNoise(float x, float y, int32_t cell, int32_t period, uint32_t seed)
{
    const float fx = x / static_cast<float>(cell), fy = y / static_cast<float>(cell);
    // floor, not truncation, so negative coordinates fall into the cell below: x = -1 with cell 4
    // gives fx = -0.25 and ix = -1.
    const int32_t ix = static_cast<int32_t>(std::floor(fx)), iy = static_cast<int32_t>(std::floor(fy));
    const float tx = Smooth(fx - static_cast<float>(ix)), ty = Smooth(fy - static_cast<float>(iy));
    // Wrapping the lattice makes index period read the same corners as index 0. The noise
    // therefore repeats every cell * period pixels, for example 4 * 16 = 64.
    const int32_t x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    const int32_t y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    // A bilinear blend of the four corner values stays between their minimum and maximum, so the
    // result stays in [0, 1).
    const float top = HashUnit(x0, y0, seed) + (HashUnit(x1, y0, seed) - HashUnit(x0, y0, seed)) * tx;
    const float bottom = HashUnit(x0, y1, seed) + (HashUnit(x1, y1, seed) - HashUnit(x0, y1, seed)) * tx;
    return top + (bottom - top) * ty;
}

}  // namespace AssetArt
