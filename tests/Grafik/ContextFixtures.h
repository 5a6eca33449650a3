// Test support for the drawing context: small contexts of every depth with known palettes,
// stored-value patterns and snapshots to compare with references worked out in the tests.
#pragma once

#include "Grafik/ContextDescriptor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace contexts {

using QV::Graphic::ContextDescriptor;

// Every depth a context supports.
const std::vector<int>& AllDepths();
// The largest stored value at a depth (1, 15, 255, 0x7FFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF).
uint32_t MaxStored(int depth);
// A w x h context of the depth; paletted depths get a grey ramp (entry i of n is i * 255 / (n - 1)).
std::unique_ptr<ContextDescriptor> Make(int depth, int width, int height);
// Stored values that differ from pixel to pixel and are never 0.
uint32_t PatternValue(int depth, int x, int y);
void FillPattern(ContextDescriptor& cd);
// All stored values, row by row.
std::vector<uint32_t> Snapshot(const ContextDescriptor& cd);
// Gives a context without a palette of its own the grey ramp of its depth (as Make does).
void GiveGreyPalette(ContextDescriptor& cd);

// The one-pixel blends on stored values at 15, 16, 24 and 32 bits, worked out channel by
// channel: s over d with weight a (0-255), the fourth byte of 32 bits staying d's and bit 15 of
// 15 bits coming out 0.
uint32_t BlendStored(int depth, uint32_t s, uint32_t d, uint32_t a);
// The masked blend with weight f: 5- and 6-bit channels widened to 8 bits, blended, narrowed;
// at 8 bits the bytes themselves (f 0 keeps d, 255 gives s).
uint32_t MaskBlendStored(int depth, uint32_t s, uint32_t d, uint32_t f);
inline uint32_t At(const std::vector<uint32_t>& snap, int width, int x, int y)
{
    return snap[y * width + x];
}

}  // namespace contexts
