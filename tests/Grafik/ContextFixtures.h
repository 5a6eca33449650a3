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
inline uint32_t At(const std::vector<uint32_t>& snap, int width, int x, int y)
{
    return snap[y * width + x];
}

}  // namespace contexts
