/*
 * Tests the conversion between ImageData buffers and Windows DIB memory blocks in both directions.
 * MakeBlock builds a block from a BITMAPINFOHEADER followed by raw colour table, mask and row
 * bytes; BlockBytes copies a block back out; and U32 reads little-endian header fields at fixed
 * offsets. The tests check the written layout: header, 4-byte blue-green-red-zero palette entries,
 * and bottom-up rows padded to 4 bytes. They also check the reading of top-down, bit-field, 1-bit
 * and round-tripped blocks, the 16-bit and padded-pitch writes, and that damaged blocks give an
 * empty buffer with a log line.
 */
#include "Grafik/DIBConvert.h"
#include "Grafik/Palette.h"
#include "plat/gdi.h"
#include "plat/heap.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QV::Graphic;

namespace {

typedef std::vector<uint8_t> Bytes;

// A DIB block: the header, then the given table, masks and row bytes as they stand.
HGLOBAL MakeBlock(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t colours,
                  const Bytes& rest, uint32_t headerSize = 40)
{
    // All but the given fields stay zero. headerSize lets a case claim another header length while
    // 40 header bytes are still written.
    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    header.biSize = headerSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    header.biClrUsed = colours;
    // GHND gives a moveable, zero-initialised block.
    HGLOBAL block = GlobalAlloc(GHND, sizeof header + rest.size());
    uint8_t* bytes = static_cast<uint8_t*>(GlobalLock(block));
    std::memcpy(bytes, &header, sizeof header);
    if (!rest.empty())
        std::memcpy(bytes + sizeof header, rest.data(), rest.size());
    GlobalUnlock(block);
    return block;
}

Bytes BlockBytes(HGLOBAL block)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    // The copy spans GlobalSize, the whole block as the heap reports it.
    Bytes copy(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    return copy;
}

uint32_t U32(const Bytes& b, size_t at)
{
    return b[at] | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST(DIBConvert, PalettedBufferBecomesABottomUpBlockAndBack)
{
    ImageData image;
    ASSERT_TRUE(image.CreateData(3, 2, P8, 0));
    const uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int y = 0; y < 2; ++y)
        std::memcpy(image.GetRow(y), rows[y], 3);
    image.GetPalette()->SetColor(2, 10, 20, 30);

    // The 3x2 P8 image is written as a 40-byte header, a 256-entry table of 4 bytes each, and two
    // rows of 3 bytes padded to 4: 40 + 1024 + 8.
    HGLOBAL dib = CreateHDIBFromImage(image);
    ASSERT_NE(dib, nullptr);
    const Bytes bytes = BlockBytes(dib);
    ASSERT_EQ(bytes.size(), 40u + 1024 + 8);
    // Offsets 0, 4 and 8 hold the header size, width and height, with a positive height for a
    // bottom-up block. Byte 14 is the bit count and offset 20 the 8-byte image size.
    EXPECT_EQ(U32(bytes, 0), 40u);
    EXPECT_EQ(U32(bytes, 4), 3u);
    EXPECT_EQ(U32(bytes, 8), 2u);
    EXPECT_EQ(bytes[14], 8);
    EXPECT_EQ(U32(bytes, 20), 8u);
    // Palette entry 2, at 40 + 2 * 4, is stored blue, green, red, zero.
    EXPECT_EQ(Bytes(bytes.begin() + 40 + 8, bytes.begin() + 40 + 12), (Bytes{30, 20, 10, 0}));
    // The rows start at 40 + 1024 = 1064, bottom row first, each padded with one zero byte.
    EXPECT_EQ(Bytes(bytes.begin() + 1064, bytes.end()), (Bytes{4, 5, 6, 0, 1, 2, 3, 0}));

    ImageData back = CreateImageFromHDIB(dib);
    ASSERT_EQ(back.GetFormat(), P8);
    EXPECT_EQ(back.GetWidth(), 3);
    EXPECT_EQ(back.GetRow(0)[2], 3);
    EXPECT_EQ(back.GetRow(1)[0], 4);
    EXPECT_TRUE(back.GetPalette()->Equals(*image.GetPalette()));
    GlobalFree(dib);
}

TEST(DIBConvert, BlocksOfEveryDepthAreRead)
{
    // Top-down 24 bits, 5 x 3: rows of 16 bytes, kept in their order.
    Bytes rows;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 16; ++i)
            rows.push_back(static_cast<uint8_t>(16 * r + i));
    // A negative height marks a top-down block, so the rows keep their order. Five 3-byte pixels
    // take 15 bytes, padded to 16.
    HGLOBAL topDown = MakeBlock(5, -3, 24, 0, 0, rows);
    ImageData rgb = CreateImageFromHDIB(topDown);
    ASSERT_EQ(rgb.GetFormat(), R8G8B8);
    ASSERT_EQ(rgb.GetHeight(), 3);
    EXPECT_EQ(rgb.GetRow(0)[0], 0);
    EXPECT_EQ(rgb.GetRow(2)[14], 32 + 14);
    GlobalFree(topDown);

