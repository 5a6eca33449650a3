/*
 * Checks the handler registered as "ZMT Image" end to end: images are saved through it and the
 * exact file bytes compared, files are written by hand and loaded back, and damaged or misnamed
 * files are fed in. Every test reaches the handler through the format manager's table, so it must
 * be registered there before a test runs. Each file starts with a 14-byte header made by ZmtHeader
 * and is followed by pixel rows with no padding. Some kinds then carry extra data and a zero byte
 * plus a 768-byte palette. Files live in a per-test TempFolder, and loaded images are owned
 * through unique_ptr.
 */
#include "Grafik/FormatZMT.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace QV::Graphic;
using namespace imagefiles;

namespace {

// Looks the handler up by its registered name; at() throws std::out_of_range when no format of
// that name is registered, which fails the calling test.
CAbstractFormatInterface* Zmt()
{
    return ImageFormatManager::Instance()->GetFormats().at("ZMT Image");
}

// Appends more to the end of file, so expected and hand-made files can be built piece by piece.
void Append(Bytes& file, const Bytes& more)
{
    file.insert(file.end(), more.begin(), more.end());
}

// Loads path through the handler and takes ownership of the result; a failed load gives an empty
// pointer, which the tests check with ASSERT_TRUE or a bool cast.
std::unique_ptr<ImageData> Load(const std::string& path)
{
    return std::unique_ptr<ImageData>(Zmt()->LoadImageData(path.c_str()));
}

TEST(ZMTFormat, SavesTwoPixelPalettedImageByteForByte)
{
    TempFolder folder;
    ImageData image;
    // A 2×1 paletted image with indices 3 and 200, and distinct colours in palette entries 0 and
    // 255, so both ends of the palette table are checked.
    ASSERT_TRUE(image.CreateData(2, 1, P8, 0));
    image.GetRow(0)[0] = 3;
    image.GetRow(0)[1] = 200;
    image.GetPalette()->SetColor(0, 10, 20, 30);
    image.GetPalette()->SetColor(255, 1, 2, 3);
    const std::string path = folder.PathOf("two.zmt");
    ASSERT_TRUE(Zmt()->Save(path.c_str(), &image, nullptr));

    // Expected bytes: the 14-byte header for kind 6, depth 8, 2×1, then pixels 3 and 200, then one
    // zero byte, then 256 entries of three bytes each; entry 255 sits at offsets 765 to 767, and
    // the total is 14 + 3 + 768 = 785.
    Bytes expected = ZmtHeader(6, 8, 2, 1);
    Append(expected, {3, 200, 0});
    Bytes entries(768, 0);
    entries[0] = 10, entries[1] = 20, entries[2] = 30;
    entries[765] = 1, entries[766] = 2, entries[767] = 3;
    Append(expected, entries);
    ASSERT_EQ(expected.size(), 785u);
    EXPECT_EQ(ReadBytes(path), expected);

    // Reading the file back must restore the paletted format, the pixel values and a palette equal
    // to the one saved.
    std::unique_ptr<ImageData> back = Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetFormat(), P8);
    EXPECT_EQ(back->GetPixel(1, 0), 200u);
    ASSERT_TRUE(back->GetPalette());
    EXPECT_EQ(back->GetPalette()->GetCount(), image.GetPalette()->GetCount());
    EXPECT_EQ(back->GetPalette()->GetRed(0), 10);
    EXPECT_EQ(back->GetPalette()->GetBlue(255), 3);
    EXPECT_TRUE(back->GetPalette()->Equals(*image.GetPalette()));
}

// Every depth of the table, written by us and read back; padded buffers lose their padding.
TEST(ZMTFormat, RoundTripsEveryDepthWithoutRowPadding)
{
    // saved is the format written, depth the value expected in byte 1 of the file, loaded the
    // format read back; A8R8G8B8 is written as depth 32 and comes back as X8R8G8B8.
    struct Case {
        int32_t saved;
        uint8_t depth;
        int32_t loaded;
    };
    const Case cases[] = {
        {P8, 8, P8},          {X1R5G5B5, 15, X1R5G5B5}, {R5G6B5, 16, R5G6B5},
        {R8G8B8, 24, R8G8B8}, {X8R8G8B8, 32, X8R8G8B8}, {A8R8G8B8, 32, X8R8G8B8},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        ImageData image;
        // Width 3 with a pitch of 16 leaves padding at every depth.
        ASSERT_TRUE(image.CreateData(3, 2, c.saved, 16));
        // Gives every byte of each row a distinct value (row 1 starts at 17) so that a shifted or
        // lost byte shows up in the compare.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t i = 0; i < image.GetRowSize(); ++i)
                image.GetRow(y)[i] = static_cast<uint8_t>(1 + y * 16 + i);
        const std::string path = folder.PathOf("d.zmt");
        ASSERT_TRUE(Zmt()->Save(path.c_str(), &image, nullptr));

        const Bytes file = ReadBytes(path);
        ASSERT_GE(file.size(), 14u);
        EXPECT_EQ(file[1], c.depth);
        // The file stores only GetRowSize bytes per row, not the 16-byte pitch; a 3-pixel R8G8B8
        // row is 9 bytes, so that file is 14 + 18 = 32 bytes, and P8 adds 769 for the zero byte
        // and palette.
        const size_t pixelBytes = 2u * static_cast<size_t>(image.GetRowSize());
        EXPECT_EQ(file.size(), 14 + pixelBytes + (c.saved == P8 ? 769 : 0));

        std::unique_ptr<ImageData> back = Load(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetFormat(), c.loaded);
        // Only the first GetRowSize bytes of each row are compared, because the padding is not
        // stored.
        for (int32_t y = 0; y < 2; ++y)
            EXPECT_EQ(0, std::memcmp(back->GetRow(y), image.GetRow(y), static_cast<size_t>(image.GetRowSize())));
    }
}

