/*
 * Tests the pixel-format conversions of ImageData. A table of single-pixel cases drives
 * ConvertInto across pairs of formats, with and without a colour key. Further tests cover
 * same-format conversion, unsupported pairs and their log lines, indexed images with no palette or
 * a short one, packed-to-P8 expansion, rectangles in place and into other buffers, and the raw and
 * ARGB readings of single pixels. PutRaw writes a raw value as little-endian bytes. MakeSource
 * builds a 2x1 source around it, with the test colour in its palette when it has one, so each
 * table case checks one target pixel after one call.
 */
#include "Grafik/ImageData.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace QV::Graphic;

namespace {

// The test colour is red 0xFF, green 0x80, blue 0x10: 5-5-5 0x7E02, 5-6-5 0xFC02.
constexpr uint32_t kKey = 0xFF8010;

// Each row drives one ConvertInto call from a 2x1 source into a 2x1 target and checks a single
// target pixel.
struct ConversionCase {
    int32_t from;
    int32_t to;
    uint8_t useKey;
    uint32_t key;
    uint32_t source;    // raw value of source pixel 0 (packed formats: the first byte)
    uint32_t expected;  // raw value of the target pixel at column
    // Column 1 lets the packed cases check the second pixel held in the source's one byte.
    int32_t column;
    uint32_t prefill;  // raw value the target pixel holds before the conversion
};

// Rows are grouped by source format. With keying on, a pixel matching the key can come out as 0,
// as in X1R5G5B5 to X8R8G8B8, or leave the target as it was, as in R5G6B5 to A1R5G5B5 keeping its
// 0xAAAA prefill. With keying on and key 0, the non-matching 0x12FF8010 comes out opaque in
// A1R5G5B5 as 0xFE02. For the same source, the key 0x01000000 | kKey does not match, while kKey
// does.
const ConversionCase kConversions[] = {
    // Indexed P8 source: index 1 is the test colour.
    {P8, A1R5G5B5, 0, 0, 1, 0xFE02, 0, 0},
    {P8, A1R5G5B5, 1, kKey, 1, 0x7E02, 0, 0},
    {P8, X1R5G5B5, 1, kKey, 1, 0x7E02, 0, 0},
    {P8, R5G6B5, 0, 0, 1, 0xFC02, 0, 0},
    {P8, R8G8B8, 0, 0, 1, 0xFF8010, 0, 0},
    {P8, X8R8G8B8, 0, 0, 1, 0x00FF8010, 0, 0},
    {P8, A8R8G8B8, 1, kKey, 1, 0xFFFF8010, 0, 0},
    // A1R5G5B5 source.
    {A1R5G5B5, A1R5G5B5, 1, kKey, 0xFE02, 0, 0, 0},
    {A1R5G5B5, A1R5G5B5, 1, 0, 0x7E02, 0xFE02, 0, 0},
    {A1R5G5B5, A1R5G5B5, 0, kKey, 0x7E02, 0x7E02, 0, 0},
    {A1R5G5B5, X1R5G5B5, 0, kKey, 0xFE02, 0, 0, 0},
    {A1R5G5B5, X1R5G5B5, 0, 0, 0xFE02, 0xFE02, 0, 0},
    {A1R5G5B5, R5G6B5, 0, 0, 0x7E02, 0xFC22, 0, 0},
    {A1R5G5B5, R5G6B5, 0, 0, 0xFE02, 0, 0, 0},
    {A1R5G5B5, R5G6B5, 0, kKey, 0x7E02, 0, 0, 0},
    // X1R5G5B5 source.
    {X1R5G5B5, A1R5G5B5, 0, kKey, 0x7E02, 0xFE02, 0, 0},
    {X1R5G5B5, A1R5G5B5, 1, kKey, 0x7E02, 0x7E02, 0, 0},
    {X1R5G5B5, X1R5G5B5, 1, kKey, 0x7E02, 0, 0, 0},
    {X1R5G5B5, X1R5G5B5, 1, 0, 0x7E02, 0x7E02, 0, 0},
    {X1R5G5B5, R5G6B5, 1, kKey, 0x7E02, 0xFC22, 0, 0},
    {X1R5G5B5, R5G6B5, 0, 0, 31 << 5, 63 << 5, 0, 0},
    {X1R5G5B5, R5G6B5, 0, 0, 1 << 5, 2 << 5, 0, 0},
    {X1R5G5B5, R8G8B8, 0, 0, 0x7E02, 0xFF8310, 0, 0},
    {X1R5G5B5, X8R8G8B8, 0, 0, 0x7E02, 0x00FF8310, 0, 0},
    {X1R5G5B5, X8R8G8B8, 1, 0, 0x7E02, 0xFFFF8310, 0, 0},
    {X1R5G5B5, X8R8G8B8, 1, kKey, 0x7E02, 0, 0, 0},
    {X1R5G5B5, A8R8G8B8, 0, kKey, 0x7E02, 0xFFFF8310, 0, 0},
    {X1R5G5B5, A8R8G8B8, 1, kKey, 0x7E02, 0, 0, 0},
    {X1R5G5B5, A4R4G4B4, 1, kKey, 0x7E02, 0xFF81, 0, 0},
    // R5G6B5 source: green loses its lowest bit.
    {R5G6B5, A1R5G5B5, 0, 0, 0xFC22, 0x7E02, 0, 0},
    {R5G6B5, A1R5G5B5, 1, kKey, 0xFC02, 0xAAAA, 0, 0xAAAA},
    {R5G6B5, A1R5G5B5, 1, kKey, 0xFC22, 0x7E02, 0, 0xAAAA},
    {R5G6B5, X1R5G5B5, 1, kKey, 0xFC02, 0x7E02, 0, 0xAAAA},
    // R8G8B8 source.
    {R8G8B8, A1R5G5B5, 0, 0, 0xFF8010, 0xFE02, 0, 0},
    {R8G8B8, A1R5G5B5, 0, kKey, 0xFF8010, 0x7E02, 0, 0},
    {R8G8B8, X1R5G5B5, 1, kKey, 0xFF8010, 0x7E02, 0, 0},
    {R8G8B8, R5G6B5, 1, kKey, 0xFF8010, 0xFC02, 0, 0},
    {R8G8B8, X8R8G8B8, 1, kKey, 0xFF8010, 0xFFFF8010, 0, 0},
    {R8G8B8, A8R8G8B8, 0, 0, 0xFF8010, 0x00FF8010, 0, 0},
    {R8G8B8, A8R8G8B8, 1, kKey, 0xFF8010, 0x00FF8010, 0, 0},
    {R8G8B8, A8R8G8B8, 1, 0xAB000000 | kKey, 0xFF8010, 0x00FF8010, 0, 0},
    {R8G8B8, A8R8G8B8, 1, 0, 0xFF8010, 0xFFFF8010, 0, 0},
    // 32-bit sources: the low 24 bits are compared with the whole key.
    {X8R8G8B8, A1R5G5B5, 0, 0, 0x12FF8010, 0x7E02, 0, 0},
    {X8R8G8B8, A1R5G5B5, 1, 0, 0x12FF8010, 0xFE02, 0, 0},
    {X8R8G8B8, A1R5G5B5, 1, kKey, 0x12FF8010, 0x7E02, 0, 0},
    {X8R8G8B8, A1R5G5B5, 1, 0x01000000 | kKey, 0x12FF8010, 0xFE02, 0, 0},
    {A8R8G8B8, A1R5G5B5, 1, kKey, 0x12FF8010, 0x7E02, 0, 0},
    {X8R8G8B8, X1R5G5B5, 1, 0, 0x12FF8010, 0x7E02, 0, 0},
    {A8R8G8B8, X1R5G5B5, 0, 0, 0x12FF8010, 0x7E02, 0, 0},
    {X8R8G8B8, R5G6B5, 1, 0, 0x12FF8010, 0xFC02, 0, 0},
    {A8R8G8B8, R5G6B5, 0, 0, 0x12FF8010, 0xFC02, 0, 0},
    {X8R8G8B8, R8G8B8, 1, kKey, 0x12FF8010, 0xFF8010, 0, 0},
    {A8R8G8B8, R8G8B8, 0, 0, 0x12FF8010, 0xFF8010, 0, 0},
    {X8R8G8B8, A8R8G8B8, 0, 0, 0x12FF8010, 0xFFFF8010, 0, 0},
    {X8R8G8B8, A8R8G8B8, 1, kKey, 0x12FF8010, 0x00FF8010, 0, 0},
    {X8R8G8B8, A8R8G8B8, 1, 0, 0x12FF8010, 0x12FF8010, 0, 0},
    {A8R8G8B8, A8R8G8B8, 1, kKey, 0x12FF8010, 0x00FF8010, 0, 0},
    {A8R8G8B8, A8R8G8B8, 1, 0, 0x12FF8010, 0x12FF8010, 0, 0},
    {X8R8G8B8, A8, 0, 0, 0x12FF8010, 255, 0, 0},
    {X8R8G8B8, A8, 1, kKey, 0x12FF8010, 0, 0, 0},
    {A8R8G8B8, A8, 0, kKey, 0x12FF8010, 0x12, 0, 0},
    {A8R8G8B8, A8, 1, kKey, 0x12FF8010, 0, 0, 0},
    {X8R8G8B8, A4R4G4B4, 0, 0, 0x12FF8010, 0xFF81, 0, 0},
    {X8R8G8B8, A4R4G4B4, 1, kKey, 0x12FF8010, 0x0F81, 0, 0},
    {X8R8G8B8, A4R4G4B4, 1, 0, 0x12FF8010, 0xFF81, 0, 0},
    {A8R8G8B8, A4R4G4B4, 1, kKey, 0x12FF8010, 0x1F81, 0, 0},
    // A8 source.
    {A8, X1R5G5B5, 0, 0, 0x40, 0x7FFF, 0, 0},
    {A8, X1R5G5B5, 0, 0, 0, 0, 0, 0},
    {A8, R5G6B5, 1, kKey, 0x40, 0xF81F, 0, 0},
    {A8, A8R8G8B8, 0, 0, 0x40, 0x40FFFFFF, 0, 0},
    {A8, A8, 1, 0x40, 0x40, 0x40, 0, 0},
    // Packed sources: P4 byte 0xA3 holds indices 10 and 3, P1 byte 0x40 indices 0 and 1.
    {P4, P8, 0, 0, 0xA3, 10, 0, 0},
    {P4, P8, 0, 0, 0xA3, 3, 1, 0},
    {P4, X1R5G5B5, 1, kKey, 0xA3, 0x7E02, 1, 0},
    {P4, R5G6B5, 0, 0, 0xA3, 0xFC02, 1, 0},
    {P4, R8G8B8, 0, 0, 0xA3, 0xFF8010, 1, 0},
    {P4, X8R8G8B8, 0, 0, 0xA3, 0xFFFF8010, 1, 0},
    {P1, P8, 0, 0, 0x40, 1, 1, 0},
    {P1, P8, 0, 0, 0x40, 0, 0, 0},
    {P1, X1R5G5B5, 0, 0, 0x40, 0x7E02, 1, 0},
    {P1, R5G6B5, 0, 0, 0x40, 0xFC02, 1, 0},
    {P1, R8G8B8, 0, 0, 0x40, 0xFF8010, 1, 0},
    {P1, X8R8G8B8, 0, 0, 0x40, 0xFFFF8010, 1, 0},
};

void PutRaw(ImageData& image, int32_t x, uint32_t value)
{
    uint8_t* p = image.GetPixelAddress(x, 0);
    // A bytes-per-pixel of 0 is treated as 1, so packed formats get a single byte at the pixel's
    // address.
    int32_t bytes = image.GetBytesPerPixel() ? image.GetBytesPerPixel() : 1;
    // The low byte comes first, so 0x7E02 is stored as 02 7E.
    for (int32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 2x1 source whose pixels both hold the case's value, with the test colour in its palette.
std::unique_ptr<ImageData> MakeSource(const ConversionCase& c)
{
    auto source = std::make_unique<ImageData>();
    EXPECT_TRUE(source->CreateData(2, 1, c.from, 0));
    // A packed source holds both pixels in byte 0, so the case value is stored once, as that byte;
    // other formats get it in both pixels.
    if (c.from == P4 || c.from == P1) {
        source->GetData()[0] = static_cast<uint8_t>(c.source);
    } else {
        PutRaw(*source, 0, c.source);
        PutRaw(*source, 1, c.source);
    }
    // Formats without a palette skip this. For P4 the test colour sits at index 3, the low nibble
    // of 0xA3, and index 10 gets (1, 2, 3) so that the high nibble reads a different colour.
    if (Palette* palette = source->GetPalette()) {
        palette->SetColor(c.from == P4 ? 3 : 1, 0xFF, 0x80, 0x10);
        if (c.from == P4)
            palette->SetColor(10, 1, 2, 3);
    }
    return source;
}

}  // namespace

TEST(PixelConversion, EveryListedPairGivesItsValue)
{
    for (const ConversionCase& c : kConversions) {
        // The trace names each case, since one loop runs all rows and an ASSERT stops at the first
        // failing CreateData or ConvertInto.
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " key " << int(c.useKey) << std::hex << " 0x"
                                        << c.key << " source 0x" << c.source);
        auto source = MakeSource(c);
        ImageData target;
        ASSERT_TRUE(target.CreateData(2, 1, c.to, 0));
        // Placing the prefill at the checked column lets a case tell a pixel left alone from one
        // written as 0.
        PutRaw(target, c.column, c.prefill);
        ASSERT_TRUE(source->ConvertInto(&target, c.useKey, c.key, 0, 0, 0, 0));
        // Expansions follow from the bits. The 5-bit green 16 becomes 8-bit 16 * 255 / 31 = 131
        // (0x83), hence 0xFF8310 from 0x7E02. The same 16 becomes 6-bit 33 by copying its top bit
        // into the new low bit, hence 0xFC22, and 6-bit 33 drops that low bit on the way back.
        EXPECT_EQ(target.GetPixel(c.column, 0), c.expected);
    }
}

TEST(PixelConversion, SameFormatWithoutKeyChangesNothing)
{
    for (int32_t format : {P8, A1R5G5B5, X1R5G5B5, R5G6B5, R8G8B8, X8R8G8B8, A8R8G8B8, A8, A4R4G4B4, P4, P1}) {
        SCOPED_TRACE(format);
        ImageData image;
        ASSERT_TRUE(image.CreateData(5, 3, format, 0));
        // The pattern i * 37 + 11 fills all GetBufferSize bytes, so any byte that moves or changes
        // shows.
        for (int32_t i = 0; i < image.GetBufferSize(); ++i)
            image.GetData()[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> before(image.GetData(), image.GetData() + image.GetBufferSize());
        uint8_t* pixels = image.GetData();
        // Converting to its own format must keep the very same buffer pointer and every byte,
        // while ConvertTo must return another image holding the same bytes.
        EXPECT_TRUE(image.ConvertSelfTo(format));
        EXPECT_EQ(image.GetData(), pixels);
        EXPECT_EQ(std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetBufferSize()), before);

        std::unique_ptr<ImageData> copy(image.ConvertTo(format));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(copy->GetData(), copy->GetData() + copy->GetBufferSize()), before);
    }
}

