/*
 * These tests check the registered BMP handler against ImageMagick in both directions. Files
 * written by ImageMagick are sometimes rewritten first (smaller header, top-down rows, RLE4) to
 * reach layouts ImageMagick's options do not give, and are then loaded and compared with
 * ImageMagick's decoding. Saved images must decode in ImageMagick and reload byte for byte.
 * Hand-made files built with BitmapHeader, AddColour and Complete pin down palettes, row order,
 * run-length packets, bit fields, refused formats and damaged or oversized headers.
 */
#include "Grafik/FormatBMP.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/ImageFormatManager.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace QV::Graphic;
using namespace imagefiles;

namespace {

// Each value names the rewrite applied to ImageMagick's file before it is loaded; None keeps the
// file as written.
enum class Rework { None, InfoHeaderWithMasks, InfoHeaderPlain, TopDown, RunLength4 };

// The 40-byte information header in place of a larger one, with the pixels moved up.
Bytes WithInfoHeader(const Bytes& file, bool keepMasks)
{
    // Bytes 0–53 are the 14-byte file header and the 40-byte information header; the 40 written at
    // offset 14 makes the copied header claim that size. With keepMasks, bytes 54–65 of the
    // original, the three colour masks that follow a longer header, are carried over after it.
    // Otherwise compression at offset 30 becomes 0. The pixel offset then becomes 66 or 54, and
    // the pixels and the file size at offset 2 follow it.
    const uint32_t pixelOffset = U32At(file, 10);
    Bytes out(file.begin(), file.begin() + 54);
    PutU32(out, 14, 40);
    if (keepMasks)
        out.insert(out.end(), file.begin() + 54, file.begin() + 66);
    else
        PutU32(out, 30, 0);
    PutU32(out, 10, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), file.begin() + pixelOffset, file.end());
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

uint32_t StoredRowBytes(const Bytes& file)
{
    // Bits per row rounded up to a 32-bit boundary: width 21 at 24 bits is 504 bits, (504 + 31) /
    // 32 × 4 = 64 bytes, that is, 63 pixel bytes and one pad byte.
    return (static_cast<uint32_t>(U32At(file, 18)) * U16At(file, 28) + 31) / 32 * 4;
}

// The same rows stored top row first, with a negative height.
Bytes TopDown(const Bytes& file)
{
    // The height must be positive here; the loop copies stored rows from the last to the first and
    // then writes the height as -height, for example 11 as -11.
    const int32_t height = static_cast<int32_t>(U32At(file, 22));
    const uint32_t offset = U32At(file, 10), rowBytes = StoredRowBytes(file);
    Bytes out(file.begin(), file.begin() + offset);
    for (int32_t r = height - 1; r >= 0; --r)
        out.insert(out.end(), file.begin() + offset + r * rowBytes, file.begin() + offset + (r + 1) * rowBytes);
    PutU32(out, 22, static_cast<uint32_t>(-height));
    return out;
}

// Uncompressed 4-bit rows re-encoded as RLE4: runs of three or more as run packets, other
// pixels in absolute runs (or single-pixel runs when fewer than three).
Bytes RunLength4(const Bytes& file)
{
    // Pixels are unpacked high nibble first, as the uncompressed 4-bit rows store them.
    const int32_t width = static_cast<int32_t>(U32At(file, 18));
    const int32_t height = static_cast<int32_t>(U32At(file, 22));
    const uint32_t offset = U32At(file, 10), rowBytes = StoredRowBytes(file);
    Bytes out(file.begin(), file.begin() + offset);
    for (int32_t r = 0; r < height; ++r) {
        std::vector<uint8_t> px;
        for (int32_t x = 0; x < width; ++x) {
            uint8_t byte = file[offset + r * rowBytes + x / 2];
            px.push_back(x & 1 ? byte & 15 : byte >> 4);
        }
        // Counts equal pixels from i, capped at 255 because a run packet's count is one byte.
        auto runAt = [&](int32_t i) {
            int32_t n = 1;
            while (i + n < width && px[i + n] == px[i] && n < 255)
                ++n;
            return n;
        };
        for (int32_t i = 0; i < width;) {
            int32_t run = runAt(i);
            if (run >= 3) {
                // A run packet repeats its byte's two nibbles, so the colour is put in both
                // halves: 5 × 17 = 0x55.
                out.push_back(static_cast<uint8_t>(run));
                out.push_back(static_cast<uint8_t>(px[i] * 17));
                i += run;
                continue;
            }
            int32_t j = i;
            // Collects pixels until a run of three or more begins or 254 pixels are taken. The row
            // 1 1 1 2 3 becomes 03 11, then 01 20 and 01 30, because 2 and 3 are fewer than three
            // pixels.
            while (j < width && runAt(j) < 3 && j - i < 254)
                ++j;
            int32_t count = j - i;
            if (count < 3) {
                for (int32_t k = i; k < j; ++k) {
                    out.push_back(1);
                    out.push_back(static_cast<uint8_t>(px[k] << 4));
                }
            } else {
                // An absolute run of 2 3 4 is 00 03 followed by 23 40. The packed bytes are padded
                // to an even count, which is why an odd byte count gets a trailing 0.
                out.push_back(0);
                out.push_back(static_cast<uint8_t>(count));
                int32_t bytes = (count + 1) / 2;
                for (int32_t k = 0; k < bytes; ++k)
                    out.push_back(
                        static_cast<uint8_t>(px[i + 2 * k] << 4 | (2 * k + 1 < count ? px[i + 2 * k + 1] : 0)));
                if (bytes & 1)
                    out.push_back(0);
            }
            i = j;
        }
        // 00 00 ends each row and 00 01 the bitmap. The compression field (offset 30) becomes 2,
        // the image size at offset 34 becomes the encoded length, and the file size is updated to
        // match.
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    PutU32(out, 30, 2);
    PutU32(out, 34, static_cast<uint32_t>(out.size() - offset));
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

// Input side: the pattern's colour count, ImageMagick options and output prefix, and the rework.
// Expected side: the bits and compression the file must then carry, the format it loads as, and
// the comparison precision.
struct WrittenCase {
    const char* name;
    int colours;
    std::vector<std::string> options;
    const char* prefix;
    Rework rework;
    uint16_t bits;
    uint32_t compression;
    int32_t format;
    Precision precision;
};

// The 4-bit RLE case is written uncompressed and re-encoded by RunLength4, while 8-bit RLE comes
// from ImageMagick directly. The 16-bit cases are written with ImageMagick's larger header and cut
// down to 40 bytes, and 5-6-5 fields still load as X1R5G5B5 and are compared at 5-5-5 precision.
const WrittenCase kWritten[] = {
    {"1-bit", 2, {"-alpha", "off", "-type", "Palette", "-compress", "None"}, "bmp3:", Rework::None, 1, 0, P1, kExact},
    {"4-bit", 16, {"-alpha", "off", "-type", "Palette", "-compress", "None"}, "bmp3:", Rework::None, 4, 0, P4, kExact},
    {"4-bit RLE",
     16,
     {"-alpha", "off", "-type", "Palette", "-compress", "None"},
     "bmp3:",
     Rework::RunLength4,
     4,
     2,
     P4,
     kExact},
    {"8-bit", 40, {"-alpha", "off", "-type", "Palette", "-compress", "None"}, "bmp3:", Rework::None, 8, 0, P8, kExact},
    {"8-bit RLE",
     40,
     {"-alpha", "off", "-type", "Palette", "-compress", "RLE"},
     "bmp3:",
     Rework::None,
     8,
     1,
     P8,
     kExact},
    {"16-bit",
     300,
     {"-alpha", "off", "-define", "bmp:subtype=RGB555"},
     "bmp:",
     Rework::InfoHeaderPlain,
     16,
     0,
     X1R5G5B5,
     k555},
    {"16-bit 5-5-5 fields",
     300,
     {"-alpha", "off", "-define", "bmp:subtype=RGB555"},
     "bmp:",
     Rework::InfoHeaderWithMasks,
     16,
     3,
     X1R5G5B5,
     k555},
    {"16-bit 5-6-5 fields",
     300,
     {"-alpha", "off", "-define", "bmp:subtype=RGB565"},
     "bmp:",
     Rework::InfoHeaderWithMasks,
     16,
     3,
     X1R5G5B5,
     k555},
    {"24-bit", 300, {"-alpha", "off", "-type", "TrueColor"}, "bmp3:", Rework::None, 24, 0, R8G8B8, kExact},
    {"24-bit top-down", 300, {"-alpha", "off", "-type", "TrueColor"}, "bmp3:", Rework::TopDown, 24, 0, R8G8B8, kExact},
    {"32-bit",
     300,
     {"-define", "bmp3:alpha=true", "-type", "TrueColorAlpha"},
     "bmp3:",
     Rework::None,
     32,
     0,
     X8R8G8B8,
     kExact},
};

// A test picture in one of the formats the writer takes; paletted ones get the pattern's colours.
std::unique_ptr<ImageData> PatternImage(int32_t format, int width, int height, int colours)
{
    // The pattern comes as R, G, B, A bytes and is stored in B, G, R order with alpha 0xFF. The
    // map collects each distinct colour keyed by its RGB value, so the palette ends up in
    // ascending RGB order.
    Bytes rgba = MakePattern(width, height, colours);
    auto truecolour = std::make_unique<ImageData>();
    truecolour->CreateData(width, height, X8R8G8B8, 0);
    std::map<uint32_t, uint8_t> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t* q = truecolour->GetPixelAddress(x, y);
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = 0xFF;
            indices.emplace(static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2], 0);
        }
    if (format == X8R8G8B8)
        return truecolour;
    // Formats that are neither true colour nor paletted are converted from the true-colour image.
    if (format != P8 && format != P4 && format != P1)
        return std::unique_ptr<ImageData>(truecolour->ConvertTo(format));

    auto image = std::make_unique<ImageData>();
    image->CreateData(width, height, format, 0);
    uint8_t next = 0;
    for (auto& entry : indices) {
        entry.second = next;
        image->GetPalette()->SetColor(next++, entry.first >> 16, (entry.first >> 8) & 0xFF, entry.first & 0xFF);
    }
    // The |= packing expects each byte to start at zero: P4 puts even x in the high nibble, and P1
    // puts x & 7 = 0 in bit 7. An index only fits if colours is at most 2 for P1 and at most 16
    // for P4.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t index = indices[truecolour->GetPixelARGB(x, y) & 0xFFFFFF];
            uint8_t* p = image->GetPixelAddress(x, y);
            if (format == P8)
                *p = index;
            else if (format == P4)
                *p |= x & 1 ? index : index << 4;
            else
                *p |= index << (7 - (x & 7));
        }
    return image;
}

