// Colour helpers: small functions on packed colours (0xAARRGGBB and the 15- and 16-bit pixel
// layouts) used by the drawing context to read pixels, blend and tint.
#pragma once

#include <cstdint>

namespace QV::Graphic {

void SplitRGB(uint32_t colour, int32_t* red, int32_t* green, int32_t* blue);
// Red, green and blue scaled by percent (saturating at 255); alpha kept.
uint32_t ScaleColor(uint32_t colour, uint32_t percent);
// Each byte mixed: percent 0 gives first, 100 gives second.
uint32_t BlendColors(uint32_t first, uint32_t second, int32_t percent);
// The 5-bit channels at the bottom of three 10-bit fields.
uint32_t Spread555(uint16_t pixel);
uint32_t Spread565(uint16_t pixel);
uint32_t X1R5G5B5ToRGB(uint16_t pixel);
uint32_t R5G6B5ToRGB(uint16_t pixel);
// Each byte (s * alpha + d * (255 - alpha)) / 255; alpha 0 or s == d gives d, 255 gives s.
uint32_t AlphaBlendColor(uint32_t source, uint32_t destination, int32_t alpha);
// Each byte a * b / 255; 0xFFFFFFFF is neutral.
uint32_t ModulateColor(uint32_t first, uint32_t second);

}  // namespace QV::Graphic
