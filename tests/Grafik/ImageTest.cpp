/*
 * Checks Image's row sizes, pixel access, transparent colours, the per-row run list built by
 * Compress, size refusals, sub-images and conversion to and from ImageData. Errors are read back
 * through LogViewer as lines starting "Fehler:". Compress(false) only measures the list,
 * Compress(true) also builds it, and both must give the same size.
 */
#include "Grafik/Image.h"
#include "Grafik/Palette.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QV::Graphic::ImageData;

namespace {

std::vector<uint8_t> ListOf(const Image& image)
{
    return std::vector<uint8_t>(image.GetCompressList(), image.GetCompressList() + image.GetCompressListSize());
}

}  // namespace

TEST(Image, RowSizesAndFactors)
{
    struct Case {
        uint8_t depth;
        uint16_t width;
        uint32_t row;
    } cases[] = {{1, 9, 2}, {2, 3, 1}, {4, 3, 2}, {8, 3, 3}, {15, 3, 6}, {16, 3, 6}, {24, 3, 9}, {32, 3, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(Image(c.width, 2, c.depth, 0).GetRowSize(), c.row) << int(c.depth);
    LogViewer viewer;
    // GetFaktor gives bytes per pixel only for depths it handles; depth 4 yields 0 and a logged
    // error.
    EXPECT_EQ(Image(2, 2, 4, 0).GetFaktor(), 0u);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.GetFaktor Unsupported Format 4."));
    EXPECT_EQ(Image(2, 2, 24, 0).GetFaktor(), 3u);
}

TEST(Image, PixelsAndTransparentColours)
{
    Image image(3, 2, 24, 0);
    image.SetPixel(2, 1, 0x00ABCDEF);
    EXPECT_EQ(image.GetPixel(2, 1), 0x00ABCDEFu);
    // Row 1 starts at 3 × 3 = 9 and pixel 2 lies 6 further on, so byte 15 holds the colour's low
    // byte, 0xEF.
    EXPECT_EQ(image.GetData()[3 * 3 + 6], 0xEF);
    EXPECT_EQ(image.GetPixel(-1, 0), 0u);
    image.SetPixel(-1, 0, 5);  // nothing outside
    EXPECT_EQ(image.GetPixel(3, 0), 0u);

    Image sixteen(1, 1, 16, 0);
    sixteen.SetTransparentColor(0x00FF00FF);
    // At 15 and 16 bits the colour is kept packed, while GetTransparentColor still returns the
    // colour as it was set.
    EXPECT_EQ(sixteen.GetTransparentValue(), 0xF81Fu);
    EXPECT_EQ(sixteen.GetTransparentColor(nullptr), 0x00FF00FFu);
    Image fifteen(1, 1, 15, 0);
    fifteen.SetTransparentColor(0x00FFFFFF);
    EXPECT_EQ(fifteen.GetTransparentValue(), 0x7FFFu);

    // An index from a file past the palette's end is given as it is stored.
    Palette small;
    small.Create(2);
    small.SetColor(1, 1, 2, 3);
    Image indexed(1, 1, 8, 1);
    // With a palette, transparent index 1 becomes its entry's colour, 1, 2, 3, read as 0x00010203.
    EXPECT_EQ(indexed.GetTransparentColor(&small), 0x00010203u);
    Image damaged(1, 1, 8, 300);
    EXPECT_EQ(damaged.GetTransparentColor(&small), 300u);  // as without a palette
}

TEST(Image, CompressTable)
{
    struct Case {
        const char* what;
        uint16_t width;
        int transparentFrom, transparentTo;  // the transparent pixels
        std::vector<uint8_t> runs;
    } cases[] = {
        {"whole row transparent", 300, 0, 300, {0x80}},
        {"130 opaque then 5 transparent", 135, 130, 135, {0x7F, 0x03, 0x85}},
        {"a run of exactly 127", 128, 127, 128, {0x7F, 0x81}},
        {"a run of 128", 129, 128, 129, {0x7F, 0x01, 0x81}},
        {"one pixel", 1, 0, 0, {0x00}},
        {"all opaque", 5, 0, 0, {0x00}},
    };
    // Each row's record is its run count, a zero byte, then the runs; the cases show a transparent
    // run with the top bit set (5 → 0x85), runs split at 127 (130 opaque → 0x7F, 0x03), a fully
    // transparent row as 0x80 and a row with nothing transparent as 0x00.
    for (const Case& c : cases) {
        Image image(c.width, 1, 8, 7);
        for (int x = 0; x < c.width; ++x)
            image.SetPixel(x, 0, x >= c.transparentFrom && x < c.transparentTo ? 7 : 1);
        uint32_t measured = image.Compress(false);
        EXPECT_EQ(image.Compress(true), measured) << c.what;
        std::vector<uint8_t> expected{static_cast<uint8_t>(c.runs.size()), 0};
        expected.insert(expected.end(), c.runs.begin(), c.runs.end());
        EXPECT_EQ(ListOf(image), expected) << c.what;
    }
    // Every row has its record; the copy keeps the list.
    Image two(4, 2, 8, 0);
    two.SetPixel(0, 1, 3);
    two.Compress(true);
    // Row 0 is all index 0, the transparent index, giving 0x80; row 1 has one opaque pixel then
    // three transparent ones, giving 0x01, 0x83.
    EXPECT_EQ(ListOf(two), (std::vector<uint8_t>{1, 0, 0x80, 2, 0, 0x01, 0x83}));
    Image copy(two);
    EXPECT_EQ(ListOf(copy), ListOf(two));
    EXPECT_EQ(copy.GetPixel(0, 1), 3u);
}

// Sides whose pixels pass the largest image make an empty image, not a small block under the
// full sides; an image with sides and no pixel bytes (depth 0) compresses without walking them.
TEST(Image, SidesWhosePixelsPassTheLargestImageAreNotMade)
{
    struct Case {
        uint16_t width, height;
        uint8_t depth;
    } cases[] = {{65535, 32769, 16}, {43691, 32768, 24}, {32769, 32768, 32}, {32768, 32768, 32}, {16385, 16384, 8}};
    LogViewer refusals;
    for (const Case& c : cases) {
        Image image;
        refusals.Clear();
        // Even the smallest case, 16385 × 16384 at depth 8, needs 268451840 bytes, 16384 more than
        // 256 MiB (268435456).
        EXPECT_FALSE(image.Create(c.width, c.height, c.depth, 0)) << c.width << " x " << c.height;
        const uint64_t bytes = uint64_t(Image::RowSizeFor(c.width, c.depth)) * c.height;
        EXPECT_EQ(refusals.Count("Fehler: Image.Create " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                                 " at depth " + std::to_string(c.depth) + " needs " + std::to_string(bytes) +
                                 " bytes, more than 256 MiB."),
                  1u)
            << c.width << " x " << c.height;
        EXPECT_EQ(image.GetData(), nullptr);
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), 0);
        EXPECT_EQ(image.Compress(true), 0u);
    }
    Image bare(0xFFFF, 0xFFFF, 0, 0);
    EXPECT_EQ(bare.GetData(), nullptr);
    // Depth 0 has no pixel bytes, yet each of the 65535 rows gets a three-byte record.
    EXPECT_EQ(bare.Compress(true), 3u * 0xFFFF);
    EXPECT_EQ(ListOf(bare).size(), 3u * 0xFFFF);
    EXPECT_EQ(ListOf(bare)[2], 0x80);  // one transparent run over the whole row: every pixel reads 0

    // A depth GetPixel cannot read says so once, not once a pixel.
    LogViewer viewer;
    Image odd(300, 200, 3, 0);
    // Each of the 200 rows still gets its three bytes.
    EXPECT_EQ(odd.Compress(false), 3u * 200);
    EXPECT_EQ(viewer.Count("Fehler: Image.GetPixel Unsupported Format 3."), 1u);
}

