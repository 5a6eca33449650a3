// CFormatBMP: reading and writing Windows bitmap files.
#include "Grafik/FormatBMP.h"

#include "Grafik/ImageFileReading.h"
#include "Grafik/ImageFormatManager.h"
#include "core/Log.h"
#include "io/FileStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

using QV::Graphic::ImageData;
using namespace QV::Graphic;

namespace {

// Passed to WriteU16 as the first field that Save writes; IsFileOfType checks for the bytes 'B'
// then 'M' at the start of the file.
constexpr uint16_t kSignature = 0x4D42;  // "BM"
// A 14-byte file header plus a 40-byte information header, the 54 bytes ReadHeader consumes. The
// colour table starts here, and Save writes the pixel offset as this plus 4 bytes per colour-table
// entry.
constexpr uint32_t kHeaderBytes = 54;    // file header and information header
// Compression codes compared with BitmapHeader::compression: 1 and 2 choose the run-length
// decoders, 3 means three colour masks follow the header.
constexpr uint32_t kCompressionRLE8 = 1;
constexpr uint32_t kCompressionRLE4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

// Fields in file order. ReadHeader fills them one at a time, so the struct's padding never has to
// match the file.
struct BitmapHeader {
    uint16_t signature;
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t pixelOffset;
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xResolution;
    int32_t yResolution;
    uint32_t coloursUsed;
    uint32_t coloursImportant;
};

// Reads exactly 54 bytes and checks none of them. pixelOffset and headerSize are kept but never
// used for seeking: the loader goes on from byte 54.
void ReadHeader(IIOStream& file, BitmapHeader& h)
{
    h.signature = file.ReadU16();
    h.fileSize = file.ReadU32();
    h.reserved = file.ReadU32();
    h.pixelOffset = file.ReadU32();
    h.headerSize = file.ReadU32();
    h.width = file.ReadS32();
    h.height = file.ReadS32();
    h.planes = file.ReadU16();
    h.bitCount = file.ReadU16();
    h.compression = file.ReadU32();
    h.imageSize = file.ReadU32();
    h.xResolution = file.ReadS32();
    h.yResolution = file.ReadS32();
    h.coloursUsed = file.ReadU32();
    h.coloursImportant = file.ReadU32();
}

// Each value outside 1, 4, 8, 16, 24 and 32 gives PF_NONE, and LoadImageSet then gives up. A
// 16-bit file starts as X1R5G5B5 and may be re-created as R5G6B5 for masked files.
int32_t FormatOfBitCount(uint16_t bitCount)
{
    switch (bitCount) {
    case 1: return P1;
    case 4: return P4;
    case 8: return P8;
    case 16: return X1R5G5B5;
    case 24: return R8G8B8;
    case 32: return X8R8G8B8;
    default: return PF_NONE;
    }
}

// Rows are stored padded to a multiple of 4 bytes. For 5 bytes: 5 % 4 = 1 and 4 - 1 = 3, so 3
// padding bytes. For 8 bytes the outer % 4 turns 4 into 0.
int32_t PaddingOf(int32_t rowBytes)
{
    return (4 - rowBytes % 4) % 4;
}

// The colour table after the header: count entries of blue, green, red and a spare byte.
// A damaged count stops at the end of the file.
void ReadColourTable(IIOStream& file, uint64_t fileSize, uint32_t count, Palette* palette)
{
    // Entry i fills bytes 54 + 4i to 54 + 4i + 3. With a 100-byte file, i = 10 ends at 98 and is
    // read, while i = 11 would end at 102 and stops the loop. The 64-bit cast keeps a huge count
    // from wrapping.
    for (uint32_t i = 0; i < count; ++i) {
        if (kHeaderBytes + 4 * (static_cast<uint64_t>(i) + 1) > fileSize)
            break;
        // Zeroed so that bytes the read does not fill give black.
        uint8_t entry[4] = {0, 0, 0, 0};
        file.ReadBlock(entry, 4);
        // The entries are read even without a palette, so the stream still moves past the table.
        if (palette)
            palette->SetColor(i, entry[2], entry[1], entry[0]);
    }
}

// Passes a stride of the row size plus its padding, with rows taken bottom-up when the header
// height was positive.
void ReadRows(IIOStream& file, uint64_t fileSize, ImageData& image, bool bottomUp)
{
    const int32_t rowBytes = image.GetRowSize();
    ReadStoredRows(file, fileSize, image, static_cast<uint32_t>(rowBytes + PaddingOf(rowBytes)), bottomUp);
}

// Where run-length data writes: a column and a row, moving by rows in the file's order.
// Pixels past the row's end are dropped; leaving the image ends the decoding.
class RunLengthCursor {
public:
    // A bottom-up file starts on the last image row and steps upward. With height 10 it starts at
    // row 9 with step -1.
    RunLengthCursor(ImageData& target, bool bottomUp)
        : image(target), row(bottomUp ? target.GetHeight() - 1 : 0), step(bottomUp ? -1 : 1)
    {
    }