// Header and table of a hand-made bitmap; pixels appended by the caller.
Bytes BitmapHeader(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t coloursUsed)
{
    // The pixel offset defaults to 54, the end of the two headers; the file size and any table or
    // pixels are left for the caller and Complete.
    Bytes file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 10, 54);
    PutU32(file, 14, 40);
    PutU32(file, 18, static_cast<uint32_t>(width));
    PutU32(file, 22, static_cast<uint32_t>(height));
    PutU16(file, 26, 1);
    PutU16(file, 28, bits);
    PutU32(file, 30, compression);
    PutU32(file, 46, coloursUsed);
    return file;
}

void AddColour(Bytes& file, uint8_t red, uint8_t green, uint8_t blue)
{
    // Table entries are stored blue, green, red and a zero byte.
    file.insert(file.end(), {blue, green, red, 0});
}

// Fills in the file size and the pixel offset once the pixels are appended.
void Complete(Bytes& file, uint32_t pixelOffset)
{
    PutU32(file, 2, static_cast<uint32_t>(file.size()));
    PutU32(file, 10, pixelOffset);
}

}  // namespace

class BMPFormat : public testing::Test {
protected:
    TempFolder folder;
    // The handler registered at start-up: a second handler object would take its place.
    CAbstractFormatInterface& format = *ImageFormatManager::Instance()->GetFormats().at("BMP Image");
};