TEST(PixelConversion, KeyOnFormatWithoutAlphaIsNoConversion)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, R8G8B8, 0));
    uint8_t* pixels = image.GetData();
    // R8G8B8 has no alpha, and a keyed call to its own format succeeds and keeps the buffer as it
    // is.
    EXPECT_TRUE(image.ConvertSelfTo(R8G8B8, 0, 1, kKey));
    EXPECT_EQ(image.GetData(), pixels);

    LogViewer viewer;
    ImageData alpha4;
    ASSERT_TRUE(alpha4.CreateData(2, 2, A4R4G4B4, 0));
    // A4R4G4B4 with a key fails instead. ConvertInto logs the missing code, ConvertSelfTo adds a
    // line with the key switch and key, and the format stays.
    EXPECT_FALSE(alpha4.ConvertSelfTo(A4R4G4B4, 0, 1, 0x123));
    ASSERT_EQ(viewer.Lines().size(), 2u);
    EXPECT_EQ(viewer.Lines()[0], "ImageData::ConvertInto missing conversion code from 9 to 9\n");
    EXPECT_EQ(viewer.Lines()[1], "ImageData::ConvertSelfTo Unsupported Conversion 9 to 9 (1,123).\n\n");
    EXPECT_EQ(alpha4.GetFormat(), A4R4G4B4);
}