// Files of each kind as another writer would make them.
TEST(ZMTFormat, ReadsRunListsAndPalettesByKind)
{
    TempFolder folder;
    const std::string path = folder.PathOf("k.zmt");
    // Entry 1 is the only non-zero palette entry, so a pixel of index 1 must read as colour 09 08
    // 07.
    Bytes entries(768, 0);
    entries[3] = 9, entries[4] = 8, entries[5] = 7;  // entry 1

    {
        SCOPED_TRACE("kind 7, depth 8, a 10-byte run list");
        // Kind 7 puts a length-prefixed run list between the pixels and the palette: four bytes
        // giving 10, then 10 filler bytes, which the reader must skip to reach the zero byte and
        // palette.
        Bytes file = ZmtHeader(7, 8, 2, 1);
        Append(file, {1, 0});
        Append(file, {10, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
        file.push_back(0);
        Append(file, entries);
        WriteBytes(path, file);
        std::unique_ptr<ImageData> image = Load(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetPixel(0, 0), 1u);
        EXPECT_EQ(image->GetPixelARGB(0, 0) & 0xFFFFFF, 0x090807u);
    }
    {
        SCOPED_TRACE("kind 1, depth 8: no palette");
        // Kind 1 at depth 8 ends after the pixels, so the image is still P8 but has no palette.
        Bytes file = ZmtHeader(1, 8, 2, 1);
        Append(file, {1, 2});
        WriteBytes(path, file);
        std::unique_ptr<ImageData> image = Load(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), P8);
        EXPECT_EQ(image->GetPalette(), nullptr);
        EXPECT_EQ(image->GetPixel(1, 0), 2u);
    }
    {
        SCOPED_TRACE("kind 6, depth 24: the palette is not read");
        // At depth 24 the bytes 33 22 11 read as 0x112233, lowest byte first; the palette written
        // after them must be ignored.
        Bytes file = ZmtHeader(6, 24, 1, 1);
        Append(file, {0x33, 0x22, 0x11, 0});
        Append(file, entries);
        WriteBytes(path, file);
        std::unique_ptr<ImageData> image = Load(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->GetFormat(), R8G8B8);
        EXPECT_EQ(image->GetPixelARGB(0, 0) & 0xFFFFFF, 0x112233u);
    }
}

TEST(ZMTFormat, NameTestComesBeforeTheFile)
{
    TempFolder folder;
    // One valid 1×1 kind 1 file is written under each name, so only the name varies.
    Bytes file = ZmtHeader(1, 8, 1, 1);
    file.push_back(5);
    struct Case {
        const char* name;
        bool loads;
    };
    // The extension check ignores case, since "a.Zmt" loads, but needs the whole ".zmt" ending.
    const Case cases[] = {{"a.Zmt", true}, {"a.zm", false}, {"mt", false}, {"plain", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder.PathOf(c.name), file);
        EXPECT_EQ(static_cast<bool>(Load(folder.PathOf(c.name))), c.loads);
        // Content alone decides the claim.
        EXPECT_TRUE(Zmt()->IsFileOfType(folder.PathOf(c.name).c_str()));
    }
    // A file that cannot be opened is not claimed.
    EXPECT_FALSE(Zmt()->IsFileOfType(folder.PathOf("missing.zmt").c_str()));
}

// Damaged files: no image (so the manager moves on), or the documented zero-filled one.
TEST(ZMTFormat, DamagedFilesGiveNoImageOrZeroFilledOne)
{
    TempFolder folder;
    const std::string path = folder.PathOf("bad.zmt");
    struct Case {
        const char* what;
        Bytes file;
        bool loads;
    };
    // Kind 5 with one pixel and a run-list length of 0xFFFFFFFF; the load must still yield an
    // image.
    Bytes hugeList = ZmtHeader(5, 8, 1, 1);
    Append(hugeList, {7, 0xFF, 0xFF, 0xFF, 0xFF});
    // Kind 7 whose run list claims 100 bytes while only 2 follow.
    Bytes shortList = ZmtHeader(7, 8, 1, 1);
    Append(shortList, {7, 100, 0, 0, 0, 1, 2});
    // The largest width and height at depth 32 with nothing behind the header.
    Bytes tooLarge = ZmtHeader(1, 32, 0xFFFF, 0xFFFF);
    // An unknown kind, unsupported depths and a size far beyond the file give no image; a header
    // without pixels and broken run lists still give one.
    const Case cases[] = {
        {"empty", {}, false},
        {"kind 9", ZmtHeader(9, 8, 1, 1), false},
        {"depth 3", ZmtHeader(1, 3, 1, 1), false},
        {"depth 0", ZmtHeader(1, 0, 1, 1), false},
        {"depth 255", ZmtHeader(1, 255, 1, 1), false},
        {"size far beyond the file", tooLarge, false},
        {"header only", ZmtHeader(1, 16, 2, 2), true},
        {"run list of 0xFFFFFFFF bytes", hugeList, true},
        {"run list longer than the file", shortList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.file);
        std::unique_ptr<ImageData> image = Load(path);
        EXPECT_EQ(static_cast<bool>(image), c.loads);
        // In the 14-byte header-only file every pixel is missing, so column 1 of each row must
        // read as 0.
        if (image && c.file.size() == 14) {
            for (int32_t y = 0; y < image->GetHeight(); ++y)
                EXPECT_EQ(image->GetPixel(1, y), 0u);
        }
    }
}

TEST(ZMTFormat, RefusedSaveKeepsTheExistingFile)
{
    TempFolder folder;
    const std::string path = folder.PathOf("keep.zmt");
    WriteBytes(path, {1, 2, 3});
    ImageData alpha;
    // The handler does not accept A8, so Save must fail before touching the existing file.
    ASSERT_TRUE(alpha.CreateData(2, 2, A8, 0));
    EXPECT_FALSE(Zmt()->CanSave(&alpha));
    EXPECT_FALSE(Zmt()->Save(path.c_str(), &alpha, nullptr));
    EXPECT_FALSE(Zmt()->CanSave(nullptr));
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
}

TEST(ZMTFormat, SingleFrameSetSavesAsImage)
{
    TempFolder folder;
    const std::string path = folder.PathOf("set.zmt");
    // A one-frame set of a 1×1 R5G6B5 image: 14 header bytes plus 2 pixel bytes give the 16-byte
    // file, with byte 0 equal to 1 and depth 16.
    tImageSet set;
    ImageData* image = new ImageData();
    ASSERT_TRUE(image->CreateData(1, 1, R5G6B5, 0));
    set.AddFrame(image, nullptr);
    // A null path or a null set is refused.
    EXPECT_FALSE(Zmt()->SaveImageSet(nullptr, &set));
    EXPECT_FALSE(Zmt()->SaveImageSet(path.c_str(), nullptr));
    ASSERT_TRUE(Zmt()->SaveImageSet(path.c_str(), &set));
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file[1], 16);
}

