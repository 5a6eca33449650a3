/*
 * Tests the TGA handler registered with ImageFormatManager. It loads files that ImageMagick writes
 * in each image type (colour-mapped, grey, true colour, run-length, either row order) and compares
 * their pixels with ImageMagick's own decode. Saved images must read back in ImageMagick and
 * reload byte for byte, and a mask becomes the alpha of a 24-bit image. Further checks cover exact
 * header bytes, recognition by footer or name, hand-built and damaged files, and refused saves.
 * TargaHeader builds the 18-byte headers of the hand-made files, and PatternImage makes the source
 * images that are saved.
 */
#include "Grafik/FormatTGA.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/ImageFormatManager.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace QV::Graphic;
using namespace imagefiles;

namespace {

// One ImageMagick-written file: colours goes to MakePattern, options to ImageMagick, and
// imageType, depth and topFirst are the header bytes 2 and 16 and bit 0x20 of byte 17 that the
// file must have. Format and precision are what the loaded image must match.
struct WrittenCase {
    const char* name;
    int colours;
    std::vector<std::string> options;
    uint8_t imageType;
    uint8_t depth;
    bool topFirst;
    int32_t format;
    Precision precision;
};

// TGA types 1, 2 and 3 are colour-mapped, true colour and grey, and 9, 10 and 11 their run-length
// forms. Grey files load as P8, and 5-bit files load as X1R5G5B5, compared at k555 precision.
const WrittenCase kWritten[] = {
    {"8-bit colour map", 40, {"-alpha", "off", "-type", "Palette"}, 1, 8, false, P8, kExact},
    {"8-bit colour map RLE", 40, {"-alpha", "off", "-type", "Palette", "-compress", "RLE"}, 9, 8, false, P8, kExact},
    {"8-bit grey", 40, {"-alpha", "off", "-type", "Grayscale"}, 3, 8, false, P8, kExact},
    {"8-bit grey RLE", 40, {"-alpha", "off", "-type", "Grayscale", "-compress", "RLE"}, 11, 8, false, P8, kExact},
    {"16-bit", 300, {"-alpha", "off", "-type", "TrueColor", "-depth", "5"}, 2, 16, false, X1R5G5B5, k555},
    {"16-bit RLE",
     300,
     {"-alpha", "off", "-type", "TrueColor", "-depth", "5", "-compress", "RLE"},
     10,
     16,
     false,
     X1R5G5B5,
     k555},
    {"24-bit", 300, {"-alpha", "off", "-type", "TrueColor"}, 2, 24, false, R8G8B8, kExact},
    {"24-bit RLE", 300, {"-alpha", "off", "-type", "TrueColor", "-compress", "RLE"}, 10, 24, false, R8G8B8, kExact},
    {"24-bit top row first",
     300,
     {"-alpha", "off", "-type", "TrueColor", "-orient", "TopLeft"},
     2,
     24,
     true,
     R8G8B8,
     kExact},
    {"32-bit", 300, {"-type", "TrueColorAlpha"}, 2, 32, false, A8R8G8B8, kExactWithAlpha},
    {"32-bit RLE", 300, {"-type", "TrueColorAlpha", "-compress", "RLE"}, 10, 32, false, A8R8G8B8, kExactWithAlpha},
    {"32-bit RLE top row first",
     300,
     {"-type", "TrueColorAlpha", "-compress", "RLE", "-orient", "TopLeft"},
     10,
     32,
     true,
     A8R8G8B8,
     kExactWithAlpha},
};

// All other fields stay 0, so there is no identification field and no colour map. Width and height
// go at offsets 12 and 14, and bit 0x20 of the descriptor marks the top row as stored first.
Bytes TargaHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor = 0)
{
    Bytes file(18, 0);
    file[2] = imageType;
    PutU16(file, 12, width);
    PutU16(file, 14, height);
    file[16] = depth;
    file[17] = descriptor;
    return file;
}