TEST_F(BMPFormat, FilesWrittenByImageMagickLoadWithTheirPixels)
{
    // Each case is written by ImageMagick, reworked and written back. The header asserts confirm
    // the rework reached the intended variant before the load is compared with ImageMagick's
    // decoding of the same file.
    const int width = 21, height = 11;
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.name);
        std::string path = folder.PathOf(std::string(c.name) + ".bmp");
        WriteWithImageMagick(MakePattern(width, height, c.colours), width, height, c.options, c.prefix, path);
        Bytes file = ReadBytes(path);
        switch (c.rework) {
        case Rework::None: break;
        case Rework::InfoHeaderWithMasks: file = WithInfoHeader(file, true); break;
        case Rework::InfoHeaderPlain: file = WithInfoHeader(file, false); break;
        case Rework::TopDown: file = TopDown(file); break;
        case Rework::RunLength4: file = RunLength4(file); break;
        }
        WriteBytes(path, file);
        ASSERT_EQ(U32At(file, 14), 40u);
        ASSERT_EQ(U16At(file, 28), c.bits);
        ASSERT_EQ(U32At(file, 30), c.compression);

        EXPECT_TRUE(format.IsFileOfType(path.c_str()));
        std::unique_ptr<tImageSet> set(format.LoadImageSet(path.c_str()));
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetFrameCount(), 1u);
        ASSERT_EQ(set->GetFrame(0)->layers.size(), 1u);
        EXPECT_EQ(set->GetFrame(0)->layers[0]->mask, nullptr);
        ImageData* image = set->GetImage(0, 0);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), c.format);
        EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), c.precision));
    }
}