    // False once the row leaves 0 to height - 1 or the image has no pixels; this ends
    // DecodeRunLength's loop.
    bool Inside() const { return row >= 0 && row < image.GetHeight() && image.GetData(); }
    void NextRow()
    {
        column = 0;
        row += step;
    }
    // Clamping at the width keeps column within 0 to width, so later pixels of an over-long row
    // are dropped, not written into the next row.
    void Skip(int64_t columns) { column = std::min<int64_t>(column + columns, image.GetWidth()); }
    // A delta: columns to the right and rows on, keeping the column.
    void Move(int64_t columns, int64_t rows)
    {
        Skip(columns);
        // Rows move by step, so in a bottom-up file a positive delta goes up the image. Enough
        // rows make Inside false.
        row += step * rows;
    }

    void PutIndex(uint8_t value)
    {
        if (column < image.GetWidth())
            image.GetRow(static_cast<int32_t>(row))[column] = value;
        Skip(1);
    }

    // count indices: one repeated value, or the bytes at source. Clipped at the row's end.
    void PutIndices(uint8_t value, const uint8_t* source, int64_t count)
    {
        // Column never exceeds width, so fit is at least 0. With width 10, column 7 and count 5,
        // fit is 3 and Skip(5) clamps column to 10.
        const int64_t fit = std::min<int64_t>(count, image.GetWidth() - column);
        if (fit > 0) {
            uint8_t* at = image.GetRow(static_cast<int32_t>(row)) + column;
            // A null source means a repeated run; otherwise literal bytes are copied.
            if (source)
                std::memcpy(at, source, static_cast<size_t>(fit));
            else
                std::memset(at, value, static_cast<size_t>(fit));
        }
        // Advances by the full count, not fit, so a clipped run leaves the column at the row's
        // end.
        Skip(count);
    }

    // Two pixels share a byte, the even column in the high nibble. Column 5 goes to the low nibble
    // of byte 2.
    void PutNibble(uint8_t value)
    {
        if (column < image.GetWidth()) {
            uint8_t& byte = image.GetRow(static_cast<int32_t>(row))[column >> 1];
            byte = column & 1 ? static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F))
                              : static_cast<uint8_t>((byte & 0x0F) | (value << 4));
        }
        Skip(1);
    }

private:
    ImageData& image;
    // 64-bit so that deltas and counts added from the file cannot overflow the position.
    int64_t column = 0;
    int64_t row;
    int64_t step;
};

// Decodes RLE8 (nibbles false) or RLE4 (nibbles true) data; stops at the end-of-image code,
// at the end of the data or when the position leaves the image.
void DecodeRunLength(const std::vector<uint8_t>& data, ImageData& image, bool bottomUp, bool nibbles)
{
    RunLengthCursor cursor(image, bottomUp);
    size_t i = 0;
    const size_t n = data.size();
    auto put = [&](uint8_t value) { nibbles ? cursor.PutNibble(value) : cursor.PutIndex(value); };
    // Each code is a pair of bytes; a lone trailing byte is ignored.
    while (cursor.Inside() && i + 2 <= n) {
        const uint8_t count = data[i];
        const uint8_t value = data[i + 1];
        i += 2;
        // An encoded run. In RLE4 the value holds two nibbles used alternately, high first: count
        // 5 with 0xAB gives A B A B A.
        if (count > 0) {
            if (!nibbles)
                cursor.PutIndices(value, nullptr, count);
            else
                for (uint32_t k = 0; k < count; ++k)
                    put(static_cast<uint8_t>(k & 1 ? value & 0x0F : value >> 4));
        } else if (value == 0) {
            // Code 0,0: end of line.
            cursor.NextRow();
        } else if (value == 1) {
            // Code 0,1: end of bitmap.
            break;
        } else if (value == 2) {
            // Code 0,2: a delta whose two bytes must follow, or decoding ends.
            if (i + 2 > n)
                break;
            cursor.Move(data[i], data[i + 1]);
            i += 2;
        } else {
            // An absolute run of value pixels. RLE8 takes value bytes, RLE4 takes (value + 1) / 2,
            // so 5 pixels use 3 bytes. A run cut short by the data's end stops decoding.
            const size_t bytes = nibbles ? (value + 1u) / 2 : value;
            if (i + bytes > n)
                break;
            if (!nibbles) {
                cursor.PutIndices(0, &data[i], value);
            } else {
                for (uint32_t k = 0; k < value; ++k) {
                    const uint8_t packed = data[i + (k >> 1)];
                    put(static_cast<uint8_t>(k & 1 ? packed & 0x0F : packed >> 4));
                }
            }
            // Absolute runs are padded to an even byte count: 3 bytes advance i by 4.
            i += bytes + (bytes & 1);
        }
    }
}