TEST(ZMTFormat, ManagerAsksItAfterBmpAndTga)
{
    ImageFormatManager* manager = ImageFormatManager::Instance();
    std::vector<std::string> order;
    for (const auto& entry : manager->GetFormats())
        order.push_back(entry.first);
    // The manager's table lists ZMT after BMP and TGA.
    EXPECT_EQ(order, (std::vector<std::string>{"BMP Image", "TGA Image", "ZMT Image"}));
    EXPECT_TRUE(Zmt()->QueryCapability(5));
    EXPECT_FALSE(Zmt()->QueryCapability(0));
    EXPECT_STREQ(Zmt()->GetFilter(), "*.zmt");

    // 5-6-5 only ZMT takes; A8R8G8B8 goes to the earlier TGA handler.
    TempFolder folder;
    ImageData wide, alpha;
    ASSERT_TRUE(wide.CreateData(1, 1, R5G6B5, 0));
    ASSERT_TRUE(alpha.CreateData(1, 1, A8R8G8B8, 0));
    const std::string widePath = folder.PathOf("w.img"), alphaPath = folder.PathOf("a.img");
    // Both files end in .img, so the extension does not pick the handler: the 5-6-5 image comes
    // out as a 16-byte ZMT file and the A8R8G8B8 one as TGA.
    ASSERT_TRUE(manager->SaveImageData(widePath.c_str(), &wide));
    ASSERT_TRUE(manager->SaveImageData(alphaPath.c_str(), &alpha));
    EXPECT_EQ(ReadBytes(widePath).size(), 16u);
    EXPECT_EQ(ReadBytes(widePath)[0], 1);
    EXPECT_EQ(ReadBytes(alphaPath)[2], 2);  // TGA image type 2
}

}  // namespace