TEST_F(BMPFormat, SavedFilesReadBackInImageMagick)
{
    struct Case {
        int32_t format;
        int colours;
        uint16_t bits;
        Precision precision;
    } cases[] = {
        {P1, 2, 1, kExact},        {P4, 16, 4, kExact},       {P8, 40, 8, kExact},
        {X1R5G5B5, 300, 16, k555}, {R8G8B8, 300, 24, kExact}, {X8R8G8B8, 300, 32, kExact},
    };
    for (const Case& c : cases) {
        // The widths give different row padding: width 1 at 24 bits is 3 bytes padded to 4, and P4
        // at width 13 is 7 bytes padded to 8.
        for (int width : {1, 13, 16}) {
            SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << width);
            std::unique_ptr<ImageData> image = PatternImage(c.format, width, 7, c.colours);
            ASSERT_NE(image, nullptr);
            std::string path = folder.PathOf("saved.bmp");
            ASSERT_TRUE(format.CanSave(image.get()));
            ASSERT_TRUE(format.Save(path.c_str(), image.get(), nullptr));
            Bytes file = ReadBytes(path);
            EXPECT_EQ(U16At(file, 28), c.bits);
            EXPECT_EQ(U32At(file, 2), file.size());
            EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), c.precision));

            std::unique_ptr<ImageData> again(format.LoadImageData(path.c_str()));
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(again->GetFormat(), c.format);
            // The whole buffer, padding included, must come back unchanged.
            EXPECT_EQ(std::vector<uint8_t>(again->GetData(), again->GetData() + again->GetBufferSize()),
                      std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetBufferSize()));
        }
    }
}