// A picture with real alpha (A8R8G8B8) or the formats made from it.
std::unique_ptr<ImageData> PatternImage(int32_t format, int width, int height)
{
    // MakePattern gives 4 bytes per pixel; bytes 0 and 2 are swapped on the way into the 32-bit
    // image, and bytes 1 and 3 are kept.
    Bytes rgba = MakePattern(width, height, 300);
    auto image = std::make_unique<ImageData>();
    // X8R8G8B8 is built directly; every other format starts from A8R8G8B8.
    image->CreateData(width, height, format == X8R8G8B8 ? X8R8G8B8 : A8R8G8B8, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t* q = image->GetPixelAddress(x, y);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    if (format == A8R8G8B8 || format == X8R8G8B8)
        return image;
    // P8 is not converted: it gets a fixed 256-colour palette and the indices x*16+y*3, which wrap
    // modulo 256 through the cast.
    if (format == P8) {
        auto indexed = std::make_unique<ImageData>();
        indexed->CreateData(width, height, P8, 0);
        for (uint32_t i = 0; i < 256; ++i)
            indexed->GetPalette()->SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                            static_cast<uint8_t>(i * 7));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indexed->GetRow(y)[x] = static_cast<uint8_t>(x * 16 + y * 3);
        return indexed;
    }
    // The other formats come from ConvertTo, and the caller owns the result.
    return std::unique_ptr<ImageData>(image->ConvertTo(format));
}

}  // namespace

class TGAFormat : public testing::Test {
protected:
    TempFolder folder;
    // The handler registered at start-up: a second handler object would take its place.
    CAbstractFormatInterface& format = *ImageFormatManager::Instance()->GetFormats().at("TGA Image");
};

TEST_F(TGAFormat, FilesWrittenByImageMagickLoadWithTheirPixels)
{
    const int width = 23, height = 9;
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        std::string path = folder.PathOf(std::string(c.name) + ".tga");
        // The header bytes are checked before the handler sees the file, so a file that
        // ImageMagick wrote unlike the case fails here and not as a load error.
        WriteWithImageMagick(MakePattern(width, height, c.colours), width, height, c.options, "tga:", path);
        Bytes file = ReadBytes(path);
        ASSERT_GE(file.size(), 18u);
        ASSERT_EQ(file[2], c.imageType);
        ASSERT_EQ(file[16], c.depth);
        ASSERT_EQ((file[17] & 0x20) != 0, c.topFirst);

        EXPECT_TRUE(format.IsFileOfType(path.c_str()));
        std::unique_ptr<tImageSet> set(format.LoadImageSet(path.c_str()));
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetFrameCount(), 1u);
        // Even 32-bit files get no mask layer; their alpha stays in the image.
        EXPECT_EQ(set->GetFrame(0)->layers[0]->mask, nullptr);
        ImageData* image = set->GetImage(0, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), c.format);
        EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), c.precision));
    }
}

TEST_F(TGAFormat, SavedFilesReadBackInImageMagick)
{
    struct Case {
        int32_t format;
        uint8_t depth;
        Precision precision;
    } cases[] = {
        {P8, 8, kExact},
        {X1R5G5B5, 16, k555},
        {R8G8B8, 24, kExact},
        {X8R8G8B8, 32, kExact},
        {A8R8G8B8, 32, kExactWithAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        std::unique_ptr<ImageData> image = PatternImage(c.format, 17, 6);
        ASSERT_NE(image, nullptr);
        std::string path = folder.PathOf("saved.tga");
        ASSERT_TRUE(format.CanSave(image.get()));
        ASSERT_TRUE(format.Save(path.c_str(), image.get(), nullptr));
        Bytes file = ReadBytes(path);
        EXPECT_EQ(file[16], c.depth);
        // The size is 18 header bytes, plus 768 for a 256-entry colour map of 3 bytes each when
        // paletted, plus uncompressed pixels: for R8G8B8 that is 18+17*6*3=324.
        EXPECT_EQ(file.size(), 18u + (c.format == P8 ? 768 : 0) + 17 * 6 * c.depth / 8);
        EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), c.precision));

        // Reloading must give back the exact buffer, so format and row padding must match as well.
        std::unique_ptr<ImageData> again(format.LoadImageData(path.c_str()));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(again->GetData(), again->GetData() + again->GetBufferSize()),
                  std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetBufferSize()));
    }
}

