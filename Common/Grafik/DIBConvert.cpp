// Bitmap-handle conversion between global-memory DIB blocks and image buffers.
#include "Grafik/DIBConvert.h"

#include "Grafik/Palette.h"
#include "core/Log.h"
#include "plat/gdi.h"
#include "plat/heap.h"

#include <cstring>
#include <vector>

using namespace QV::Graphic;

namespace {

constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER);
// biCompression value for bit-field DIBs, whose three 4-byte colour masks follow the header (hence
// 12 bytes).
constexpr DWORD kBitFields = 3;
constexpr uint64_t kMaskBytes = 12;

// Bytes of one DIB row: padded to a multiple of 4.
uint64_t DIBRowBytes(uint64_t bits, uint64_t width)
{
    // E.g. 24 bits by 5 pixels: (120 + 31) / 32 * 4 = 16 bytes.
    return (bits * width + 31) / 32 * 4;
}

// Colour-table length for indexed depths; other depths have no table unless the header names one.
uint32_t TableEntriesFor(uint32_t bits)
{
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Little-endian and read byte by byte, so rows need no 2-byte alignment.
uint16_t ReadWord(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// 5-6-5 to 5-5-5: red and the top five bits of green move down one bit.
uint16_t To555(uint16_t v)
{
    // E.g. 0xFFFF becomes 0x7C00 + 0x3E0 + 0x1F = 0x7FFF; the lowest green bit is dropped.
    return static_cast<uint16_t>(((v & 0xF800) >> 1) + ((v & 0x7C0) >> 1) + (v & 0x1F));
}

}  // namespace

ImageData CreateImageFromHDIB(HGLOBAL dib)
{
    ImageData image;
    if (!dib)
        return image;
    const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(dib));
    const uint64_t blockBytes = GlobalSize(dib);
    if (!block)
        return image;
    BITMAPINFOHEADER header;
    // Zeroed first, so a block shorter than a header leaves biSize 0, which the check below
    // rejects.
    std::memset(&header, 0, sizeof header);
    if (blockBytes >= kHeaderBytes)
        std::memcpy(&header, block, kHeaderBytes);
    const uint32_t bits = header.biBitCount;
    int32_t format = PF_NONE;
    switch (bits) {
    case 1: format = P1; break;
    case 4: format = P4; break;
    case 8: format = P8; break;
    case 16: format = X1R5G5B5; break;
    case 24: format = R8G8B8; break;
    case 32: format = X8R8G8B8; break;
    default: break;
    }
    // Clipboard blocks come from other programs: the header must describe what the block holds.
    const int64_t width = header.biWidth;
    // A negative height marks top-down rows. Negating in 64 bits keeps the most negative 32-bit
    // height from overflowing.
    const int64_t rows = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    // A biClrUsed of 0 means the full table for the depth.
    const uint64_t colours = header.biClrUsed ? header.biClrUsed : TableEntriesFor(bits);
    const uint64_t tableBytes = header.biSize < kHeaderBytes ? 0 : colours * 4;
    const uint64_t masks = header.biCompression == kBitFields ? kMaskBytes : 0;
    // Negative widths are clamped so the unsigned row size stays small; the check below rejects
    // them anyway.
    const uint64_t rowBytes = DIBRowBytes(bits, width > 0 ? width : 0);
    const uint64_t bitsAt = static_cast<uint64_t>(header.biSize) + tableBytes + masks;
    // The conditions run in this order so that blockBytes - bitsAt is computed only once bitsAt <=
    // blockBytes is known, and it cannot wrap.
    if (blockBytes < kHeaderBytes || header.biSize < kHeaderBytes || width <= 0 || rows == 0 || width > INT32_MAX ||
        rows > INT32_MAX || header.biSize > blockBytes || bitsAt > blockBytes ||
        rowBytes * static_cast<uint64_t>(rows) > blockBytes - bitsAt) {
        Log("HDIB damaged: the block does not hold what its header describes");
        GlobalUnlock(dib);
        return image;
    }
    if (format == PF_NONE) {
        Log("HDIB unsupported %d", static_cast<int>(bits));
        GlobalUnlock(dib);
        return image;
    }
    uint32_t redMask = 0;
    // The first of the three masks is red's; 0xF800 marks 5-6-5 pixels.
    if (masks)
        std::memcpy(&redMask, block + header.biSize + tableBytes, sizeof redMask);
    // On failure a fresh empty buffer is returned, not the partly made one.
    if (!image.CreateData(static_cast<int32_t>(width), static_cast<int32_t>(rows), format, 0)) {
        GlobalUnlock(dib);
        return ImageData();
    }
    const uint8_t* table = block + header.biSize;
    // Capped at the depth's table size, so a large biClrUsed cannot write past the palette.
    // Entries are stored blue, green, red, reserved.
    const uint64_t entries = colours < TableEntriesFor(bits) ? colours : TableEntriesFor(bits);
    for (uint32_t i = 0; i < entries && image.GetPalette(); ++i)
        image.GetPalette()->SetColor(i, table[4 * i + 2], table[4 * i + 1], table[4 * i]);

    const uint8_t* pixels = block + bitsAt;
    const uint32_t copyBytes = static_cast<uint32_t>(image.GetRowSize());
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* source = pixels + static_cast<uint64_t>(r) * rowBytes;
        // Bottom-up blocks store the last row first: with 3 rows, source row 0 goes to image row
        // 2.
        uint8_t* target = image.GetRow(static_cast<int32_t>(header.biHeight < 0 ? r : rows - 1 - r));
        // Only 5-6-5 masks are converted; other 16-bit blocks are copied as 5-5-5.
        if (bits == 16 && redMask == 0xF800) {
            for (int64_t x = 0; x < width; ++x) {
                const uint16_t v = To555(ReadWord(source + 2 * x));
                target[2 * x] = static_cast<uint8_t>(v);
                target[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            }
        } else {
            std::memcpy(target, source, copyBytes);
        }
    }
    // Every exit after a successful lock unlocks; the block itself is never freed here.
    GlobalUnlock(dib);
    return image;
}

