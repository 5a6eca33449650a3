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


// Each family fills its own entries of the table for a depth.
void PixelRoutinesFor(int32_t depth, tContextRoutines& table);   // 1, 3, 4, 5, 6
void LineRoutinesFor(int32_t depth, tContextRoutines& table);    // 2, 11
void CopyRoutinesFor(int32_t depth, tContextRoutines& table);    // 12, 13
void AlphaRoutinesFor(int32_t depth, tContextRoutines& table);   // 7, 8, 10
void ZoomRoutinesFor(int32_t depth, tContextRoutines& table);    // 9
// The depth-independent alpha copy (entry 7 of every depth without its own).
void CopyAreaAlphaGeneric(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                          int32_t dy, int32_t alpha, ContextDescriptor* dest);

// Blends a span of pixels at 15, 16, 24 or 32 bits in place: d = blend of s over d with weight
// a (0-255), channel by channel as BlendStoredAt, several channels per machine word.
template <int Depth>
void BlendSpan(uint8_t* d, const uint8_t* s, int32_t count, uint32_t a)
{
    if (Depth == 15 || Depth == 16) {
        // Red, green and blue spread into 16-bit lanes of one 64-bit word.
        constexpr int redShift = Depth == 15 ? 10 : 11;
        constexpr uint64_t greenTop = Depth == 15 ? 31 : 63;
        auto spread = [](uint32_t v) -> uint64_t {
            return (v & 31) | ((v >> 5) & greenTop) << 16 | static_cast<uint64_t>((v >> redShift) & 31) << 32;
        };
        constexpr uint64_t mask = 0x000000FF00FF00FFull;
        for (int32_t i = 0; i < count; ++i) {
            uint32_t sv = LoadPixel(s + 2 * i, 2), dv = LoadPixel(d + 2 * i, 2);
            uint64_t v = spread(sv) * a + spread(dv) * (255 - a);
            v = (v + 0x0000000100010001ull + ((v >> 8) & mask)) >> 8;
            uint32_t r = static_cast<uint32_t>((v >> 32) & 31), g = static_cast<uint32_t>((v >> 16) & greenTop),
                     b = static_cast<uint32_t>(v & 31);
            StorePixel(d + 2 * i, 2, r << redShift | g << 5 | b);
        }
        return;
    }
    // At 24 and 32 bits every byte is a channel (the fourth byte of 32 keeps d's): eight at once.
    constexpr uint64_t M = 0x00FF00FF00FF00FFull;
    constexpr uint64_t one = 0x0001000100010001ull;
    uint64_t na = 255 - a;
    size_t bytes = static_cast<size_t>(count) * (Depth / 8), k = 0;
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