TEST(PixelConversion, UnsupportedPairsFailAndLeaveTheBufferAlone)
{
    LogViewer viewer;
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 2, A4R4G4B4, 0));
    image.GetData()[0] = 0x5A;
    uint8_t* pixels = image.GetData();
    // A failed in-place conversion keeps the old buffer pointer and format.
    EXPECT_FALSE(image.ConvertSelfTo(R8G8B8));
    EXPECT_EQ(image.GetData(), pixels);
    EXPECT_EQ(image.GetFormat(), A4R4G4B4);
    EXPECT_TRUE(viewer.Contains("ImageData::ConvertInto missing conversion code from 9 to 5"));

    viewer.Clear();
    // ConvertTo returns null for an unsupported target and logs under its own name.
    EXPECT_EQ(image.ConvertTo(P2), nullptr);
    EXPECT_TRUE(viewer.Contains("ImageData::ConvertTo Unsupported Conversion 9 to 13."));

    viewer.Clear();
    // A null target is refused before any conversion.
    EXPECT_FALSE(image.ConvertInto(nullptr));
    EXPECT_EQ(viewer.Last(), "ImageData::ConvertInto no targetdata");
}

TEST(PixelConversion, IndexedWithoutPaletteReadsAsGreyRamp)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 1, P8, 0));
    // With the palette removed, index i reads as grey (i, i, i), so 0x42 becomes the bytes 42 42
    // 42; the result still has no palette.
    image.SetPalette(nullptr);
    image.GetData()[0] = 0;
    image.GetData()[1] = 0x42;
    image.GetData()[2] = 0xFF;
    ASSERT_TRUE(image.ConvertSelfTo(R8G8B8));
    const uint8_t expected[] = {0, 0, 0, 0x42, 0x42, 0x42, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(image.GetData(), expected, sizeof(expected)), 0);
    EXPECT_EQ(image.GetPalette(), nullptr);
}