TEST_F(BMPFormat, SavedLayout)
{
    ImageData paletted;
    ASSERT_TRUE(paletted.CreateData(3, 2, P8, 0));
    paletted.GetRow(0)[0] = 1;
    paletted.GetRow(1)[2] = 2;
    paletted.GetPalette()->SetColor(255, 10, 20, 30);
    std::string path = folder.PathOf("p8.bmp");
    ASSERT_TRUE(format.Save(path.c_str(), &paletted, nullptr));
    Bytes file = ReadBytes(path);
    // 1078 = 54 header bytes + 256 × 4 table bytes; each of the two rows is 3 pixel bytes and 1
    // pad byte.
    ASSERT_EQ(file.size(), 1078u + 2 * 4);
    EXPECT_EQ(U16At(file, 0), 0x4D42);
    EXPECT_EQ(U32At(file, 2), file.size());
    EXPECT_EQ(U32At(file, 10), 1078u);
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 22), 2u);
    EXPECT_EQ(U16At(file, 26), 1);
    EXPECT_EQ(U16At(file, 28), 8);
    // Colours used is written as 0, and the table still has all 256 entries.
    EXPECT_EQ(U32At(file, 46), 0u);
    // Entry 255 was set to red 10, green 20, blue 30, stored B, G, R, 0, which reads as the
    // little-endian word 0x000A141E.
    EXPECT_EQ(U32At(file, 54 + 255 * 4), 0x000A141Eu);
    // Bottom row first, 3 bytes and a pad byte each.
    EXPECT_EQ(Bytes(file.begin() + 1078, file.end()), (Bytes{0, 0, 2, 0, 1, 0, 0, 0}));

    ImageData words;
    ASSERT_TRUE(words.CreateData(2, 1, X1R5G5B5, 0));
    ASSERT_TRUE(format.Save(path.c_str(), &words, nullptr));
    file = ReadBytes(path);
    EXPECT_EQ(U16At(file, 28), 16);
    EXPECT_EQ(U32At(file, 10), 54u);
    // X1R5G5B5 has no table: pixels start at 54, and one row of two 16-bit pixels makes 58 bytes.
    EXPECT_EQ(file.size(), 58u);

    // Without a palette object the table is still complete, in black.
    ImageData bare;
    ASSERT_TRUE(bare.CreateData(2, 2, P4, 0));
    bare.SetPalette(nullptr);
    ASSERT_TRUE(format.Save(path.c_str(), &bare, nullptr));
    file = ReadBytes(path);
    // Sixteen entries for 4 bits, even with the palette removed.
    EXPECT_EQ(U32At(file, 10), 54u + 16 * 4);
    std::unique_ptr<ImageData> back(format.LoadImageData(path.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFormat(), P4);
}

TEST_F(BMPFormat, RefusedSavesLeaveExistingFilesAlone)
{
    std::string path = folder.PathOf("keep.bmp");
    WriteBytes(path, {1, 2, 3});
    // Each refused format is turned down both by CanSave and by Save, and the three-byte file is
    // still unchanged at the end.
    for (int32_t refused : {A1R5G5B5, R5G6B5, A8R8G8B8, A8, A4R4G4B4, P2}) {
        ImageData image;
        image.CreateData(2, 2, refused, 0);
        EXPECT_FALSE(format.CanSave(&image)) << refused;
        EXPECT_FALSE(format.Save(path.c_str(), &image, nullptr)) << refused;
    }
    EXPECT_FALSE(format.CanSave(nullptr));
    EXPECT_FALSE(format.Save(path.c_str(), nullptr, nullptr));
    EXPECT_EQ(ReadBytes(path), (Bytes{1, 2, 3}));
    ImageData fine;
    fine.CreateData(1, 1, R8G8B8, 0);
    // A path in a missing folder fails even for a format that can be saved.
    EXPECT_FALSE(format.Save(folder.PathOf("no/such/folder.bmp").c_str(), &fine, nullptr));
}

