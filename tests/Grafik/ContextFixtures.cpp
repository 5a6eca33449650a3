// Test support for the drawing context.
#include "Grafik/ContextFixtures.h"

namespace contexts {

using QV::Graphic::ImageData;

const std::vector<int>& AllDepths()
{
    static const std::vector<int> depths{1, 4, 8, 15, 16, 24, 32};
    return depths;
}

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

std::unique_ptr<ContextDescriptor> Make(int depth, int width, int height)
{
    auto cd = std::make_unique<ContextDescriptor>();
    cd->CreateData(width, height, ImageData::FormatFromDepth(depth));
    if (Palette* palette = cd->GetPalette()) {
        uint32_t n = palette->GetCount();
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t v = static_cast<uint8_t>(i * 255 / (n - 1));
            palette->SetColor(i, v, v, v);
        }
    }
    return cd;
}

uint32_t PatternValue(int depth, int x, int y)
{
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + 1) * 0x01030507u;
    v &= MaxStored(depth);
    return v ? v : 1;
}

void FillPattern(ContextDescriptor& cd)
{
    for (int y = 0; y < cd.GetHeight(); ++y)
        for (int x = 0; x < cd.GetWidth(); ++x)
            cd.PutDirectPixel(x, y, PatternValue(cd.GetDepth(), x, y));
}

std::vector<uint32_t> Snapshot(const ContextDescriptor& cd)
{
    std::vector<uint32_t> values;
    for (int y = 0; y < cd.GetHeight(); ++y)
        for (int x = 0; x < cd.GetWidth(); ++x)
            values.push_back(cd.GetDirectPixel(x, y));
    return values;
}

}  // namespace contexts
