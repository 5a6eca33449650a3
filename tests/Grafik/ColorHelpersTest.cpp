/*
 * Checks the colour helpers against hand-worked values: scaling and blending by percentages,
 * per-byte alpha blending and modulation, spreading and widening of 15- and 16-bit pixels, and
 * splitting into red, green and blue.
 */
#include "Grafik/ColorHelpers.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;

TEST(ColorHelpers, WorkedValues)
{
    // Each case pairs a label with a helper's result and the expected value; for example
    // ScaleColor(0x80FF8000, 50) gives 0xFF*50/100 = 0x7F and 0x80*50/100 = 0x40 with the top byte
    // kept, while BlendColors at 25 weighs the second colour, so alpha is 0xFF*75/100 = 0xBF and
    // each channel 0xFF*25/100 = 0x3F.
    struct Case {
        const char* what;
        uint32_t got;
        uint32_t expected;
    } cases[] = {
        {"ScaleColor half keeps alpha", ScaleColor(0x80FF8000, 50), 0x807F4000},
        {"ScaleColor saturates", ScaleColor(0x00808080, 250), 0x00FFFFFF},
        {"BlendColors quarter", BlendColors(0xFF000000, 0x00FFFFFF, 25), 0xBF3F3F3F},
        {"BlendColors 0 is first", BlendColors(0x12345678, 0x9ABCDEF0, 0), 0x12345678},
        {"BlendColors 100 is second", BlendColors(0x12345678, 0x9ABCDEF0, 100), 0x9ABCDEF0},
        {"Spread555 white", Spread555(0x7FFF), 0x01F07C1F},
        {"Spread565 white", Spread565(0xFFFF), 0x01F07C1F},
        {"Spread565 drops green's low bit", Spread565(0x0020), 0},
        {"X1R5G5B5 white", X1R5G5B5ToRGB(0x7FFF), 0x00FFFFFF},
        {"X1R5G5B5 ignores bit 15", X1R5G5B5ToRGB(0xFFFF), 0x00FFFFFF},
        {"X1R5G5B5 one blue", X1R5G5B5ToRGB(0x0001), 0x00000008},
        {"X1R5G5B5 mid grey", X1R5G5B5ToRGB(0x4210), 0x00838383},
        {"R5G6B5 white", R5G6B5ToRGB(0xFFFF), 0x00FFFFFF},
        {"R5G6B5 one green", R5G6B5ToRGB(0x0020), 0x00000400},
        {"AlphaBlend half red", AlphaBlendColor(0x00FF0000, 0, 128), 0x00800000},
        {"AlphaBlend every byte", AlphaBlendColor(0xFFFFFFFF, 0, 64), 0x40404040},
        {"AlphaBlend 0 keeps destination", AlphaBlendColor(0xFFFFFFFF, 0x01020304, 0), 0x01020304},
        {"AlphaBlend 255 gives source", AlphaBlendColor(0xFFFFFFFF, 0x01020304, 255), 0xFFFFFFFF},
        {"Modulate", ModulateColor(0xFF808080, 0xFF8000FF), 0xFF400080},
        {"Modulate neutral second", ModulateColor(0x12345678, 0xFFFFFFFF), 0x12345678},
        {"Modulate neutral first", ModulateColor(0xFFFFFFFF, 0x12345678), 0x12345678},
    };
    // A failing case reports its label, so one bad value is told apart from the others in the
    // table.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(ColorHelpers, SplitRGBAndFifteenBitRoundTrip)
{
    int32_t r, g, b;
    // The top byte 0xAA is dropped and the three lower bytes come back as separate ints.
    SplitRGB(0xAA123456, &r, &g, &b);
    EXPECT_EQ(r, 0x12);
    EXPECT_EQ(g, 0x34);
    EXPECT_EQ(b, 0x56);
    // Every 5-bit level widens to a value whose top five bits give the level back.
    for (uint32_t level = 0; level < 32; ++level) {
        // The same level fills all three 5-bit fields, so every channel of the result can be
        // checked.
        uint32_t c = X1R5G5B5ToRGB(static_cast<uint16_t>(level << 10 | level << 5 | level));
        // Bits 19 to 23 are the top five bits of the red byte, which must give the level back.
        EXPECT_EQ((c >> 19) & 31, level);
        // Widening scales by 255/31 and rounds down, not by shifting: level 16 gives 131 (0x83),
        // level 1 gives 8.
        EXPECT_EQ(c & 0xFF, level * 255 / 31);
    }
}