std::vector<uint8_t> ReadRest(IIOStream& file, uint64_t fileSize)
{
    uint64_t position = file.GetPosition();
    // All bytes from the position to the file's end. The vector is cut to what ReadBlock returned,
    // so a short read gives shorter data, not garbage.
    std::vector<uint8_t> rest(position < fileSize ? static_cast<size_t>(fileSize - position) : 0);
    if (!rest.empty())
        rest.resize(file.ReadBlock(rest.data(), static_cast<uint32_t>(rest.size())));
    return rest;
}

// The one static object: its constructor registers it when the program starts.
CFormatBMP formatBMP;

}  // namespace

CFormatBMP::CFormatBMP()
{
    ImageFormatManager::Instance()->RegisterFormat(GetDescription(), this);
}

const char* CFormatBMP::GetDescription()
{
    return "BMP Image";
}

const char* CFormatBMP::GetFilter()
{
    return "*.bmp";
}

// Only the first two bytes decide; the file name is not considered.
bool CFormatBMP::IsFileOfType(const char* fileName)
{
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_READ))
        return false;
    uint8_t first = file.ReadU8();
    uint8_t second = file.ReadU8();
    return first == 'B' && second == 'M';
}

// Exactly the formats Save has a path for; any other format is refused.
bool CFormatBMP::CanSave(ImageData* image)
{
    if (!image)
        return false;
    switch (image->GetFormat()) {
    case P8:
    case P1:
    case P4:
    case X1R5G5B5:
    case R8G8B8:
    case X8R8G8B8: return true;
    default: return false;
    }
}

tImageSet* CFormatBMP::LoadImageSet(const char* fileName)
{
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_READ))
        return nullptr;
    const uint64_t fileSize = file.GetSize();
    BitmapHeader header;
    ReadHeader(file, header);

    int32_t format = FormatOfBitCount(header.bitCount);
    if (format == PF_NONE) {
        file.Close();
        Log("CFormatBMP::Load  biBitCount %d not supported yet.\n", static_cast<int>(header.bitCount));
        return nullptr;
    }
    // A positive height means rows are stored bottom-up, a negative one top-down. The height is
    // negated in 64 bits, so -2147483648 becomes 2147483648 without overflow and then fails the
    // kMaxImageSide test.
    const bool bottomUp = header.height >= 0;
    const int64_t height = header.height >= 0 ? static_cast<int64_t>(header.height)
                                              : -static_cast<int64_t>(header.height);
    if (header.width < 0 || height > kMaxImageSide)
        return nullptr;
    // Before any allocation, the pixel size must pass both ImageSizeAllowed and PixelBytesFitFile.
    const int64_t pixelBytes = ImageData::RowSizeFor(format, header.width) * height;
    if (!ImageSizeAllowed(header.width, height, pixelBytes) || !PixelBytesFitFile(pixelBytes, fileSize))
        return nullptr;

    // Owned here until AddFrame; deleted when CreateData fails.
    ImageData* image = new ImageData();
    if (!image->CreateData(header.width, static_cast<int32_t>(height), format, 0)) {
        delete image;
        return nullptr;
    }

    switch (header.bitCount) {
    case 8:
    case 4:
    case 1: {
        // A count of 0 means the full 2^bitCount: 16 entries for a 4-bit file.
        uint32_t entries = header.coloursUsed ? header.coloursUsed : 1u << header.bitCount;
        ReadColourTable(file, fileSize, entries, image->GetPalette());
        // Run-length decoding is used only for RLE8 with 8 bits or RLE4 with 4 bits. Any other
        // combination is read as plain rows.
        if (header.bitCount == 8 && header.compression == kCompressionRLE8)
            DecodeRunLength(ReadRest(file, fileSize), *image, bottomUp, false);
        else if (header.bitCount == 4 && header.compression == kCompressionRLE4)
            DecodeRunLength(ReadRest(file, fileSize), *image, bottomUp, true);
        else
            ReadRows(file, fileSize, *image, bottomUp);
        break;
    }
    case 16: {
        bool fiveSixFive = false;
        // Three 32-bit masks follow the header, red first, and only red is examined. A red mask of
        // 0xF800 marks 5-6-5 pixels, read into an R5G6B5 image and then converted, so every 16-bit
        // load ends as X1R5G5B5.
        if (header.compression == kCompressionBitFields) {
            uint32_t redMask = file.ReadU32();
            file.ReadU32();
            file.ReadU32();
            if (redMask == 0xF800) {
                fiveSixFive = true;
                image->CreateData(header.width, static_cast<int32_t>(height), R5G6B5, 0);
            }
        }
        ReadRows(file, fileSize, *image, bottomUp);
        if (fiveSixFive)
            image->ConvertSelfTo(X1R5G5B5);
        break;
    }
    default: ReadRows(file, fileSize, *image, bottomUp); break;
    }
    file.Close();

    // A set of one frame with no mask.
    tImageSet* set = new tImageSet();
    set->AddFrame(image, nullptr);
    return set;
}

