// CFormatTGA: reading and writing Truevision TGA files.
#include "Grafik/FormatTGA.h"

#include "Grafik/ImageFileReading.h"
#include "Grafik/ImageFormatManager.h"
#include "io/FileStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

using QV::Graphic::ImageData;
using namespace QV::Graphic;

namespace {

// The header fields ReadHeader consumes: 1+1+1+2+2+1+2+2+2+2+1+1 = 18 bytes.
constexpr uint32_t kHeaderBytes = 18;
// Two 4-byte offsets, the 16-byte signature, then '.' and a NUL: 26 bytes. The signature starts at
// footer byte 8.
constexpr uint32_t kFooterBytes = 26;
constexpr const char* kFooterSignature = "TRUEVISION-XFILE";
constexpr uint8_t kTopFirst = 0x20;  // descriptor bit: the first stored row is the top row

// Fields in file order, read one at a time so struct padding does not matter.
struct TargaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t colourMapFirst;
    uint16_t colourMapLength;
    uint8_t colourMapEntryBits;
    uint16_t xOrigin;
    uint16_t yOrigin;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

// xOrigin and yOrigin are read but used nowhere else.
void ReadHeader(IIOStream& file, TargaHeader& h)
{
    h.idLength = file.ReadU8();
    h.colourMapType = file.ReadU8();
    h.imageType = file.ReadU8();
    h.colourMapFirst = file.ReadU16();
    h.colourMapLength = file.ReadU16();
    h.colourMapEntryBits = file.ReadU8();
    h.xOrigin = file.ReadU16();
    h.yOrigin = file.ReadU16();
    h.width = file.ReadU16();
    h.height = file.ReadU16();
    h.depth = file.ReadU8();
    h.descriptor = file.ReadU8();
}

// 15 bits have already become 16 by the time this is called. 32 bits keep alpha as A8R8G8B8.
int32_t FormatOfDepth(uint8_t depth)
{
    switch (depth) {
    case 8: return P8;
    case 16: return X1R5G5B5;
    case 24: return R8G8B8;
    case 32: return A8R8G8B8;
    default: return PF_NONE;
    }
}

// Run-length packets: a byte c, then one pixel repeated (c & 0x7F) + 1 times when bit 7 is
// set, else that many pixels. Rows follow each other in the file's row order; decoding ends
// with the last pixel of the image or with the data.
void DecodeRunLength(const std::vector<uint8_t>& data, ImageData& image, bool topFirst)
{
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const size_t bytes = static_cast<size_t>(image.GetBytesPerPixel());
    // An empty image or one without pixels is left untouched.
    if (width <= 0 || height <= 0 || !image.GetData())
        return;
    // The number of rows not yet full; decoding ends when it reaches 0.
    int32_t rowsLeft = height;
    int32_t row = topFirst ? 0 : height - 1;
    uint8_t* out = image.GetRow(row);
    int32_t leftInRow = width;
    // Pixels go out in stretches that end at the row's end, so no pixel needs a division.
    auto advance = [&](int32_t pixels) {
        out += static_cast<size_t>(pixels) * bytes;
        leftInRow -= pixels;
        // The short-circuit decrements rowsLeft only when a row fills. After the last row, out is
        // not moved to a row outside the image.
        if (leftInRow == 0 && --rowsLeft > 0) {
            row += topFirst ? 1 : -1;
            out = image.GetRow(row);
            leftInRow = width;
        }
    };
    const size_t size = data.size();
    size_t i = 0;
    while (rowsLeft > 0 && i < size) {
        const uint8_t packet = data[i++];
        // 1 to 128 pixels: packet 0x83 gives a run of 4.
        int32_t n = (packet & 0x7F) + 1;
        if (packet & 0x80) {
            // A run needs one whole pixel after its packet byte; without one, decoding ends.
            if (i + bytes > size)
                break;
            const uint8_t* pixel = &data[i];
            i += bytes;
            // Runs may cross rows. With 2 pixels left in the row and n = 4, 2 go here, advance
            // moves to the next row, and 2 go there.
            while (n > 0 && rowsLeft > 0) {
                const int32_t stretch = std::min(n, leftInRow);
                if (bytes == 1) {
                    std::memset(out, pixel[0], static_cast<size_t>(stretch));
                } else {
                    for (int32_t k = 0; k < stretch; ++k)
                        std::memcpy(out + static_cast<size_t>(k) * bytes, pixel, bytes);
                }
                n -= stretch;
                advance(stretch);
            }
        } else {
            while (n > 0 && rowsLeft > 0) {
                // Only whole pixels the data still holds are copied.
                const int32_t available = static_cast<int32_t>(
                    std::min<size_t>((size - i) / bytes, static_cast<size_t>(n)));
                const int32_t stretch = std::min(available, leftInRow);
                // Zero means the data ended inside a raw packet while pixels were still wanted.
                if (stretch == 0)
                    return;
                std::memcpy(out, &data[i], static_cast<size_t>(stretch) * bytes);
                i += static_cast<size_t>(stretch) * bytes;
                n -= stretch;
                advance(stretch);
            }
        }
    }
}

// Any name whose last three characters are t, g, a in any case matches; a dot is not required.
bool NameEndsInTga(const char* fileName)
{
    size_t length = std::strlen(fileName);
    if (length < 3)
        return false;
    const char* tail = fileName + length - 3;
    return std::toupper(static_cast<unsigned char>(tail[0])) == 'T' &&
           std::toupper(static_cast<unsigned char>(tail[1])) == 'G' &&
           std::toupper(static_cast<unsigned char>(tail[2])) == 'A';
}

// A mask is merged only when it holds one byte for every pixel of the image.
bool MaskFits(const ImageData* mask, const ImageData* image)
{
    // A8 or P8 at the image's exact size.
    return mask && mask->GetData() && (mask->GetFormat() == A8 || mask->GetFormat() == P8) &&
           mask->GetWidth() == image->GetWidth() && mask->GetHeight() == image->GetHeight();
}

// The one static object: its constructor registers it when the program starts.
CFormatTGA formatTGA;

}  // namespace