TEST_F(BMPFormat, HandMadeFiles)
{
    // A bottom-up 2x2 24-bit file: the first stored row is row 1; rows of 6 bytes and 2 pad bytes.
    Bytes file = BitmapHeader(2, 2, 24, 0, 0);
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
    Complete(file, 54);
    std::string path = folder.PathOf("hand.bmp");
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    // Stored bytes 1, 2, 3 are B, G, R, which reads as 0x030201. Because rows are bottom-up, the
    // first stored row lands in row 1.
    EXPECT_EQ(image->GetPixel(0, 1), 0x030201u);
    EXPECT_EQ(image->GetPixel(1, 1), 0x060504u);
    EXPECT_EQ(image->GetPixel(0, 0), 0x090807u);
    EXPECT_EQ(image->GetPixel(1, 0), 0x0C0B0Au);
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));

    // Negative height: stored order kept.
    PutU32(file, 22, static_cast<uint32_t>(-2));
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetHeight(), 2);
    // With height -2 the first stored row is row 0, and the height still reads as 2.
    EXPECT_EQ(image->GetPixel(0, 0), 0x030201u);

    // 8 bits with 16 colours used: the pixels start right after the 16 entries.
    file = BitmapHeader(4, 1, 8, 0, 16);
    for (int i = 0; i < 16; ++i)
        AddColour(file, static_cast<uint8_t>(i * 16), 1, 2);
    file.insert(file.end(), {15, 0, 3, 200});
    Complete(file, 54 + 16 * 4);
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 0), 15u);
    EXPECT_EQ(image->GetPixel(3, 0), 200u);
    // Index 15 has red 240, green 1 and blue 2, which gives opaque 0xFFF00102. Index 200 lies past
    // the 16 colours used and reads as opaque black.
    EXPECT_EQ(image->GetPixelARGB(0, 0), 0xFFF00102u);
    EXPECT_EQ(image->GetPixelARGB(3, 0), 0xFF000000u);

    // 4 bits with 4 colours used.
    file = BitmapHeader(3, 1, 4, 0, 4);
    for (int i = 0; i < 4; ++i)
        AddColour(file, 0, static_cast<uint8_t>(i * 50), 0);
    // Pixels 3, 1, 2 and a pad nibble stay packed in the image data. Entry i has green i × 50, and
    // entry 4, past the four colours used, reads 0.
    file.insert(file.end(), {0x31, 0x20, 0, 0});
    Complete(file, 54 + 4 * 4);
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetData()[0], 0x31);
    EXPECT_EQ(image->GetData()[1], 0x20);
    EXPECT_EQ(image->GetPalette()->GetGreen(3), 150);
    EXPECT_EQ(image->GetPalette()->GetGreen(1), 50);
    EXPECT_EQ(image->GetPalette()->GetGreen(4), 0);
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));
}

TEST_F(BMPFormat, RunLength8)
{
    // 03 07 00 00 00 01 on a 4-pixel-wide bottom-up image: 7, 7, 7 in the bottom row, then the end.
    Bytes file = BitmapHeader(4, 2, 8, 1, 0);
    for (int i = 0; i < 256; ++i)
        AddColour(file, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    // Three pixels of 7, 00 00 ends the row, and 00 01 ends the bitmap, so the top row stays zero.
    file.insert(file.end(), {3, 7, 0, 0, 0, 1});
    Complete(file, 54 + 256 * 4);
    std::string path = folder.PathOf("rle8.bmp");
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Bytes(image->GetRow(1), image->GetRow(1) + 4), (Bytes{7, 7, 7, 0}));
    EXPECT_EQ(Bytes(image->GetRow(0), image->GetRow(0) + 4), (Bytes{0, 0, 0, 0}));

    // Absolute runs with their pad byte, and a delta, checked against ImageMagick's reading.
    file = BitmapHeader(8, 4, 8, 1, 0);
    for (int i = 0; i < 256; ++i)
        AddColour(file, static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3));
    file.insert(file.end(), {0, 3, 9, 8, 7, 0, 2, 5, 0, 0,  // row 3: 9 8 7, then 5 5
                             0, 2, 2, 1,                    // delta from row 2: two right, one row up
                             4, 6, 0, 0,                    // row 1 from column 2
                             0, 4, 1, 2, 3, 4, 0, 0,        // row 0; its end leaves the image
                             0, 1});
    Complete(file, 54 + 256 * 4);
    WriteBytes(path, file);
    image.reset(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    // Bottom-up, GetRow(3) is the bottom row. The delta after row 3's end moves from column 0 of
    // row 2 to column 2 of row 1, so row 2 stays zero and row 1 gets four 6s from column 2. The
    // four-pixel absolute run needs no pad.
    EXPECT_EQ(Bytes(image->GetRow(3), image->GetRow(3) + 8), (Bytes{9, 8, 7, 5, 5, 0, 0, 0}));
    EXPECT_EQ(Bytes(image->GetRow(2), image->GetRow(2) + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(image->GetRow(1), image->GetRow(1) + 8), (Bytes{0, 0, 6, 6, 6, 6, 0, 0}));
    EXPECT_EQ(Bytes(image->GetRow(0), image->GetRow(0) + 8), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));
}

