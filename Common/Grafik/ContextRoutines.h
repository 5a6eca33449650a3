// Internal to the drawing context: stored-pixel loads and stores by byte count, channel blends,
// and the functions that fill each family's entries of the per-depth routine table.
#pragma once

#include "Grafik/ContextDescriptor.h"

#include <cstring>

namespace QV::Graphic::detail {

inline uint32_t LoadPixel(const uint8_t* p, int32_t bytes)
{
    switch (bytes) {
    case 1: return p[0];
    case 2: return static_cast<uint32_t>(p[0] | p[1] << 8);
    case 3: return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    case 4: { uint32_t v; std::memcpy(&v, p, 4); return v; }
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

// Blend of two stored values at a depth (15, 16, 24, 32; the fourth byte of 32 keeps d's).
uint32_t BlendStored(int32_t depth, uint32_t s, uint32_t d, int32_t alpha);

// Each family fills its own entries of the table for a depth.
void PixelRoutinesFor(int32_t depth, tContextRoutines& table);   // 1, 3, 4, 5, 6
void LineRoutinesFor(int32_t depth, tContextRoutines& table);    // 2, 11
void CopyRoutinesFor(int32_t depth, tContextRoutines& table);    // 12, 13
void AlphaRoutinesFor(int32_t depth, tContextRoutines& table);   // 7, 8, 10
void ZoomRoutinesFor(int32_t depth, tContextRoutines& table);    // 9
// The depth-independent alpha copy (entry 7 of every depth without its own).
void CopyAreaAlphaGeneric(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                          int32_t dy, int32_t alpha, ContextDescriptor* dest);

}  // namespace QV::Graphic::detail
