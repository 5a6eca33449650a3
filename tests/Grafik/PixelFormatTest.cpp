/*
 * Table-driven checks of ImageData::CreateData for every pixel format code: depth, bytes per
 * pixel, storage bits, alpha, row size, pitch, sizes, palette and zero fill. Further tests cover
 * packed row sizes rounding up to whole bytes, the depth-to-format lookup, and a given pitch
 * padding each row.
 */
#include "Grafik/ImageData.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using QV::Graphic::ImageData;
using namespace QV::Graphic;

namespace {

// Expected values for one format code, all checked against a 9 by 3 image.
struct FormatRow {
    int32_t format;
    int32_t depth;
    int32_t bytesPerPixel;
    int32_t storageBits;
    int32_t rowSizeOf9;  // row size of a 9-pixel-wide buffer
    bool alpha;
    uint32_t paletteEntries;
};

// Codes 0 and 10 have no layout: creation succeeds, but with depth 0 and no memory. P2 has 2
// storage bits but no row size, so it gets no memory either. Packed formats report 0 bytes per
// pixel, and their 9-pixel rows round up: P4 is 36 bits, so 5 bytes, and P1 is 9 bits, so 2.
// X1R5G5B5 reports depth 15 but stores 16 bits.
const FormatRow kFormats[] = {
    {0, 0, 0, 0, 0, false, 0},           {P8, 8, 1, 8, 9, false, 256},       {A1R5G5B5, 16, 2, 16, 18, true, 0},
    {X1R5G5B5, 15, 2, 16, 18, false, 0}, {R5G6B5, 16, 2, 16, 18, false, 0},  {R8G8B8, 24, 3, 24, 27, false, 0},
    {X8R8G8B8, 32, 4, 32, 36, false, 0}, {A8R8G8B8, 32, 4, 32, 36, true, 0}, {A8, 8, 1, 8, 9, true, 0},
    {A4R4G4B4, 16, 2, 16, 18, true, 0},  {10, 0, 0, 0, 0, false, 0},         {P4, 4, 0, 4, 5, false, 16},
    {P1, 1, 0, 1, 2, false, 2},          {P2, 2, 0, 2, 0, false, 4},
};

}  // namespace

TEST(PixelFormat, TableOfDepthsRowSizesAndPalettes)
{
    for (const FormatRow& row : kFormats) {
        SCOPED_TRACE(row.format);
        ImageData image;
        // A pitch of 0 makes the pitch equal to the row size, so the buffer and image sizes agree.
        ASSERT_TRUE(image.CreateData(9, 3, row.format, 0));
        EXPECT_EQ(image.GetFormat(), row.format);
        EXPECT_EQ(image.GetDepth(), row.depth);
        EXPECT_EQ(image.GetBytesPerPixel(), row.bytesPerPixel);
        EXPECT_EQ(ImageData::BitsOfFormat(row.format), row.storageBits);
        EXPECT_EQ(ImageData::FormatHasAlpha(static_cast<ePixelFormat>(row.format)), row.alpha);
        EXPECT_EQ(image.GetRowSize(), row.rowSizeOf9);
        EXPECT_EQ(image.GetPitch(), row.rowSizeOf9);
        EXPECT_EQ(image.GetImageSize(), row.rowSizeOf9 * 3);
        EXPECT_EQ(image.GetBufferSize(), row.rowSizeOf9 * 3);
        // Paletted formats get an all-black palette with 2^depth entries.
        if (row.paletteEntries) {
            ASSERT_NE(image.GetPalette(), nullptr);
            EXPECT_EQ(image.GetPalette()->GetCount(), row.paletteEntries);
            for (uint32_t i = 0; i < row.paletteEntries; ++i)
                EXPECT_EQ(image.GetPalette()->GetRed(i) | image.GetPalette()->GetGreen(i) |
                              image.GetPalette()->GetBlue(i),
                          0);
        } else {
            EXPECT_EQ(image.GetPalette(), nullptr);
        }
        // Zero-filled; a format without a row layout has no pixel memory at all.
        if (row.rowSizeOf9) {
            ASSERT_NE(image.GetData(), nullptr);
            std::vector<uint8_t> zero(static_cast<size_t>(image.GetBufferSize()), 0);
            EXPECT_EQ(std::memcmp(image.GetData(), zero.data(), zero.size()), 0);
        } else {
            EXPECT_EQ(image.GetData(), nullptr);
        }
    }
}

TEST(PixelFormat, PackedRowSizesAndDepthLookups)
{
    ImageData p4, p1;
    ASSERT_TRUE(p4.CreateData(3, 1, P4, 0));
    ASSERT_TRUE(p1.CreateData(9, 1, P1, 0));
    // 3 pixels at 4 bits make 12 bits and 9 pixels at 1 bit make 9 bits; both round up to 2 bytes.
    EXPECT_EQ(p4.GetRowSize(), 2);
    EXPECT_EQ(p1.GetRowSize(), 2);

    // Depths 15, 16 and 32 map to the formats without alpha; unsupported depths give 0.
    const int32_t depths[][2] = {{1, P1},      {2, P2},        {4, P4}, {8, P8}, {15, X1R5G5B5}, {16, R5G6B5},
                                 {24, R8G8B8}, {32, X8R8G8B8}, {0, 0},  {12, 0}, {31, 0}};
    for (const auto& depth : depths)
        EXPECT_EQ(ImageData::FormatFromDepth(depth[0]), depth[1]) << depth[0];
    // Unknown codes, negative ones included, have 0 bits.
    EXPECT_EQ(ImageData::BitsOfFormat(14), 0);
    EXPECT_EQ(ImageData::BitsOfFormat(-1), 0);
}

TEST(PixelFormat, GivenPitchPadsRows)
{
    ImageData image;
    // 3 pixels of 3 bytes make a 9-byte row padded to 12. The buffer holds 4*12=48 bytes, and the
    // image size counts only pixel bytes, 4*9=36.
    ASSERT_TRUE(image.CreateData(3, 4, R8G8B8, 12));
    EXPECT_EQ(image.GetRowSize(), 9);
    EXPECT_EQ(image.GetPitch(), 12);
    EXPECT_EQ(image.GetBufferSize(), 48);
    EXPECT_EQ(image.GetImageSize(), 36);
    // Row 2 starts at 2*12=24, and pixel (2,1) is at 12+2*3=18.
    EXPECT_EQ(image.GetRow(2), image.GetData() + 24);
    EXPECT_EQ(image.GetPixelAddress(2, 1), image.GetData() + 12 + 6);
}