TEST_F(TGAFormat, MaskBecomesTheAlphaOfA24BitImage)
{
    std::unique_ptr<ImageData> image = PatternImage(R8G8B8, 9, 5);
    ASSERT_NE(image, nullptr);
    // Saving with a mask must not change the source image.
    std::vector<uint8_t> before(image->GetData(), image->GetData() + image->GetBufferSize());
    ImageData mask;
    ASSERT_TRUE(mask.CreateData(9, 5, A8, 12));  // padded rows, read through the pitch
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            mask.GetRow(y)[x] = static_cast<uint8_t>(x * 30 + y);
    std::string path = folder.PathOf("masked.tga");
    ASSERT_TRUE(format.Save(path.c_str(), image.get(), &mask));
    EXPECT_EQ(std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetBufferSize()), before);

    Bytes file = ReadBytes(path);
    // The mask turns the file into 32 bits, alpha from the mask and colour from the image.
    EXPECT_EQ(file[16], 32);
    std::unique_ptr<ImageData> loaded(format.LoadImageData(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetFormat(), A8R8G8B8);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(loaded->GetPixel(x, y) >> 24, mask.GetRow(y)[x]);
            EXPECT_EQ(loaded->GetPixel(x, y) & 0xFFFFFF, image->GetPixel(x, y));
        }
    Decoded theirs = DecodeWithImageMagick(path);
    EXPECT_TRUE(SamePixels(*loaded, theirs, kExactWithAlpha));

    // A mask of another size, or one that is not 8-bit, is left out.
    ImageData small;
    small.CreateData(3, 3, A8, 0);
    ImageData wide;
    wide.CreateData(9, 5, X8R8G8B8, 0);
    // Both masks fall back to a plain 24-bit file.
    for (ImageData* ignored : {&small, &wide}) {
        ASSERT_TRUE(format.Save(path.c_str(), image.get(), ignored));
        EXPECT_EQ(ReadBytes(path)[16], 24);
    }
    // Other formats ignore the mask.
    std::unique_ptr<ImageData> words = PatternImage(X1R5G5B5, 9, 5);
    // X1R5G5B5 stays at 16 bits even with a valid mask.
    ASSERT_TRUE(format.Save(path.c_str(), words.get(), &mask));
    EXPECT_EQ(ReadBytes(path)[16], 16);
}

TEST_F(TGAFormat, SavedHeaders)
{
    ImageData screen;
    ASSERT_TRUE(screen.CreateData(640, 480, X8R8G8B8, 0));
    std::string path = folder.PathOf("screen.tga");
    ASSERT_TRUE(format.Save(path.c_str(), &screen, nullptr));
    Bytes file = ReadBytes(path);
    // Type 2 without a colour map; width 640 is stored low byte first as 0x80,0x02 and 480 as
    // 0xE0,0x01, with depth 0x20 and descriptor 0, so bottom row first.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                                             0x00, 0x00, 0x80, 0x02, 0xE0, 0x01, 0x20, 0x00}));
    // 4 bytes per pixel with no compression.
    EXPECT_EQ(file.size(), 18u + 640 * 480 * 4);

    ImageData paletted;
    ASSERT_TRUE(paletted.CreateData(2, 2, P8, 0));
    paletted.GetPalette()->SetColor(1, 0x11, 0x22, 0x33);
    paletted.GetRow(1)[0] = 1;
    ASSERT_TRUE(format.Save(path.c_str(), &paletted, nullptr));
    file = ReadBytes(path);
    // Colour map type 1 and image type 1, with a map of 256 entries stored as 0x00,0x01 and 24
    // bits per entry.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), (Bytes{0, 1, 1, 0, 0, 0, 1, 24, 0, 1, 0, 0, 2, 0, 2, 0, 8, 0}));
    // Entry 1 is stored at 18+3 as blue, green, red.
    EXPECT_EQ(Bytes(file.begin() + 21, file.begin() + 24), (Bytes{0x33, 0x22, 0x11}));
    // The bottom row [1,0] is written before the top row [0,0].
    EXPECT_EQ(Bytes(file.begin() + 18 + 768, file.end()), (Bytes{1, 0, 0, 0}));  // bottom row first

    // Without palette colours there is no colour map; a short palette is padded with black.
    paletted.SetPalette(nullptr);
    ASSERT_TRUE(format.Save(path.c_str(), &paletted, nullptr));
    file = ReadBytes(path);
    EXPECT_EQ(file[1], 0);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file.size(), 18u + 4);
    Palette three;
    three.Create(3);
    three.SetColor(2, 1, 2, 3);
    // Entry 2 of the 3-entry palette lands at 18+6=24, and the remaining 759 bytes up to the
    // 256-entry map end are 0.
    paletted.SetPalette(&three);
    ASSERT_TRUE(format.Save(path.c_str(), &paletted, nullptr));
    file = ReadBytes(path);
    ASSERT_EQ(file.size(), 18u + 768 + 4);
    EXPECT_EQ(Bytes(file.begin() + 24, file.begin() + 27), (Bytes{3, 2, 1}));
    EXPECT_EQ(Bytes(file.begin() + 27, file.begin() + 18 + 768), Bytes(765 - 6, 0));
}