bool CFormatBMP::Save(const char* fileName, ImageData* image, ImageData*)
{
    if (!CanSave(image))
        return false;
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_WRITE))
        return false;

    const int32_t depth = image->GetDepth();
    file.WriteU16(kSignature);
    file.WriteU32(0);  // file size, filled in below
    file.WriteU32(0);
    file.WriteU32(0);  // pixel offset, filled in below
    file.WriteU32(40);
    file.WriteS32(image->GetWidth());
    file.WriteS32(image->GetHeight());
    file.WriteU16(1);
    // A depth of 15 is stored as 16, the bit count bitmaps use for 5-5-5 pixels.
    file.WriteU16(static_cast<uint16_t>(depth == 15 ? 16 : depth));
    // Compression 0 (uncompressed), image size, both resolutions, colours used and colours
    // important.
    for (int i = 0; i < 6; ++i)
        file.WriteU32(0);

    // Colours used stays 0, so readers take 2^depth entries: write exactly those.
    uint32_t entries = 0;
    // The table is zero-filled, so with no palette, or a shorter one, the remaining entries are
    // black. The fourth byte of each entry stays 0.
    if (depth <= 8) {
        entries = 1u << depth;
        const Palette* palette = image->GetPalette();
        std::vector<uint8_t> table(static_cast<size_t>(entries) * 4, 0);
        for (uint32_t i = 0; palette && palette->GetData() && i < entries && i < palette->GetCount(); ++i) {
            table[4 * i] = palette->GetBlue(i);
            table[4 * i + 1] = palette->GetGreen(i);
            table[4 * i + 2] = palette->GetRed(i);
        }
        file.WriteBlock(table.data(), static_cast<uint32_t>(table.size()));
    }

    const int32_t rowBytes = image->GetRowSize();
    const int32_t padding = PaddingOf(rowBytes);
    const uint8_t zeros[4] = {0, 0, 0, 0};
    std::vector<uint8_t> scratch;
    // The last image row is written first, matching the positive height in the header. An image
    // without pixel data gets no rows.
    for (int32_t y = image->GetHeight() - 1; y >= 0 && image->GetData(); --y) {
        file.WriteBlock(image->ReadableRow(y, static_cast<size_t>(rowBytes), scratch), static_cast<uint32_t>(rowBytes));
        if (padding)
            file.WriteBlock(zeros, static_cast<uint32_t>(padding));
    }

    // Patches the placeholders. Offset 2 is the file size after the signature. Writing 4 bytes
    // reaches 6, skipping the 4 reserved bytes reaches 10, the pixel offset. For 8 bits this is 54
    // + 1024 = 1078; for 24 bits it is 54.
    file.Flush();
    uint64_t size = file.GetSize();
    file.SetPosition(2, SEEK_FROM_BEGIN);
    file.WriteU32(static_cast<uint32_t>(size));
    file.SetPosition(4, SEEK_FROM_CURRENT);
    file.WriteU32(kHeaderBytes + 4 * entries);
    file.Close();
    return true;
}
