/*
 * Tests ImageData, a pixel buffer with a format, sides, a pitch, an optional palette and a colour
 * key. Row and pixel addresses outside the buffer fall back to its start. Copying and assigning
 * make owned, unpadded pixels and a separate palette. SetData views outside memory without owning
 * it, and failed allocations leave the buffer empty and harmless to read.
 */
#include "Grafik/ImageData.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

using namespace QV::Graphic;

TEST(ImageData, NewBufferIsEmpty)
{
    ImageData image;
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 0);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetPitch(), 0);
    EXPECT_EQ(image.GetRowSize(), 0);
    EXPECT_EQ(image.GetFormat(), 0);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetColorKey(), 0u);
    EXPECT_FALSE(image.IsColorKeyEnabled());
    EXPECT_FALSE(image.OwnsData());
}

TEST(ImageData, RowsAndAddressesOutsideTheBufferGiveTheStart)
{
    ImageData image;
    // A pitch of 0 leaves rows packed: 4 pixels of 2 bytes give 8 bytes per row, so row 2 starts
    // 16 bytes in.
    ASSERT_TRUE(image.CreateData(4, 3, R5G6B5, 0));
    uint8_t* start = image.GetData();
    // Rows -1 and 3 lie outside the 3 rows and answer the buffer start instead of an address
    // beyond it.
    EXPECT_EQ(image.GetRow(-1), start);
    EXPECT_EQ(image.GetRow(3), start);
    EXPECT_EQ(image.GetRow(2), start + 16);
    EXPECT_EQ(image.GetPixelAddress(-1, 1), start);
    EXPECT_EQ(image.GetPixelAddress(4, 0), start);
    EXPECT_EQ(image.GetPixelAddress(3, 2), start + 16 + 6);

    ImageData packed;
    ASSERT_TRUE(packed.CreateData(9, 2, P4, 0));
    // At 4 bits, 9 pixels need 5 bytes per row, so pixel 5 of row 1 sits at 5 + 5 / 2 = 7; at 1
    // bit, 17 pixels need 3 bytes, so pixel 16 of row 1 sits at 3 + 16 / 8 = 5.
    EXPECT_EQ(packed.GetPixelAddress(5, 1), packed.GetData() + 5 + 2);
    ASSERT_TRUE(packed.CreateData(17, 2, P1, 0));
    EXPECT_EQ(packed.GetPixelAddress(16, 1), packed.GetData() + 3 + 2);
}

TEST(ImageData, CopiesHaveUnpaddedRowsTheirOwnPaletteAndTheKey)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(3, 2, P8, 8));
    source.GetRow(0)[2] = 7;
    source.GetRow(1)[0] = 9;
    source.GetPalette()->SetColor(7, 1, 2, 3);
    source.SetColorKey(0x123456);
    source.SetColorKeyEnabled(true);

    // The source has pitch 8, but the copy drops the padding and gets pitch 3, its width in bytes.
    ImageData copy(source);
    EXPECT_EQ(copy.GetPitch(), 3);
    EXPECT_EQ(copy.GetPixel(2, 0), 7u);
    EXPECT_EQ(copy.GetPixel(0, 1), 9u);
    EXPECT_EQ(copy.GetColorKey(), 0x123456u);
    EXPECT_TRUE(copy.IsColorKeyEnabled());
    ASSERT_NE(copy.GetPalette(), nullptr);
    // The copy receives its own palette with equal colours, not the source's pointer.
    EXPECT_NE(copy.GetPalette(), source.GetPalette());
    EXPECT_TRUE(copy.GetPalette()->Equals(*source.GetPalette()));
    EXPECT_TRUE(copy.OwnsData());

    ImageData assigned;
    ASSERT_TRUE(assigned.CreateData(10, 10, R8G8B8, 0));
    // Assigning replaces the larger 24-bit buffer with the source's format, sides, pixels and
    // palette.
    assigned = source;
    EXPECT_EQ(assigned.GetFormat(), P8);
    EXPECT_EQ(assigned.GetWidth(), 3);
    EXPECT_EQ(assigned.GetPitch(), 3);
    EXPECT_EQ(assigned.GetPixel(0, 1), 9u);
    EXPECT_EQ(assigned.GetPalette()->GetRed(7), 1);
    EXPECT_TRUE(assigned.IsColorKeyEnabled());
    auto& same = assigned;  // self-assignment, spelled so that the compiler does not flag it
    // Assigning the image to itself must leave its pixels readable.
    assigned = same;
    EXPECT_EQ(assigned.GetPixel(0, 1), 9u);
}

