/*
 * Tests the image file loaders and Save: the engine's own format with header, body, optional run
 * list and optional palette, button images, and TGA files. Expected files are built byte by byte
 * with ZmtHeader, PutU16 and PutU32, written to a temporary folder, then loaded and compared with
 * the image's pixels and run list. Damaged or oversized inputs are either refused or loaded only
 * as far as their bytes reach, with refusals logged and checked through LogViewer.
 */
#include "Grafik/FileHandles.h"
#include "Grafik/Image.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/Palette.h"
#include "io/MemoryStream.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace imagefiles;

namespace {

// A 3 x 2 image at depth 15 whose right column is transparent (0x7C00).
Image SpriteWithTransparentColumn()
{
    // The first column differs per row (0x001F, 0x0020), so rows loaded in the wrong order change
    // the pixels.
    Image image(3, 2, 15, 0);
    image.SetTransparentColor(0x00FF0000);
    for (int y = 0; y < 2; ++y) {
        image.SetPixel(0, y, 0x001F + y);
        image.SetPixel(1, y, 0x03E0);
        image.SetPixel(2, y, 0x7C00);
    }
    return image;
}

// Copies GetImageSize bytes of pixel data, so comparisons cover the whole body.
std::vector<uint8_t> PixelsOf(const Image& image)
{
    return std::vector<uint8_t>(image.GetData(), image.GetData() + image.GetImageSize());
}

std::vector<uint8_t> ListOf(const Image& image)
{
    return std::vector<uint8_t>(image.GetCompressList(), image.GetCompressList() + image.GetCompressListSize());
}

}  // namespace

TEST(ImageFile, PlainFileIsHeaderAndBodyOnly)
{
    TempFolder folder;
    const Image image = SpriteWithTransparentColumn();
    const std::string path = folder.PathOf("plain.zmt");
    ASSERT_EQ(image.Save(path.c_str(), false, nullptr), 1);

    const Bytes bytes = ReadBytes(path);
    // A 14-byte header plus 3 x 2 pixels of 2 bytes gives 26 bytes.
    ASSERT_EQ(bytes.size(), 26u);
    // Byte 0 is kind 1, the plain file, and byte 1 the depth 15; width 3 and height 2 follow as
    // little-endian 16-bit values at offsets 6 and 8.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes{0x01, 0x0F, 0x01, 0, 0, 0, 0x03, 0, 0x02, 0}));
    // Bytes 10 to 13 hold the transparent value, and the pixels follow unchanged.
    EXPECT_EQ(U32At(bytes, 10), 0x7C00u);
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.end()), PixelsOf(image));

    Image back(path.c_str());
    EXPECT_EQ(back.GetDepth(), 15);
    EXPECT_EQ(back.GetWidth(), 3);
    EXPECT_EQ(back.GetTransparentValue(), 0x7C00u);
    EXPECT_EQ(PixelsOf(back), PixelsOf(image));
    // A plain file brings no run list back.
    EXPECT_EQ(back.GetCompressList(), nullptr);
}

TEST(ImageFile, RunListAndPaletteGiveKindSevenAndOnlyTheListComesBack)
{
    TempFolder folder;
    Image image = SpriteWithTransparentColumn();
    // The list's 8 bytes are compared exactly as built, and its size also sets the file size
    // checked below.
    const uint32_t listBytes = image.Compress(true);
    ASSERT_EQ(ListOf(image), (Bytes{2, 0, 0x02, 0x81, 2, 0, 0x02, 0x81}));
    Palette palette;
    palette.SetColor(0, 9, 8, 7);
    const std::string path = folder.PathOf("sprite.zmt");
    ASSERT_EQ(image.Save(path.c_str(), true, &palette), 1);

    const Bytes bytes = ReadBytes(path);
    // With a list and a palette, the body is followed by a 4-byte list size at offset 26, the list
    // itself, one byte of 0, and 768 palette bytes starting with entry 0's red, 9.
    ASSERT_EQ(bytes.size(), 26u + 4 + listBytes + 1 + 768);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(U32At(bytes, 26), listBytes);
    EXPECT_EQ(bytes[26 + 4 + listBytes], 0);
    EXPECT_EQ(bytes[26 + 4 + listBytes + 1], 9);

    Image back(path.c_str());
    EXPECT_EQ(PixelsOf(back), PixelsOf(image));
    EXPECT_EQ(ListOf(back), ListOf(image));

    // The stream form reads the same, and closes the stream.
    MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    Image streamed(&stream);
    EXPECT_EQ(PixelsOf(streamed), PixelsOf(image));
    EXPECT_EQ(ListOf(streamed), ListOf(image));
    EXPECT_EQ(stream.GetSize(), 0u);

    // The other kinds by what is given.
    struct Case {
        bool list;
        const Palette* palette;
        uint8_t kind;
        size_t size;
    } cases[] = {{false, &palette, 6, 26 + 769}, {true, nullptr, 5, 26 + 4 + listBytes}};
    for (const Case& c : cases) {
        ASSERT_EQ(image.Save(path.c_str(), c.list, c.palette), 1);
        const Bytes file = ReadBytes(path);
        EXPECT_EQ(file[0], c.kind);
        EXPECT_EQ(file.size(), c.size);
    }
    // Asking for a list the image does not have writes a size of 0.
    Image bare(2, 1, 8, 0);
    ASSERT_EQ(bare.Save(path.c_str(), true, nullptr), 1);
    EXPECT_EQ(ReadBytes(path), [] {
        Bytes expected = ZmtHeader(5, 8, 2, 1, 0);
        expected.insert(expected.end(), {0, 0, 0, 0, 0, 0});
        return expected;
    }());
}