TEST_F(TGAFormat, RecognisedByFooterOrName)
{
    // 1x1 24-bit raw; the footed copy adds the TGA 2.0 footer: two zero 4-byte offsets, the
    // signature, a dot and a 0.
    Bytes plain = TargaHeader(2, 1, 1, 24);
    plain.insert(plain.end(), {1, 2, 3});
    Bytes footed = plain;
    footed.insert(footed.end(), 8, 0);
    const char* signature = "TRUEVISION-XFILE";
    footed.insert(footed.end(), signature, signature + 16);
    footed.insert(footed.end(), {'.', 0});

    struct Case {
        const char* name;
        const Bytes* content;
        bool claimed;
    } cases[] = {
        {"footer.bin", &footed, true}, {"plain.bin", &plain, false}, {"plain.tga", &plain, true},
        {"PLAIN.TgA", &plain, true},   {"plaintga", &plain, true},   {"ga", &plain, false},
    };
    for (const Case& c : cases) {
        std::string path = folder.PathOf(c.name);
        WriteBytes(path, *c.content);
        EXPECT_EQ(format.IsFileOfType(path.c_str()), c.claimed) << c.name;
    }
    // A missing file and a null path are not claimed.
    EXPECT_FALSE(format.IsFileOfType(folder.PathOf("missing.tga").c_str()));
    EXPECT_FALSE(format.IsFileOfType(nullptr));
    EXPECT_STREQ(format.GetDescription(), "TGA Image");
    EXPECT_STREQ(format.GetFilter(), "*.tga");
}

TEST_F(TGAFormat, HandMadeFiles)
{
    std::string path = folder.PathOf("hand.tga");
    // Bottom-up 2x2 24-bit raw: the first stored row becomes row 1.
    Bytes file = TargaHeader(2, 2, 2, 24);
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 1), 0x030201u);
    EXPECT_EQ(image->GetPixel(1, 0), 0x0C0B0Au);
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));

    // Type 9 with a colour map of 16 entries from index 4, an identification field, and a run
    // packet that runs across the row end into the next row up.
    file = TargaHeader(9, 3, 2, 8);
    file[0] = 2;
    file[1] = 1;
    PutU16(file, 3, 4);
    PutU16(file, 5, 16);
    file[7] = 24;
    file.insert(file.end(), {'i', 'd'});
    for (int i = 0; i < 16; ++i)
        file.insert(file.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i * 16)});
    file.insert(file.end(), {0x83, 5, 0x01, 7, 19});
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Bytes(image->GetRow(1), image->GetRow(1) + 3), (Bytes{5, 5, 5}));
    EXPECT_EQ(Bytes(image->GetRow(0), image->GetRow(0) + 3), (Bytes{5, 7, 19}));
    EXPECT_EQ(image->GetPalette()->GetRed(4), 0);
    EXPECT_EQ(image->GetPalette()->GetRed(5), 16);
    EXPECT_EQ(image->GetPalette()->GetGreen(19), 30);
    EXPECT_EQ(image->GetPalette()->GetBlue(19), 15);
    // Index 20 lies past the map and stays black.
    EXPECT_EQ(image->GetPalette()->GetBlue(20), 0);
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));

    // 16-bit run-length: two-byte pixels; depth 15 reads as 16; bit 15 carried along.
    file = TargaHeader(10, 3, 1, 15, 0x20);
    file.insert(file.end(), {0x81, 0x1F, 0x80, 0x00, 0xE0, 0x03});
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetFormat(), X1R5G5B5);
    EXPECT_EQ(image->GetPixel(0, 0), 0x801Fu);
    EXPECT_EQ(image->GetPixel(1, 0), 0x801Fu);
    EXPECT_EQ(image->GetPixel(2, 0), 0x03E0u);

    // 8 bits without a colour map: a grey ramp.
    file = TargaHeader(3, 2, 1, 8);
    file.insert(file.end(), {0x40, 0xC0});
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelARGB(0, 0), 0xFF404040u);
    EXPECT_EQ(image->GetPixelARGB(1, 0), 0xFFC0C0C0u);
}