TEST(PixelConversion, ShortPaletteReadsMissingEntriesAsBlack)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(2, 1, P8, 0));
    Palette small;
    // Only entries 0 and 1 exist, so index 200 lies past the end of the palette.
    small.Create(2);
    small.SetColor(1, 10, 20, 30);
    image.SetPalette(&small);
    image.GetData()[0] = 1;
    image.GetData()[1] = 200;
    EXPECT_EQ(image.GetPixelARGB(0, 0), 0xFF0A141Eu);
    // A missing entry reads as opaque black, both through GetPixelARGB and after ConvertTo
    // A8R8G8B8.
    EXPECT_EQ(image.GetPixelARGB(1, 0), 0xFF000000u);
    std::unique_ptr<ImageData> wide(image.ConvertTo(A8R8G8B8));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetPixel(0, 0), 0xFF0A141Eu);
    EXPECT_EQ(wide->GetPixel(1, 0), 0xFF000000u);
}

TEST(PixelConversion, PackedToP8KeepsTheColours)
{
    ImageData image;
    // P4 packs two pixels per byte, high nibble first, so a 4-pixel row takes 2 bytes and data[2]
    // starts row 1.
    ASSERT_TRUE(image.CreateData(4, 2, P4, 0));
    image.GetPalette()->SetColor(5, 9, 8, 7);
    image.GetPalette()->SetColor(15, 255, 254, 253);
    image.GetData()[0] = 0x5F;
    image.GetData()[2] = 0xF5;
    // After conversion each pixel has its own index byte (row size 4), and the palette is widened
    // to 256 entries that keep the set colours.
    ASSERT_TRUE(image.ConvertSelfTo(P8));
    EXPECT_EQ(image.GetFormat(), P8);
    EXPECT_EQ(image.GetRowSize(), 4);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetCount(), 256u);
    EXPECT_EQ(image.GetPixel(0, 0), 5u);
    EXPECT_EQ(image.GetPixel(1, 0), 15u);
    EXPECT_EQ(image.GetPixel(0, 1), 15u);
    EXPECT_EQ(image.GetPixelARGB(0, 0), 0xFF090807u);
    EXPECT_EQ(image.GetPixelARGB(1, 0), 0xFFFFFEFDu);

    ImageData bits;
    ASSERT_TRUE(bits.CreateData(9, 1, P1, 0));
    bits.GetPalette()->SetColor(1, 1, 2, 3);
    // A 9-pixel P1 row spills into byte 1, whose top bit is pixel 8.
    bits.GetData()[1] = 0x80;
    std::unique_ptr<ImageData> indices(bits.ConvertTo(P8));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetPixel(8, 0), 1u);
    EXPECT_EQ(indices->GetPixelARGB(8, 0), 0xFF010203u);
}