TEST(ImageFile, FailuresAreLoggedAndAnswerZero)
{
    TempFolder folder;
    LogViewer viewer;
    const std::string missing = folder.PathOf("missing.zmt");
    Image image;
    EXPECT_EQ(image.Load(missing.c_str()), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.Load Could'nt load " + missing + "."));
    EXPECT_EQ(image.LoadBTN(missing.c_str(), 8), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadBTN Could'nt load " + missing + "."));
    EXPECT_EQ(image.LoadTGA(missing.c_str()), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadTGA Could'nt load " + missing + "."));
    const std::string noFolder = folder.PathOf("none/x.zmt");
    // Saving into a folder that does not exist answers 0 and logs the path.
    EXPECT_EQ(Image(1, 1, 8, 0).Save(noFolder.c_str(), false, nullptr), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.Save Could'nt save " + noFolder + "."));

    // Each handle-based call answers 0 for INVALID_HANDLE_VALUE; the button loader logs a line of
    // its own.
    EXPECT_EQ(image.Load(INVALID_HANDLE_VALUE), 0);
    EXPECT_EQ(image.LoadAt(INVALID_HANDLE_VALUE, 8), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadAt Could'nt load Image."));
    EXPECT_EQ(image.SaveAt(INVALID_HANDLE_VALUE), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.SaveAt Could'nt save Image."));
    EXPECT_EQ(image.LoadBTNAt(INVALID_HANDLE_VALUE, 8), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadBTNAt No Filehandle."));

    MemoryStream closed;
    // A stream with nothing to read leaves the image without pixels.
    Image fromClosed(&closed);
    EXPECT_EQ(fromClosed.GetData(), nullptr);
}

// Files from outside: damaged headers, lists and sizes load what they hold or nothing, never
// more memory than the file could describe, and never a list that reads past itself.
TEST(ImageFile, DamagedFilesAreBoundedByTheirBytes)
{
    TempFolder folder;
    const std::string path = folder.PathOf("damaged.zmt");
    // Builds a kind-5 file of 2 x 2 pixels at depth 8, writes declared as the list size at offset
    // 18 (after the 14-byte header and 4 pixel bytes), then appends list, so the declared size and
    // the real list can disagree.
    auto withList = [](uint32_t declared, const Bytes& list) {
        Bytes file = ZmtHeader(5, 8, 2, 2, 0);
        file.insert(file.end(), {1, 2, 3, 4});
        file.resize(file.size() + 4);
        PutU32(file, 18, declared);
        file.insert(file.end(), list.begin(), list.end());
        return file;
    };
    // Each case gives the file, Load's result, the width and the list size kept. Empty and
    // header-only files load as empty images with result 1, while a 0xFFFF x 0xFFFF 32-bit header
    // with no body answers 0 and loads nothing.
    struct Case {
        const char* what;
        Bytes file;
        int result;
        uint16_t width;
        uint32_t listSize;
    } cases[] = {
        {"empty file", {}, 1, 0, 0},
        {"header only", Bytes{1, 8, 1, 0, 0, 0}, 1, 0, 0},
        {"unknown kind reads as plain",
         [] {
             Bytes f = ZmtHeader(9, 8, 2, 1, 0);
             f.insert(f.end(), {5, 6});
             return f;
         }(),
         1, 2, 0},
        {"odd depth",
         [] {
             // Depth 3 has no supported layout, yet the header's width of 5 is still taken.
             Bytes f = ZmtHeader(1, 3, 5, 1, 0);
             f.push_back(0xFF);
             f.push_back(0x7F);
             return f;
         }(),
         1, 5, 0},
        {"short pixels",
         [] {
             // 4 x 4 pixels are announced but only one byte is present; the image keeps its sides.
             Bytes f = ZmtHeader(1, 8, 4, 4, 0);
             f.push_back(1);
             return f;
         }(),
         1, 4, 0},
        {"huge size in a small file", ZmtHeader(1, 32, 0xFFFF, 0xFFFF, 0), 0, 0, 0},
        {"sound list", withList(6, {1, 0, 0x00, 1, 0, 0x00}), 1, 2, 6},
        {"list size past the file", withList(0xFFFFFFFF, {1, 0, 0x00, 1, 0, 0x00}), 1, 2, 0},
        {"list shorter than its rows", withList(3, {1, 0, 0x00}), 1, 2, 0},
        {"row count past the list", withList(6, {1, 0, 0x00, 9, 0, 0x00}), 1, 2, 0},
    };
    // A declared size past the file, a list shorter than its two rows, or a row count running past
    // the list each drop the list but keep the pixels.
    for (const Case& c : cases) {
        WriteBytes(path, c.file);
        Image image;
        EXPECT_EQ(image.Load(path.c_str()), c.result) << c.what;
        EXPECT_EQ(image.GetWidth(), c.width) << c.what;
        // The list pointer and the list size must agree: a dropped list leaves neither.
        EXPECT_EQ(image.GetCompressListSize(), c.listSize) << c.what;
        EXPECT_EQ(image.GetCompressList() != nullptr, c.listSize != 0) << c.what;
    }
    // Missing pixel bytes stay 0.
    WriteBytes(path, [] {
        Bytes f = ZmtHeader(1, 8, 4, 4, 0);
        f.push_back(7);
        return f;
    }());
    // Only the first of the 16 pixel bytes is in the file; the rest load as 0.
    Image shortImage(path.c_str());
    ASSERT_EQ(shortImage.GetImageSize(), 16u);
    EXPECT_EQ(shortImage.GetPixel(0, 0), 7u);
    EXPECT_EQ(shortImage.GetPixel(3, 3), 0u);
}

TEST(ImageFile, ButtonImagesTakeTheDepthTheyAreGiven)
{
    TempFolder folder;
    const std::string path = folder.PathOf("button.btn");
    // Width 3 and height 1 as little-endian 16-bit values, then three 16-bit pixels; there is no
    // field for depth or transparency.
    WriteBytes(path, {3, 0, 1, 0, 0x01, 0x7C, 0xE0, 0x03, 0x1F, 0x00});
    Image image;
    ASSERT_EQ(image.LoadBTN(path.c_str(), 16), 1);
    // Asked for 16 bits, the loader stores the pixels at depth 15, with 3 * 2 = 6 bytes per row
    // and transparent value 0.
    EXPECT_EQ(image.GetDepth(), 15);
    EXPECT_EQ(image.GetRowSize(), 6u);
    EXPECT_EQ(image.GetPixel(0, 0), 0x7C01u);
    EXPECT_EQ(image.GetPixel(2, 0), 0x001Fu);
    EXPECT_EQ(image.GetTransparentValue(), 0u);

    // A size the file cannot hold is refused before anything is allocated.
    LogViewer viewer;
    // 0xFFFF x 0xFFFF at 32 bits would need about 16 GiB from a 4-byte file, so the load is
    // refused and the image stays empty.
    WriteBytes(path, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(image.LoadBTN(path.c_str(), 32), 0);
    EXPECT_EQ(image.GetData(), nullptr);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadBTNAt Could'nt load Image."));
    // A two-byte file has no height and no pixels.
    WriteBytes(path, {2, 0});
    // Width 2 with the height field missing loads as height 0 with no pixel bytes.
    EXPECT_EQ(image.LoadBTN(path.c_str(), 8), 1);
    EXPECT_EQ(image.GetHeight(), 0);
    EXPECT_EQ(image.GetImageSize(), 0u);
}

TEST(ImageFile, TgaRowsAreStoredBottomUpAfterIdAndColourMap)
{
    TempFolder folder;
    const std::string path = folder.PathOf("small.tga");
    Bytes file(18, 0);
    file[0] = 2;  // ID field of 2 bytes
    file[1] = 1;  // a colour map of 3 entries of 15 bits, counted as 2 bytes each
    PutU16(file, 5, 3);
    file[7] = 15;
    // Image type 2 sits at byte 2, width and height 2 at bytes 12 and 14, and 24 bits per pixel at
    // byte 16.
    file[2] = 2;
    PutU16(file, 12, 2);
    PutU16(file, 14, 2);
    file[16] = 24;
    file.insert(file.end(), {0xAA, 0xBB});
    // The 2 ID bytes and the 6 colour map bytes come before the pixels and must be skipped.
    file.insert(file.end(), 6, 0xCC);
    // Rows are stored bottom-up; the loader flips them so that the top row comes first in memory.
    const Bytes bottom{1, 2, 3, 4, 5, 6}, top{7, 8, 9, 10, 11, 12};
    file.insert(file.end(), bottom.begin(), bottom.end());
    file.insert(file.end(), top.begin(), top.end());
    WriteBytes(path, file);

    Image image;
    ASSERT_EQ(image.LoadTGA(path.c_str()), 1);
    EXPECT_EQ(image.GetDepth(), 24);
    EXPECT_EQ(image.GetImageSize(), 12u);
    EXPECT_EQ(PixelsOf(image), (Bytes{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));

    // 16-bit files are 5-5-5.
    file.resize(18);
    // Clearing bytes 0 and 1 removes the ID field and the colour map, so the single pixel follows
    // the header directly.
    file[0] = file[1] = 0;
    file[16] = 16;
    PutU16(file, 12, 1);
    PutU16(file, 14, 1);
    file.insert(file.end(), {0x00, 0x7C});
    WriteBytes(path, file);
    ASSERT_EQ(image.LoadTGA(path.c_str()), 1);
    // The 16-bit pixel 0x7C00 is kept as is, at depth 15.
    EXPECT_EQ(image.GetDepth(), 15);
    EXPECT_EQ(image.GetPixel(0, 0), 0x7C00u);
}

// Each loader refuses a header whose sides multiply past 2^32 bytes, followed by a few hundred
// bytes, before allocating: it never makes a small block under the full sides.
TEST(ImageFile, SidesWhosePixelsPassFourGigabytesAreRefusedByEveryLoader)
{
    TempFolder folder;
    LogViewer viewer;
    const std::string path = folder.PathOf("wrapping");
    const Bytes filler(256, 0x5A);
    // A refused load must leave no data and sides of 0, not the sides read from the header.
    auto expectEmpty = [](const Image& image, const std::string& what) {
        EXPECT_EQ(image.GetData(), nullptr) << what;
        EXPECT_EQ(image.GetWidth(), 0) << what;
        EXPECT_EQ(image.GetHeight(), 0) << what;
    };
    // Each pair of sides is written as an engine file, read through the stream, and written as a
    // button image and a TGA, each with 256 filler bytes, so the file is not empty but far smaller
    // than its sides.
    for (const WrappingSides& s : kWrappingSides) {
        const std::string sides = std::to_string(s.width) + " x " + std::to_string(s.height) + " at " +
                                  std::to_string(s.depth) + " bits";
        Bytes zmt = ZmtHeader(1, s.depth, s.width, s.height, 0);
        zmt.insert(zmt.end(), filler.begin(), filler.end());
        WriteBytes(path, zmt);
        Image fromFile;
        EXPECT_EQ(fromFile.Load(path.c_str()), 0) << sides;
        expectEmpty(fromFile, "engine file of " + sides);
        MemoryStream stream(zmt.data(), static_cast<uint32_t>(zmt.size()), 1);
        // The stream constructor returns no result, so only the empty image shows the refusal.
        expectEmpty(Image(&stream), "engine stream of " + sides);

        Bytes button(4);
        PutU16(button, 0, s.width);
        PutU16(button, 2, s.height);
        button.insert(button.end(), filler.begin(), filler.end());
        WriteBytes(path, button);
        Image fromButton;
        EXPECT_EQ(fromButton.LoadBTN(path.c_str(), s.depth), 0) << sides;
        expectEmpty(fromButton, "button image of " + sides);

        Bytes tga(18, 0);
        tga[2] = 2;
        PutU16(tga, 12, s.width);
        PutU16(tga, 14, s.height);
        tga[16] = s.depth;
        tga.insert(tga.end(), filler.begin(), filler.end());
        WriteBytes(path, tga);
        Image fromTga;
        EXPECT_EQ(fromTga.LoadTGA(path.c_str()), 0) << sides;
        expectEmpty(fromTga, "TGA file of " + sides);
    }
    // Across the loop, each loader must have logged its refusal at least once.
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadAt Could'nt load Image."));
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadBTNAt Could'nt load Image."));
    EXPECT_TRUE(viewer.Contains("Fehler: Image.LoadTGA Could'nt load " + path + "."));
}
