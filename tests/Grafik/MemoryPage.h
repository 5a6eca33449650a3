// Test support: a drawing page over a vector, as a DIB section or a locked surface would give
// it, with guard bytes after the page, a settable palette and counted drawing brackets.
#pragma once

#include "Grafik/GFXPage.h"
#include "Grafik/Palette.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class MemoryPage : public QV::Graphic::GFXPage {
public:
    MemoryPage(int w, int h, uint8_t depth)
    {
        Create(nullptr, w, h, depth);
        memory.assign(static_cast<size_t>(pitch) * h + 16, 0xEE);
        std::fill(memory.begin(), memory.begin() + static_cast<ptrdiff_t>(pitch) * h, 0);
        pixels = memory.data();
    }
    std::vector<uint8_t> memory;
    Palette palette;
    int begins = 0;
    int ends = 0;

    void GetPalette(Palette* target) override { *target = palette; }
    void BeginDraw() override { ++begins; }
    void EndDraw() override { ++ends; }

    // Bytes past the page stay 0xEE.
    bool GuardIntact() const
    {
        for (size_t i = static_cast<size_t>(pitch) * height; i < memory.size(); ++i)
            if (memory[i] != 0xEE)
                return false;
        return true;
    }
    std::set<std::pair<int, int>> Set()
    {
        std::set<std::pair<int, int>> points;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (GetPixelAbs(x, y))
                    points.insert({x, y});
        return points;
    }
    uint32_t GetPixelAbs(int x, int y)
    {
        int ox = originX, oy = originY;
        originX = originY = 0;
        uint32_t v = GetPixel(x, y);
        originX = ox;
        originY = oy;
        return v;
    }
};