TEST(PixelConversion, RectangleInPlaceTakesTheRectangleSize)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(4, 4, X8R8G8B8, 0));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(image.GetRow(y))[x] = static_cast<uint32_t>(y * 16 + x) << 16;
    // The trailing arguments pick the 2x2 rectangle at (1, 2), and the image takes that size, with
    // rows of 2 * 3 bytes and no padding.
    ASSERT_TRUE(image.ConvertSelfTo(R8G8B8, 0, 0, 0, 1, 2, 2, 2));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetRowSize(), 6);
    EXPECT_EQ(image.GetPitch(), 6);
    // Each value sits in the red byte, which R8G8B8 keeps, so (0, 0) reads as the old (1, 2) = (2
    // * 16 + 1) << 16.
    EXPECT_EQ(image.GetPixel(0, 0), static_cast<uint32_t>(2 * 16 + 1) << 16);
    EXPECT_EQ(image.GetPixel(1, 1), static_cast<uint32_t>(3 * 16 + 2) << 16);
}

TEST(PixelConversion, RectanglesAreClippedToBothBuffers)
{
    ImageData source;
    ASSERT_TRUE(source.CreateData(4, 4, R8G8B8, 0));
    for (int32_t i = 0; i < source.GetBufferSize(); ++i)
        source.GetData()[i] = static_cast<uint8_t>(i);

    ImageData small;
    ASSERT_TRUE(small.CreateData(2, 2, R8G8B8, 0));
    // Starting the source at (3, 3) leaves one pixel, so only target (0, 0) is written and (1, 0)
    // keeps 0.
    EXPECT_TRUE(source.ConvertInto(&small, 0, 0, 3, 3, 0, 0));
    EXPECT_EQ(small.GetPixel(0, 0), source.GetPixel(3, 3));
    EXPECT_EQ(small.GetPixel(1, 0), 0u);

    ImageData wide;
    ASSERT_TRUE(wide.CreateData(8, 8, X8R8G8B8, 0));
    // From source column 2, the 10x10 request is cut to the 2 columns and 4 rows the source has
    // left. Target (1, 3) gets source (3, 3) and column 2 is untouched; the mask drops the X8 byte
    // from the comparison.
    EXPECT_TRUE(source.ConvertInto(&wide, 0, 0, 2, 0, 10, 10));
    EXPECT_EQ(wide.GetPixel(1, 3) & 0xFFFFFF, source.GetPixel(3, 3));
    EXPECT_EQ(wide.GetPixel(2, 0), 0u);

    // A rectangle given to ConvertTo builds a 2x2 image from source (1, 1) onward.
    std::unique_ptr<ImageData> part(source.ConvertTo(R8G8B8, 0, 0, 0, 1, 1, 2, 2));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetWidth(), 2);
    EXPECT_EQ(part->GetPixel(0, 0), source.GetPixel(1, 1));
    EXPECT_EQ(part->GetPixel(1, 1), source.GetPixel(2, 2));
}