    // 5-6-5 bit fields become 5-5-5.
    HGLOBAL fields = MakeBlock(2, 1, 16, 3, 0,
                               {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0xE0, 0x07});
    // Compression 3 uses the masks 0xF800, 0x07E0 and 0x001F after the header. Pure red 0xF800 and
    // pure green 0x07E0 come out as 5-5-5 0x7C00 and 0x03E0.
    ImageData words = CreateImageFromHDIB(fields);
    ASSERT_EQ(words.GetFormat(), X1R5G5B5);
    EXPECT_EQ(words.GetPixel(0, 0), 0x7C00u);
    EXPECT_EQ(words.GetPixel(1, 0), 0x03E0u);
    GlobalFree(fields);

    // A 1-bit block with a colour count of 2 fills two entries; the rest stay black.
    HGLOBAL mono = MakeBlock(9, 1, 1, 0, 2, {1, 2, 3, 0, 4, 5, 6, 0, 0xAA, 0x80, 0, 0});
    // The two table entries read blue, green, red, zero, so entry 0 has blue 1 and entry 1 has red
    // 6. The row bytes 0xAA 0x80 follow the 8-byte table.
    ImageData bitsImage = CreateImageFromHDIB(mono);
    ASSERT_EQ(bitsImage.GetFormat(), P1);
    EXPECT_EQ(bitsImage.GetPalette()->GetRed(1), 6);
    EXPECT_EQ(bitsImage.GetPalette()->GetBlue(0), 1);
    EXPECT_EQ(bitsImage.GetRow(0)[1], 0x80);
    GlobalFree(mono);

    struct Case {
        uint16_t bits;
        int32_t format;
    } cases[] = {{4, P4}, {8, P8}, {32, X8R8G8B8}};
    for (const Case& c : cases) {
        ImageData source;
        ASSERT_TRUE(source.CreateData(3, 2, c.format, 0));
        for (int32_t i = 0; i < source.GetImageSize(); ++i)
            source.GetRow(i / source.GetRowSize())[i % source.GetRowSize()] = static_cast<uint8_t>(7 * i + 1);
        HGLOBAL dib = CreateHDIBFromImage(source);
        ImageData back = CreateImageFromHDIB(dib);
        ASSERT_EQ(back.GetFormat(), c.format) << c.bits;
        EXPECT_EQ(0, std::memcmp(back.GetData(), source.GetData(), source.GetImageSize())) << c.bits;
        GlobalFree(dib);
    }
}