TEST(ImageData, ViewingLeavesTheMemoryAndThePaletteAlone)
{
    std::vector<uint8_t> memory(4 * 4 * 2, 0x11);
    {
        ImageData view;
        ASSERT_TRUE(view.CreateData(2, 2, P8, 0));
        Palette* palette = view.GetPalette();
        // SetData points the buffer at outside memory of 4 x 4 pixels with pitch 8; the image does
        // not own it and keeps the palette it made for P8.
        view.SetData(4, 4, 8, R5G6B5, memory.data());
        EXPECT_EQ(view.GetData(), memory.data());
        EXPECT_FALSE(view.OwnsData());
        EXPECT_EQ(view.GetPalette(), palette);
        EXPECT_EQ(view.GetRowSize(), 8);
        // Two 0x11 bytes read as the 16-bit pixel 0x1111.
        EXPECT_EQ(view.GetPixel(3, 3), 0x1111u);

        // Converting in place takes owned pixels of the new format.
        ASSERT_TRUE(view.ConvertSelfTo(X1R5G5B5));
        EXPECT_NE(view.GetData(), memory.data());
        EXPECT_TRUE(view.OwnsData());
        EXPECT_EQ(view.GetPalette(), nullptr);
    }
    // The outside bytes are still 0x11 after the view is gone.
    EXPECT_EQ(memory[0], 0x11);

    ImageData padded;
    uint8_t rows[2 * 16] = {};
    // A pitch of 0 with outside memory takes the packed row size, 3 * 4 = 12.
    padded.SetData(3, 2, 0, X8R8G8B8, rows);
    EXPECT_EQ(padded.GetPitch(), 12);
}

TEST(ImageData, SetPaletteCopiesAndSurvivesItself)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(1, 1, P8, 0));
    image.GetPalette()->SetColor(0, 5, 6, 7);
    // Setting the palette the image already holds still leaves a valid palette with its colours.
    image.SetPalette(image.GetPalette());
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetBlue(0), 7);
    image.SetPalette(nullptr);
    EXPECT_EQ(image.GetPalette(), nullptr);

    Palette outside;
    outside.Create(4);
    // An outside palette is copied, so the pointer differs and the count of 4 comes along.
    image.SetPalette(&outside);
    EXPECT_NE(image.GetPalette(), &outside);
    EXPECT_EQ(image.GetPalette()->GetCount(), 4u);
}

TEST(ImageData, ImpossibleSizesFailWithoutAllocating)
{
    LogViewer viewer;
    // The cases are negative sides and byte counts far too large: INT_MAX pixels of 4 bytes per
    // row, 65536 * 65536 * 4 = 16 GiB, and INT_MAX squared bits; each must fail with the log line
    // and leave no buffer.
    struct Case {
        int32_t width, height, format;
    } cases[] = {
        {-1, 4, R8G8B8}, {4, -1, R8G8B8}, {INT_MAX, 2, X8R8G8B8}, {65536, 65536, X8R8G8B8}, {INT_MAX, INT_MAX, P1},
    };
    for (const Case& c : cases) {
        viewer.Clear();
        ImageData image;
        EXPECT_FALSE(image.CreateData(c.width, c.height, c.format, 0)) << c.width << "x" << c.height;
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_TRUE(viewer.Contains("ImageData::CreateData new failed to alloc")) << c.width;
        // Pixel access on the failed buffer stays harmless.
        EXPECT_EQ(image.GetPixel(0, 0), 0u);
        EXPECT_EQ(image.ConvertTo(R8G8B8), nullptr);
    }
}

TEST(ImageData, PitchBelowTheRowSizeIsWidened)
{
    ImageData image;
    // A pitch of 4 is below the 5 * 4 = 20-byte row, so it is raised to 20 and row 2 holds all 20
    // bytes written below.
    ASSERT_TRUE(image.CreateData(5, 3, X8R8G8B8, 4));
    EXPECT_EQ(image.GetPitch(), 20);
    std::memset(image.GetRow(2), 0xFF, static_cast<size_t>(image.GetRowSize()));
    EXPECT_EQ(image.GetPixel(4, 2), 0xFFFFFFFFu);
}