TEST(PixelConversion, PixelsAsColours)
{
    // GetPixel gives the raw value back and GetPixelARGB the colour. A1R5G5B5's top bit picks
    // alpha 0x00 or 0xFF, while X1R5G5B5 reads opaque whatever that bit holds. The 6-bit green 33
    // becomes 33 * 255 / 63 = 133 (0x85), 4-bit channels repeat their nibble (0x8F31 gives
    // 0x88FF3311), and A8 keeps only its alpha.
    struct Case {
        int32_t format;
        uint32_t raw;
        tColor colour;
    } cases[] = {
        {A1R5G5B5, 0x7FFF, 0x00FFFFFF},     {A1R5G5B5, 0x8000 | 0x7E02, 0xFFFF8310},
        {X1R5G5B5, 0xFE02, 0xFFFF8310},     {R5G6B5, 0xFFFF, 0xFFFFFFFF},
        {R5G6B5, 0xFC22, 0xFFFF8510},       {R8G8B8, 0x123456, 0xFF123456},
        {X8R8G8B8, 0x00123456, 0xFF123456}, {A8R8G8B8, 0x7F123456, 0x7F123456},
        {A4R4G4B4, 0x8F31, 0x88FF3311},     {A8, 0x42, 0x42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ImageData image;
        ASSERT_TRUE(image.CreateData(1, 1, c.format, 0));
        PutRaw(image, 0, c.raw);
        EXPECT_EQ(image.GetPixel(0, 0), c.raw);
        EXPECT_EQ(image.GetPixelARGB(0, 0), c.colour);
    }

    LogViewer viewer;
    ImageData packed;
    ASSERT_TRUE(packed.CreateData(2, 1, P4, 0));
    // P4 has no single-pixel reading here: GetPixel gives 0 and logs the format number.
    EXPECT_EQ(packed.GetPixel(0, 0), 0u);
    EXPECT_EQ(viewer.Last(), "ImageData::GetPixel unsupported format 11\n");
}
