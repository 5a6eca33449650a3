// Helpers for the rasteriser tests: tiny frame buffers shown as text masks.
#pragma once

#include "raster/FrameBuffer.h"

#include <string>

namespace RasterTest {

// One line per row, '#' where the pixel differs from background, '.' where it does not.
inline std::string Mask(const Raster::FrameBuffer& fb, uint16_t background = 0)
{
    std::string out;
    for (int y = 0; y < fb.Height(); ++y) {
        for (int x = 0; x < fb.Width(); ++x)
            out += fb.Pixel(x, y) == background ? '.' : '#';
        out += '\n';
    }
    return out;
}

const uint16_t kRed = 0xF800;
const uint16_t kGreen = 0x07E0;
const uint16_t kBlue = 0x001F;
const uint16_t kWhite = 0xFFFF;

}  // namespace RasterTest