TEST(DIBConvert, SixteenBitBuffersAndPaddedRowsAreWrittenAsReadersTakeThem)
{
    // A 5-6-5 buffer is written as the 5-5-5 words a plain 16-bit DIB holds.
    ImageData rgb565;
    ASSERT_TRUE(rgb565.CreateData(1, 1, R5G6B5, 0));
    rgb565.GetRow(0)[0] = 0xE0, rgb565.GetRow(0)[1] = 0x07;
    HGLOBAL dib = CreateHDIBFromImage(rgb565);
    Bytes bytes = BlockBytes(dib);
    // Bytes E0 07 form 0x07E0, full 6-bit green, which is written as 5-5-5 0x03E0. One 2-byte
    // pixel padded to 4 gives 40 + 4 bytes.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[14], 16);
    EXPECT_EQ(bytes[40] | bytes[41] << 8, 0x03E0);
    GlobalFree(dib);

    // Padded rows are read through the pitch.
    ImageData padded;
    ASSERT_TRUE(padded.CreateData(2, 2, X1R5G5B5, 8));
    padded.GetRow(0)[0] = 1, padded.GetRow(1)[0] = 2;
    dib = CreateHDIBFromImage(padded);
    bytes = BlockBytes(dib);
    // Rows are written bottom-up: the DIB's first row, at byte 40, is buffer row 1, and the next,
    // 4 bytes on, is row 0, whatever padding the buffer's pitch holds.
    EXPECT_EQ(bytes[40], 2);
    EXPECT_EQ(bytes[44], 1);
    GlobalFree(dib);

    LogViewer viewer;
    ImageData twoBits;
    twoBits.CreateData(4, 1, P2, 0);
    // The unsupported depth still yields a block of 40 + 4 bytes with zero pixel bytes, and the
    // depth is logged.
    dib = CreateHDIBFromImage(twoBits);
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(viewer.Contains("CreateHDIBFromImage unsupported depth 2\n"));
    bytes = BlockBytes(dib);
    EXPECT_EQ(bytes.size(), 44u);
    EXPECT_EQ(U32(bytes, 40), 0u);
    GlobalFree(dib);
    // An image with no data gives no block.
    EXPECT_EQ(CreateHDIBFromImage(ImageData()), nullptr);
}

// Blocks from outside: nothing is read past them or allocated beyond them.
TEST(DIBConvert, DamagedBlocksGiveAnEmptyBuffer)
{
    LogViewer viewer;
    // A null handle gives an empty image as well.
    EXPECT_EQ(CreateImageFromHDIB(nullptr).GetData(), nullptr);
    struct Case {
        const char* what;
        HGLOBAL block;
        const char* line;
    } cases[] = {
        {"rows past the block", MakeBlock(4, 4, 8, 0, 0, Bytes(1024 + 8)), "HDIB damaged"},
        {"huge colour count", MakeBlock(1, 1, 8, 0, 0xFFFFFFFF, Bytes(8)), "HDIB damaged"},
        {"negative width", MakeBlock(-5, 1, 24, 0, 0, Bytes(64)), "HDIB damaged"},
        {"no rows", MakeBlock(1, 0, 24, 0, 0, Bytes(64)), "HDIB damaged"},
        {"core header", MakeBlock(1, 1, 24, 0, 0, Bytes(64), 12), "HDIB damaged"},
        {"header past the block", MakeBlock(1, 1, 24, 0, 0, Bytes(64), 0x7FFFFFFF), "HDIB damaged"},
        {"masks past the block", MakeBlock(1, 1, 16, 3, 0, Bytes(8)), "HDIB damaged"},
        {"huge size", MakeBlock(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, Bytes(64)), "HDIB damaged"},
        {"odd depth", MakeBlock(1, 1, 3, 0, 0, Bytes(4)), "HDIB unsupported 3"},
        {"short block", GlobalAlloc(GHND, 10), "HDIB damaged"},
    };
    // Each case must give no data, width 0 and its log line, and its block is then freed. For
    // example, a 4x4 8-bit block needs 1024 + 16 bytes after the header but gets 1032.
    for (const Case& c : cases) {
        viewer.Clear();
        ImageData image = CreateImageFromHDIB(c.block);
        EXPECT_EQ(image.GetData(), nullptr) << c.what;
        EXPECT_EQ(image.GetWidth(), 0) << c.what;
        EXPECT_TRUE(viewer.Contains(c.line)) << c.what;
        GlobalFree(c.block);
    }
}