HGLOBAL CreateHDIBFromImage(const ImageData& image)
{
    const int32_t depth = image.GetDepth();
    switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: break;
    default: return nullptr;
    }
    // 15-bit buffers are written as plain 16-bit DIBs.
    const uint32_t bits = depth == 15 ? 16 : static_cast<uint32_t>(depth);
    const int64_t width = image.GetWidth() > 0 ? image.GetWidth() : 0;
    const int64_t height = image.GetHeight() > 0 ? image.GetHeight() : 0;
    const uint64_t rowBytes = DIBRowBytes(bits, static_cast<uint64_t>(width));
    const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
    const uint32_t entries = TableEntriesFor(bits);
    // biSizeImage is 32 bits wide, so larger images are refused.
    if (imageBytes > UINT32_MAX)
        return nullptr;

    BITMAPINFOHEADER header;
    std::memset(&header, 0, sizeof header);
    // biCompression stays 0 from the memset, and a positive height makes the block bottom-up.
    header.biSize = kHeaderBytes;
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biSizeImage = static_cast<DWORD>(imageBytes);

    const size_t tableBytes = static_cast<size_t>(entries) * 4;
    // GHND gives moveable, zero-filled memory. If growing to the full size fails, the first block
    // is freed.
    HGLOBAL dib = GlobalAlloc(GHND, kHeaderBytes + tableBytes);
    if (!dib)
        return nullptr;
    HGLOBAL grown = GlobalReAlloc(dib, kHeaderBytes + tableBytes + static_cast<size_t>(imageBytes), GHND);
    if (!grown) {
        GlobalFree(dib);
        return nullptr;
    }
    dib = grown;
    uint8_t* block = static_cast<uint8_t*>(GlobalLock(dib));
    std::memcpy(block, &header, kHeaderBytes);
    const Palette* palette = image.GetPalette();
    // Written blue, green, red; the reserved byte keeps the zero fill.
    for (uint32_t i = 0; i < entries && palette; ++i) {
        block[kHeaderBytes + 4 * i] = palette->GetBlue(i);
        block[kHeaderBytes + 4 * i + 1] = palette->GetGreen(i);
        block[kHeaderBytes + 4 * i + 2] = palette->GetRed(i);
    }
    // Depth 2 gets no table here and its rows keep the zero fill; only a log line records it.
    if (bits == 2) {
        Log("CreateHDIBFromImage unsupported depth %d\n", static_cast<int>(bits));
    } else if (image.GetData()) {
        // Rows through the buffer's own pitch, so padded buffers come out right too.
        uint8_t* pixels = block + kHeaderBytes + tableBytes;
        // Copies the buffer's row size, not the padded DIB row, so the pad bytes past it keep the
        // zero fill.
        const size_t copyBytes = static_cast<size_t>(image.GetRowSize());
        const bool sixFiveFive = image.GetFormat() == R5G6B5;
        std::vector<uint8_t> scratch;
        for (int64_t r = 0; r < height; ++r) {
            // Image row r lands at DIB row height - 1 - r, so row 0 of 3 goes last.
            uint8_t* target = pixels + static_cast<uint64_t>(height - 1 - r) * rowBytes;
            const uint8_t* source = image.ReadableRow(static_cast<int32_t>(r), copyBytes, scratch);
            if (!sixFiveFive) {
                std::memcpy(target, source, copyBytes);
                continue;
            }
            // Readers take plain 16-bit DIBs as 5-5-5.
            for (int64_t x = 0; x < width; ++x) {
                const uint16_t v = To555(ReadWord(source + 2 * x));
                target[2 * x] = static_cast<uint8_t>(v);
                target[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            }
        }
    }
    GlobalUnlock(dib);
    return dib;
}
