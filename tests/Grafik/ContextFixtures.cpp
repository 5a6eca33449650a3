// Test support for the drawing context.
#include "Grafik/ContextFixtures.h"

#include <array>

namespace contexts {

using QV::Graphic::ImageData;

const std::vector<int>& AllDepths()
{
    // Built on the first call and kept; the tests loop over the depths in this order.
    static const std::vector<int> depths{1, 4, 8, 15, 16, 24, 32};
    return depths;
}

// Any depth not listed, 32 included, gets the full 32-bit range.
uint32_t MaxStored(int depth)
{
    switch (depth) {
    case 1: return 1;
    case 4: return 15;
    case 8: return 255;
    case 15: return 0x7FFF;
    case 16: return 0xFFFF;
    case 24: return 0xFFFFFF;
    default: return 0xFFFFFFFF;
    }
}

namespace {

void FillGreyRamp(Palette& palette)
{
    uint32_t n = palette.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        // Entry i of n gets i * 255 / (n - 1): with 16 entries, entry 1 is 17 and entry 15 is 255.
        uint8_t v = static_cast<uint8_t>(i * 255 / (n - 1));
        palette.SetColor(i, v, v, v);
    }
}

uint32_t Mix255(uint32_t s, uint32_t d, uint32_t a)
{
    // Weight 255 gives s and 0 gives d; in between, the quotient is truncated.
    return (a * s + (255 - a) * d) / 255;
}

struct Channel {
    int shift, bits;
};

std::array<Channel, 3> ChannelsOf(int depth)
{
    // Shift and width of red, green and blue: 15 is 5-5-5, 16 is 5-6-5, and anything else is 8
    // bits each.
    switch (depth) {
    case 15: return {{{10, 5}, {5, 5}, {0, 5}}};
    case 16: return {{{11, 5}, {5, 6}, {0, 5}}};
    default: return {{{16, 8}, {8, 8}, {0, 8}}};
    }
}

}  // namespace

std::unique_ptr<ContextDescriptor> Make(int depth, int width, int height)
{
    auto cd = std::make_unique<ContextDescriptor>();
    cd->CreateData(width, height, ImageData::FormatFromDepth(depth));
    // When the new context has a palette, it gets the grey ramp.
    if (Palette* palette = cd->GetPalette())
        FillGreyRamp(*palette);
    return cd;
}

void GiveGreyPalette(ContextDescriptor& cd)
{
    // One ramp per depth, made once: contexts take a copy.
    static const std::vector<std::unique_ptr<Palette>> ramps = [] {
        std::vector<std::unique_ptr<Palette>> made;
        for (uint32_t entries : {2u, 16u, 256u}) {
            made.push_back(std::make_unique<Palette>());
            made.back()->Create(entries);
            FillGreyRamp(*made.back());
        }
        return made;
    }();
    // Depths other than 1, 4 and 8 are left without a palette.
    switch (cd.GetDepth()) {
    case 1: cd.SetPalette(ramps[0].get()); break;
    case 4: cd.SetPalette(ramps[1].get()); break;
    case 8: cd.SetPalette(ramps[2].get()); break;
    default: break;
    }
}

uint32_t BlendStored(int depth, uint32_t s, uint32_t d, uint32_t a)
{
    // At 32 bits the top byte comes from d unblended; other depths start from 0, so bit 15 at 15
    // bits ends 0.
    uint32_t out = depth == 32 ? d & 0xFF000000u : 0;
    for (Channel c : ChannelsOf(depth)) {
        uint32_t top = (1u << c.bits) - 1;
        out |= Mix255((s >> c.shift) & top, (d >> c.shift) & top, a) << c.shift;
    }
    return out;
}

uint32_t MaskBlendStored(int depth, uint32_t s, uint32_t d, uint32_t f)
{
    if (depth == 8)
        return f == 0 ? d : (f >= 255 ? s : Mix255(s, d, f));
    if (depth == 24 || depth == 32)
        return BlendStored(depth, s, d, f);
    uint32_t out = 0;
    for (Channel c : ChannelsOf(depth)) {
        uint32_t top = (1u << c.bits) - 1;
        // Each channel is widened to 0 to 255, blended, then narrowed by dropping low bits: a
        // 5-bit 31 widens to 255, and 255 narrows back to 31.
        uint32_t v = Mix255(((s >> c.shift) & top) * 255 / top, ((d >> c.shift) & top) * 255 / top, f);
        out |= (v >> (8 - c.bits)) << c.shift;
    }
    return out;
}

uint32_t PatternValue(int depth, int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + 1) * 0x01030507u;
    v &= MaxStored(depth);
    // A value masked to 0 becomes 1, so no pattern pixel is ever 0.
    return v ? v : 1;
}

void FillPattern(ContextDescriptor& cd)
{
    for (int y = 0; y < cd.GetHeight(); ++y)
        for (int x = 0; x < cd.GetWidth(); ++x)
            cd.PutDirectPixel(x, y, PatternValue(cd.GetDepth(), x, y));
}

// Row by row, so At(snap, width, x, y) indexes it.
std::vector<uint32_t> Snapshot(const ContextDescriptor& cd)
{
    std::vector<uint32_t> values;
    for (int y = 0; y < cd.GetHeight(); ++y)
        for (int x = 0; x < cd.GetWidth(); ++x)
            values.push_back(cd.GetDirectPixel(x, y));
    return values;
}

}  // namespace contexts
