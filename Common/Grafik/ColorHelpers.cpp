// Colour helpers.
#include "Grafik/ColorHelpers.h"

namespace QV::Graphic {

// Reads the channels of 0x00RRGGBB; the top byte is ignored.
void SplitRGB(uint32_t colour, int32_t* red, int32_t* green, int32_t* blue)
{
    *red = static_cast<int32_t>((colour >> 16) & 0xFF);
    *green = static_cast<int32_t>((colour >> 8) & 0xFF);
    *blue = static_cast<int32_t>(colour & 0xFF);
}

uint32_t ScaleColor(uint32_t colour, uint32_t percent)
{
    int32_t r, g, b;
    SplitRGB(colour, &r, &g, &b);
    auto scale = [percent](int32_t c) {
        // The math is done in 64 bits, so a large percent cannot overflow: channel 128 at 150
        // percent gives 192, and at 300 percent it saturates at 255.
        uint64_t v = static_cast<uint64_t>(percent) * static_cast<uint32_t>(c) / 100;
        return static_cast<uint32_t>(v > 255 ? 255 : v);
    };
    return (colour & 0xFF000000u) | scale(r) << 16 | scale(g) << 8 | scale(b);
}

uint32_t BlendColors(uint32_t first, uint32_t second, int32_t percent)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int64_t a = (first >> shift) & 0xFF;
        int64_t b = (second >> shift) & 0xFF;
        // The alpha byte is mixed as well. For example, bytes 0 and 255 at 25 percent give
        // 255*25/100 = 63. Only the low 8 bits of each result are kept.
        int64_t v = ((100 - static_cast<int64_t>(percent)) * a + percent * b) / 100;
        result |= (static_cast<uint32_t>(v) & 0xFF) << shift;
    }
    return result;
}

uint32_t Spread555(uint16_t pixel)
{
    // Red moves from bits 10-14 to bits 20-24 and green from bits 5-9 to bits 10-14. Blue stays,
    // and no channel is scaled.
    return static_cast<uint32_t>(pixel & 0x7C00) << 10 | static_cast<uint32_t>(pixel & 0x03E0) << 5 | (pixel & 0x001F);
}

uint32_t Spread565(uint16_t pixel)
{
    // Only the upper five green bits (6-10) are kept; they move to bits 10-14, and red moves from
    // bits 11-15 to bits 20-24.
    return static_cast<uint32_t>(pixel & 0xF800) << 9 | static_cast<uint32_t>(pixel & 0x07C0) << 4 | (pixel & 0x001F);
}

uint32_t X1R5G5B5ToRGB(uint16_t pixel)
{
    // Each 5-bit channel is stretched to 0-255: 31 gives 255 and 16 gives 131.
    uint32_t r = ((pixel >> 10) & 31) * 255 / 31;
    uint32_t g = ((pixel >> 5) & 31) * 255 / 31;
    uint32_t b = (pixel & 31) * 255 / 31;
    return r << 16 | g << 8 | b;
}

uint32_t R5G6B5ToRGB(uint16_t pixel)
{
    uint32_t r = ((pixel >> 11) & 31) * 255 / 31;
    uint32_t g = ((pixel >> 5) & 63) * 255 / 63;
    uint32_t b = (pixel & 31) * 255 / 31;
    return r << 16 | g << 8 | b;
}

uint32_t AlphaBlendColor(uint32_t source, uint32_t destination, int32_t alpha)
{
    // After these returns only alpha values 1-254 reach the loop.
    if (source == destination || alpha <= 0)
        return destination;
    if (alpha >= 255)
        return source;
    uint32_t result = 0;
    uint32_t a = static_cast<uint32_t>(alpha);
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (source >> shift) & 0xFF;
        uint32_t d = (destination >> shift) & 0xFF;
        // For example, source byte 200, destination byte 100 and alpha 128 give (25600 + 12700) /
        // 255 = 150.
        result |= ((s * a + d * (255 - a)) / 255) << shift;
    }
    return result;
}

uint32_t ModulateColor(uint32_t first, uint32_t second)
{
    // Either side being all 0xFF returns the other side unchanged.
    if (second == 0xFFFFFFFFu)
        return first;
    if (first == 0xFFFFFFFFu)
        return second;
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= (((first >> shift) & 0xFF) * ((second >> shift) & 0xFF) / 255) << shift;
    return result;
}

}  // namespace QV::Graphic