TEST_F(TGAFormat, DamagedFilesNeitherCrashNorAllocateWhatTheyAsk)
{
    // None of these cases may write a log line.
    LogViewer viewer;
    std::string path = folder.PathOf("damaged.tga");
    struct Case {
        const char* name;
        Bytes header;
        Bytes tail;
        bool loads;
    } cases[] = {
        {"depth 12", TargaHeader(2, 2, 2, 12), Bytes(8, 0), false},
        {"depth 0", TargaHeader(2, 2, 2, 0), {}, false},
        {"huge", TargaHeader(2, 65535, 65535, 32), Bytes(64, 0), false},
        {"huge run-length", TargaHeader(10, 65535, 40000, 24), {0xFF, 1, 2, 3}, false},
        {"empty", TargaHeader(10, 0, 0, 24), {0xFF, 1, 2, 3}, true},
        {"as wide as an image can be", TargaHeader(2, 16384, 1, 8), {}, true},
        {"wider than an image can be", TargaHeader(10, 16385, 1, 8), {0xFF, 0}, false},
        {"65535 by 8191 in runs", TargaHeader(10, 65535, 8191, 8), Bytes(1 << 20, 0xFF), false},
        {"a gigabyte of run-length pixels", TargaHeader(10, 16384, 16384, 32), Bytes(1 << 20, 0xFF), false},
        {"runs past the end", TargaHeader(10, 2, 2, 24), {0xFF, 1, 2, 3, 0x7F, 1, 2, 3}, true},
        {"raw packet past the data", TargaHeader(9, 4, 4, 8), {0x7F, 1, 2}, true},
        {"short raw rows", TargaHeader(2, 40, 40, 32), {1, 2, 3}, true},
        {"header only", TargaHeader(2, 1, 1, 24), {}, true},
    };
    // Depths 12 and 0 are refused, and so are the huge sizes, whatever data follows. Width 16384
    // still loads, but 16385 does not. Runs past the pixel count, short raw data and a header with
    // no data still load.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.header;
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        WriteBytes(path, file);
        std::unique_ptr<tImageSet> set(format.LoadImageSet(path.c_str()));
        EXPECT_EQ(set != nullptr, c.loads);
    }
    EXPECT_TRUE(viewer.Lines().empty());

    // Colour-map entries beyond the palette are refused one by one.
    Bytes file = TargaHeader(1, 1, 1, 8);
    file[1] = 1;
    PutU16(file, 3, 254);
    PutU16(file, 5, 4);
    file.insert(file.end(), 4 * 3 + 1, 9);
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(viewer.Count("Palette::SetColor Index out of bounds (256>256)\n"), 1u);
    EXPECT_EQ(viewer.Count("Palette::SetColor Index out of bounds (257>256)\n"), 1u);
    EXPECT_EQ(image->GetPalette()->GetRed(255), 9);

    EXPECT_EQ(format.LoadImageSet(folder.PathOf("missing.tga").c_str()), nullptr);
}

TEST_F(TGAFormat, RefusedSavesLeaveExistingFilesAlone)
{
    std::string path = folder.PathOf("keep.tga");
    WriteBytes(path, {1, 2, 3});
    // Each format here is refused by CanSave and Save alike.
    for (int32_t refused : {P4, P1, A1R5G5B5, R5G6B5, A8, A4R4G4B4}) {
        ImageData image;
        image.CreateData(2, 2, refused, 0);
        EXPECT_FALSE(format.CanSave(&image)) << refused;
        EXPECT_FALSE(format.Save(path.c_str(), &image, nullptr)) << refused;
    }
    ImageData tooWide;
    tooWide.CreateData(70000, 1, R8G8B8, 0);
    // A width of 70000 does not fit a 16-bit header field, and a null image is refused; in every
    // case the existing file keeps its 3 bytes.
    EXPECT_FALSE(format.Save(path.c_str(), &tooWide, nullptr));
    EXPECT_FALSE(format.Save(path.c_str(), nullptr, nullptr));
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
}