TEST_F(BMPFormat, RunLength4)
{
    // Run packets alternate the two nibbles; absolute runs take nibbles high first.
    Bytes file = BitmapHeader(7, 2, 4, 2, 0);
    for (int i = 0; i < 16; ++i)
        AddColour(file, static_cast<uint8_t>(i * 16), 0, static_cast<uint8_t>(255 - i * 16));
    // 05 12 gives five pixels alternating 1 and 2. The absolute run of five nibbles takes three
    // bytes plus a pad byte, and each 4-bit row of width 7 is stored in 4 bytes.
    file.insert(file.end(), {5, 0x12, 0, 0,                    // bottom row: 1 2 1 2 1
                             0, 5, 0x34, 0x56, 0x70, 0, 0, 0,  // top row: 3 4 5 6 7 (three bytes and a pad)
                             0, 1});
    Complete(file, 54 + 16 * 4);
    std::string path = folder.PathOf("rle4.bmp");
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetFormat(), P4);
    EXPECT_EQ(Bytes(image->GetRow(1), image->GetRow(1) + 4), (Bytes{0x12, 0x12, 0x10, 0}));
    EXPECT_EQ(Bytes(image->GetRow(0), image->GetRow(0) + 4), (Bytes{0x34, 0x56, 0x70, 0}));
    EXPECT_TRUE(SamePixels(*image, DecodeWithImageMagick(path), kExact));
}

TEST_F(BMPFormat, BitFields)
{
    // Red mask 0xF800: read as 5-6-5 and converted; red mask 0x7C00: words unchanged.
    for (uint32_t redMask : {0xF800u, 0x7C00u}) {
        Bytes file = BitmapHeader(2, 1, 16, 3, 0);
        // The three masks follow the 40-byte header as three words.
        uint32_t masks[3] = {redMask, redMask == 0xF800 ? 0x07E0u : 0x03E0u, 0x001Fu};
        for (uint32_t mask : masks) {
            file.resize(file.size() + 4);
            PutU32(file, file.size() - 4, mask);
        }
        file.insert(file.end(), {0x22, 0xFC, 0xFF, 0xFF});
        std::string path = folder.PathOf("fields.bmp");
        WriteBytes(path, file);
        std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), X1R5G5B5);
        if (redMask == 0xF800) {
            // The word 0xFC22 as 5-6-5 is red 31, green 33 and blue 2. Converted to 5-5-5 with
            // green 33 >> 1 = 16, it becomes 0x7C00 | 0x200 | 2 = 0x7E02. Likewise 0xFFFF becomes
            // 0x7FFF.
            EXPECT_EQ(image->GetPixel(0, 0), 0x7E02u);
            EXPECT_EQ(image->GetPixel(1, 0), 0x7FFFu);
        } else {
            // With 5-5-5 masks the words are kept, top bit included.
            EXPECT_EQ(image->GetPixel(0, 0), 0xFC22u);
            EXPECT_EQ(image->GetPixel(1, 0), 0xFFFFu);
        }
    }
}