CFormatTGA::CFormatTGA()
{
    ImageFormatManager::Instance()->RegisterFormat(GetDescription(), this);
}

const char* CFormatTGA::GetDescription()
{
    return "TGA Image";
}

const char* CFormatTGA::GetFilter()
{
    return "*.tga";
}

bool CFormatTGA::IsFileOfType(const char* fileName)
{
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_READ))
        return false;
    const uint64_t size = file.GetSize();
    // The footer signature wins when present; a failed seek, a short read or another signature
    // falls back to the file name.
    if (size >= kFooterBytes &&
        file.SetPosition(static_cast<int64_t>(size - kFooterBytes), SEEK_FROM_BEGIN) != 0xFFFFFFFFu) {
        char footer[kFooterBytes] = {};
        if (file.ReadBlock(footer, kFooterBytes) == kFooterBytes && std::memcmp(footer + 8, kFooterSignature, 16) == 0)
            return true;
    }
    return NameEndsInTga(fileName);
}

// X8R8G8B8 and A8R8G8B8 are both written as 32-bit pixels.
bool CFormatTGA::CanSave(ImageData* image)
{
    if (!image)
        return false;
    switch (image->GetFormat()) {
    case P8:
    case X1R5G5B5:
    case R8G8B8:
    case X8R8G8B8:
    case A8R8G8B8: return true;
    default: return false;
    }
}

tImageSet* CFormatTGA::LoadImageSet(const char* fileName)
{
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_READ))
        return nullptr;
    const uint64_t fileSize = file.GetSize();
    TargaHeader header;
    ReadHeader(file, header);
    if (header.depth == 15)
        header.depth = 16;

    const int32_t format = FormatOfDepth(header.depth);
    // Width and height come from 16-bit fields, so each is at most 65535. The size is only
    // computed for a known format.
    const int64_t pixelBytes = format == PF_NONE ? 0 : ImageData::RowSizeFor(format, header.width) * header.height;
    if (format == PF_NONE || !ImageSizeAllowed(header.width, header.height, pixelBytes) ||
        !PixelBytesFitFile(pixelBytes, fileSize)) {
        file.Close();
        return nullptr;
    }
    ImageData* image = new ImageData();
    if (!image->CreateData(header.width, header.height, format, 0)) {
        delete image;
        return nullptr;
    }

    // The ID field is skipped; its length is one byte, so 255 bytes always suffice.
    if (header.idLength) {
        uint8_t skipped[255];
        file.ReadBlock(skipped, header.idLength);
    }
    // Each colour-map entry is read as three bytes; colourMapEntryBits is not consulted.
    if (header.depth == 8) {
        Palette* palette = image->GetPalette();
        if (header.colourMapType == 1) {
            // Entries of blue, green and red; those past the end of the file read as black.
            std::vector<uint8_t> entries(static_cast<size_t>(header.colourMapLength) * 3, 0);
            file.ReadBlock(entries.data(), static_cast<uint32_t>(entries.size()));
            for (uint32_t i = 0; i < header.colourMapLength; ++i)
                palette->SetColor(header.colourMapFirst + i, entries[3 * i + 2], entries[3 * i + 1], entries[3 * i]);
        } else {
            // With no colour map, index i becomes the grey (i, i, i).
            for (uint32_t i = 0; i < 256; ++i)
                palette->SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
        }
    }

    // Without the bit, rows are stored bottom row first.
    const bool topFirst = (header.descriptor & kTopFirst) != 0;
    // Types 9, 10 and 11 are run-length encoded. The rest of the file, footer included, is read
    // into memory; decoding stops once the image is full, so trailing bytes are ignored.
    if (header.imageType == 9 || header.imageType == 10 || header.imageType == 11) {
        uint64_t position = file.GetPosition();
        std::vector<uint8_t> data(position < fileSize ? static_cast<size_t>(fileSize - position) : 0);
        if (!data.empty())
            data.resize(file.ReadBlock(data.data(), static_cast<uint32_t>(data.size())));
        DecodeRunLength(data, *image, topFirst);
    } else {
        // Uncompressed rows carry no padding, so the stride is just the row size.
        ReadStoredRows(file, fileSize, *image, static_cast<uint32_t>(image->GetRowSize()), !topFirst);
    }
    file.Close();

    tImageSet* set = new tImageSet();
    set->AddFrame(image, nullptr);
    return set;
}

