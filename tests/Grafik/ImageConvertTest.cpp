/*
 * Tests Image::Convert, which rewrites an image's pixels and its transparent value at a new depth.
 * The first test sends one pixel through every supported pair of depths. The second checks that a
 * run list survives conversion and that refused pairs leave depth, pixels and transparent value as
 * they were. The third checks the size limit at the new depth, with errors counted through
 * LogViewer.
 */
#include "Grafik/Image.h"
#include "Grafik/Palette.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>

// One pixel and the transparent colour through every supported pair, worked out by hand from
// the palette entry (200, 100, 50) at index 3 and the channel patterns below.
TEST(ImageConvert, EverySupportedPairConvertsPixelsAndTransparentColour)
{
    // Index 3 holds 0xC8, 0x64, 0x32, which the 8-bit cases expand to 0x00C86432 at 24 and 32
    // bits.
    Palette palette;
    palette.SetColor(3, 200, 100, 50);
    // 8 to 15 keeps each channel's top 5 bits: 25 << 10 | 12 << 5 | 6 = 0x6586; 8 to 16 keeps 6
    // bits of green: 25 << 11 | 25 << 5 | 6 = 0xCB26. From 15 bits, 0x0602 holds (1, 16, 2) and
    // becomes 0x0C22 as green 16 widens to 33; the 15-to-24 values match scaling by 255 / 31
    // rounded down, so green 16 gives 0x83.
    struct Case {
        uint8_t from, to;
        uint32_t value, expected;
    } cases[] = {
        {8, 15, 3, 0x6586},           {8, 16, 3, 0xCB26},           {8, 24, 3, 0x00C86432},
        {8, 32, 3, 0x00C86432},       {15, 16, 0x0602, 0x0C22},     {15, 16, 0x7FFF, 0xFFFF},
        {15, 24, 0x7E02, 0x00FF8310}, {15, 32, 0x7E02, 0x00FF8310}, {16, 15, 0xF81F, 0x7C1F},
        {16, 15, 0x07E0, 0x03E0},     {16, 24, 0xF81F, 0x00F800F8}, {16, 24, 0x07E0, 0x0000FC00},
        {24, 15, 0x00C86432, 0x6586}, {24, 16, 0x00C86432, 0xCB26}, {24, 32, 0x00C86432, 0x00C86432},
        {32, 15, 0xFFC86432, 0x6586}, {32, 16, 0xFFC86432, 0xCB26}, {32, 24, 0xFFC86432, 0x00C86432},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        // The fourth argument sets the transparent value, which must be converted like a pixel,
        // while the untouched pixel (0, 0) must stay 0.
        Image image(2, 2, c.from, c.value);
        image.SetPixel(1, 1, c.value);
        ASSERT_TRUE(image.Convert(c.to, &palette)) << what;
        EXPECT_EQ(image.GetDepth(), c.to) << what;
        EXPECT_EQ(image.GetImageSize(), image.GetRowSize() * 2) << what;
        EXPECT_EQ(image.GetPixel(1, 1), c.expected) << what;
        EXPECT_EQ(image.GetPixel(0, 0), 0u) << what;
        EXPECT_EQ(image.GetTransparentValue(), c.expected) << what;
    }
}

TEST(ImageConvert, RunListStaysAndRefusalsChangeNothing)
{
    Image image(3, 1, 16, 0);
    image.SetPixel(0, 0, 0xFFFF);
    // Compress returns the run list's size in bytes; converting to 24 bits must leave that list as
    // it was.
    const uint32_t listBytes = image.Compress(true);
    ASSERT_TRUE(image.Convert(24, nullptr));
    EXPECT_EQ(image.GetCompressListSize(), listBytes);
    EXPECT_EQ(image.GetCompressList()[2], 0x01);

    LogViewer viewer;
    // Converting to the depth the image already has answers false and logs nothing.
    EXPECT_FALSE(image.Convert(24, nullptr));  // the same depth, silently
    EXPECT_TRUE(viewer.Lines().empty());

    struct Case {
        uint8_t from, to;
        std::string line;
        // times is how often the line must appear; the 16-to-32 and 16-to-8 refusals log theirs
        // twice.
        size_t times;
    } cases[] = {
        {8, 16, "Fehler: Image.Convert No Palette (8 to 16).", 1},
        {8, 4, "Fehler: Image.Convert Baustelle (8 to 4).", 1},
        {16, 32, "Fehler: Image.Convert Baustelle (16 to 32).", 2},
        {16, 8, "Fehler: Image.Convert Baustelle (16 to 8).", 2},
        {24, 8, "Fehler: Image.Convert Baustelle (24 to 8).", 1},
        {32, 8, "Fehler: Image.Convert Baustelle (32 to 8).", 1},
        {15, 8, "Fehler: Image.Convert Baustelle (15 to 8).", 1},
        {15, 4, "Fehler: Image.Convert Unsupported Format 15.", 1},
        {4, 8, "Fehler: Image.Convert Unsupported Format 4.", 1},
    };
    for (const Case& c : cases) {
        viewer.Clear();
        Image refused(2, 1, c.from, 1);
        refused.SetPixel(1, 0, 1);
        const uint32_t before = refused.GetPixel(1, 0);
        EXPECT_FALSE(refused.Convert(c.to, nullptr)) << c.line;
        EXPECT_EQ(viewer.Count(c.line), c.times) << c.line;
        EXPECT_EQ(refused.GetDepth(), c.from) << c.line;
        EXPECT_EQ(refused.GetPixel(1, 0), before) << c.line;
        EXPECT_EQ(refused.GetTransparentValue(), 1u) << c.line;
    }
}

// Pixels that would pass 256 MiB at the new depth are refused with a line of their own, and
// the image stays as it was.
TEST(ImageConvert, PixelsBeyondTheLargestImageAreRefusedAloud)
{
    Palette palette;
    // 65535 x 1025 is 67,173,375 bytes at 8 bits; at 32 bits that is 268,693,500, past 256 MiB
    // (268,435,456).
    Image image(65535, 1025, 8, 1);  // 64 MiB at one byte a pixel, past 256 MiB at four
    ASSERT_NE(image.GetData(), nullptr);
    image.SetPixel(7, 9, 3);
    LogViewer viewer;
    EXPECT_FALSE(image.Convert(32, &palette));
    EXPECT_EQ(viewer.Count("Fehler: Image.Convert More than 256 MiB (8 to 32)."), 1u);
    // The size refusal is the only log line, with no other failure message beside it.
    EXPECT_EQ(viewer.Lines().size(), 1u);
    EXPECT_EQ(image.GetDepth(), 8);
    EXPECT_EQ(image.GetPixel(7, 9), 3u);
    EXPECT_EQ(image.GetTransparentValue(), 1u);
}