TEST(Image, SubImagePartlyOutside)
{
    Image image(4, 3, 32, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.SetPixel(x, y, 0x100u * y + x + 1);
    // The window starts one column left of the image and runs one row past its bottom, where
    // pixels read 0; sub (1,0) is source (0,1) = 0x101 and sub (2,1) is source (1,2) = 0x202.
    std::unique_ptr<Image> sub(image.GetSubImage(-1, 1, 3, 4));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetWidth(), 3);
    EXPECT_EQ(sub->GetPixel(0, 0), 0u);
    EXPECT_EQ(sub->GetPixel(1, 0), 0x101u);
    EXPECT_EQ(sub->GetPixel(2, 1), 0x202u);
    EXPECT_EQ(sub->GetPixel(1, 2), 0u);
    // A window wholly outside, or any window on an empty image, yields null.
    EXPECT_EQ(image.GetSubImage(4, 0, 2, 2), nullptr);
    EXPECT_EQ(Image().GetSubImage(0, 0, 1, 1), nullptr);
}

TEST(Image, ImageDataRoundTripWithPaddedRows)
{
    ImageData padded;
    // A pitch of 12 is wider than the 9 bytes three 24-bit pixels need, so reading 0x42 at (2,1)
    // shows Image skipped the row padding.
    padded.CreateData(3, 2, QV::Graphic::R8G8B8, 12);
    padded.GetData()[12 + 6] = 0x42;  // pixel (2, 1), blue
    Image image(padded);
    EXPECT_EQ(image.GetDepth(), 24);
    EXPECT_EQ(image.GetPixel(2, 1), 0x42u);
    std::unique_ptr<ImageData> back(image.ToImageData());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFormat(), QV::Graphic::R8G8B8);
    EXPECT_EQ(back->GetPixel(2, 1), 0x42u);

    ImageData fifteen;
    fifteen.CreateData(2, 1, QV::Graphic::X1R5G5B5);
    EXPECT_EQ(Image(fifteen).GetDepth(), 15);

    LogViewer viewer;
    ImageData two;
    two.CreateData(4, 4, QV::Graphic::P2);
    // A P2 ImageData is not converted: the image stays without data and the failure is logged.
    Image none(two);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_TRUE(viewer.Contains("Cannot create image from ImageData Format 13\n"));
}