bool CFormatTGA::Save(const char* fileName, ImageData* image, ImageData* mask)
{
    if (!CanSave(image))
        return false;
    // The header holds 16-bit sizes.
    if (image->GetWidth() > 0xFFFF || image->GetHeight() > 0xFFFF)
        return false;
    QV::IO::FileStream file;
    if (!fileName || !file.Open(fileName, STREAM_WRITE))
        return false;

    // A mask is merged only into R8G8B8 images it fits; otherwise it is dropped.
    if (!MaskFits(mask, image) || image->GetFormat() != R8G8B8)
        mask = nullptr;
    const Palette* palette = image->GetPalette();
    const bool colourMap = image->GetFormat() == P8 && palette && palette->GetData();

    // Zero-filled: no ID field, no colour map, and descriptor 0, so rows are stored bottom first.
    uint8_t header[kHeaderBytes] = {};
    header[2] = 2;
    header[9] = 1;
    // Sizes are stored low byte first.
    header[12] = static_cast<uint8_t>(image->GetWidth());
    header[13] = static_cast<uint8_t>(image->GetWidth() >> 8);
    header[14] = static_cast<uint8_t>(image->GetHeight());
    header[15] = static_cast<uint8_t>(image->GetHeight() >> 8);
    switch (image->GetFormat()) {
    case P8:
        header[16] = 8;
        // Type 1 is colour-mapped. When there is a map, byte 6 is the high byte of its length and
        // byte 7 gives 24 bits per entry.
        header[2] = 1;
        if (colourMap) {
            header[1] = 1;
            header[6] = 1;  // 256 entries from index 0
            header[7] = 24;
        }
        break;
    case X1R5G5B5: header[16] = 16; break;
    // A merged mask adds an alpha byte, so the pixels become 32-bit.
    case R8G8B8: header[16] = mask ? 32 : 24; break;
    default: header[16] = 32; break;
    }
    file.WriteBlock(header, kHeaderBytes);

    // 256 entries of blue, green and red, matching what the loader reads.
    if (colourMap) {
        uint8_t table[256 * 3];
        for (uint32_t i = 0; i < 256; ++i) {
            table[3 * i] = palette->GetBlue(i);
            table[3 * i + 1] = palette->GetGreen(i);
            table[3 * i + 2] = palette->GetRed(i);
        }
        file.WriteBlock(table, sizeof(table));
    }

    const ImageData* rows = image;
    std::unique_ptr<ImageData> merged;
    std::vector<uint8_t> scratch;
    if (mask) {
        // A converted copy receives the mask; each mask byte becomes byte 3 of its 4-byte pixel.
        merged = std::make_unique<ImageData>(*image);
        merged->ConvertSelfTo(X8R8G8B8);
        for (int32_t y = 0; y < merged->GetHeight() && merged->GetData(); ++y) {
            uint8_t* pixel = merged->GetRow(y);
            const uint8_t* alpha = mask->ReadableRow(y, static_cast<size_t>(merged->GetWidth()), scratch);
            for (int32_t x = 0; x < merged->GetWidth(); ++x)
                pixel[4 * x + 3] = alpha[x];
        }
        rows = merged.get();
    }

    // Row bytes follow the depth written in the header: width 10 gives 40 bytes at 32 bits and 20
    // at 16. Rows go out bottom first, matching descriptor 0.
    const uint32_t rowBytes = static_cast<uint32_t>(image->GetWidth()) * header[16] / 8;
    for (int32_t y = rows->GetHeight() - 1; y >= 0 && rows->GetData(); --y)
        file.WriteBlock(rows->ReadableRow(y, rowBytes, scratch), rowBytes);
    // Write results are not checked, so it returns true once the file opened.
    file.Close();
    return true;
}