TEST_F(BMPFormat, UnsupportedBitCountsAndOtherFiles)
{
    LogViewer viewer;
    Bytes file = BitmapHeader(4, 4, 2, 0, 0);
    file.resize(file.size() + 64);
    std::string path = folder.PathOf("two.bmp");
    WriteBytes(path, file);
    // The type check looks only at the file's start, so a 2-bit file passes it; the load then
    // fails and logs the bit count.
    EXPECT_TRUE(format.IsFileOfType(path.c_str()));
    EXPECT_EQ(format.LoadImageSet(path.c_str()), nullptr);
    EXPECT_EQ(viewer.Last(), "CFormatBMP::Load  biBitCount 2 not supported yet.\n");

    EXPECT_EQ(format.LoadImageSet(folder.PathOf("missing.bmp").c_str()), nullptr);
    EXPECT_FALSE(format.IsFileOfType(folder.PathOf("missing.bmp").c_str()));
    EXPECT_FALSE(format.IsFileOfType(nullptr));
    EXPECT_EQ(format.LoadImageSet(nullptr), nullptr);
    WriteBytes(path, {'B'});
    // A single byte, or the two signature bytes in the wrong order, is not a BMP file.
    EXPECT_FALSE(format.IsFileOfType(path.c_str()));
    WriteBytes(path, {'M', 'B', 0, 0});
    EXPECT_FALSE(format.IsFileOfType(path.c_str()));
    EXPECT_STREQ(format.GetDescription(), "BMP Image");
    EXPECT_STREQ(format.GetFilter(), "*.bmp");
}

TEST_F(BMPFormat, DamagedFilesNeitherCrashNorAllocateWhatTheyAsk)
{
    std::string path = folder.PathOf("damaged.bmp");
    struct Case {
        const char* name;
        int32_t width, height;
        uint16_t bits;
        uint32_t compression, coloursUsed;
        Bytes tail;
        bool loads;
    } cases[] = {
        {"huge", 100000, 100000, 24, 0, 0, {}, false},
        {"huge top-down", 30000, -30000, 32, 0, 0, {}, false},
        {"most negative height", 1, INT32_MIN, 8, 0, 0, {}, false},
        {"negative width", -5, 5, 24, 0, 0, {}, false},
        {"zero width, taller than an image can be", 0, INT32_MAX, 24, 0, 0, {}, false},
        {"as wide as an image can be", 16384, 1, 8, 0, 0, {}, true},
        {"wider than an image can be", 16385, 1, 8, 1, 0, {0, 1}, false},
        {"a gigabyte of pixels", 16384, 16384, 32, 0, 0, Bytes(1 << 20, 0), false},
        {"46000 square in runs", 46000, 46000, 8, 1, 0, Bytes(2 << 20, 0), false},
        {"colour count of billions", 2, 2, 8, 0, 0xFFFFFFFF, Bytes(40, 1), true},
        {"short rows", 64, 64, 24, 0, 0, Bytes(100, 0x55), true},
        {"runs past the row", 4, 2, 8, 1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 255, 9, 200, 9, 0, 250, 0, 0, 0, 1}, true},
        {"delta out of the image", 4, 2, 8, 1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 255, 255, 5, 1}, true},
        {"no end code", 4, 2, 4, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 3, 0x11}, true},
        {"absolute run past the data", 4, 2, 8, 1, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = BitmapHeader(c.width, c.height, c.bits, c.compression, c.coloursUsed);
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        WriteBytes(path, file);
        std::unique_ptr<tImageSet> set(format.LoadImageSet(path.c_str()));
        EXPECT_EQ(set != nullptr, c.loads);
    }

    // A file cut short inside its rows loads with the missing pixels zero.
    Bytes file = BitmapHeader(2, 2, 24, 0, 0);
    // Each row is 6 pixel bytes and 2 pad bytes. The 9 bytes fill the first stored row (row 1) and
    // give row 0 only its first byte, 7, so row 0 reads 0x000007 and then 0.
    file.insert(file.end(), {1, 2, 3, 4, 5, 6, 0, 0, 7});
    WriteBytes(path, file);
    std::unique_ptr<ImageData> image(format.LoadImageData(path.c_str()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixel(0, 1), 0x030201u);
    EXPECT_EQ(image->GetPixel(0, 0), 0x000007u);
    EXPECT_EQ(image->GetPixel(1, 0), 0u);
}
