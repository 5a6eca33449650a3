// ImageData: creation, viewing, copying, the format tables and pixel access.
#include "Grafik/ImageData.h"

#include "core/Log.h"

#include <climits>
#include <cstring>
#include <new>

namespace QV::Graphic {

namespace {

// Capping every size at INT32_MAX keeps the row size and pitch within int32_t and lets the logged
// byte count fit %d.
constexpr int32_t kMaxBufferBytes = INT32_MAX;

// X1R5G5B5 reports 15 here although it stores 16 bits; BitsOfFormat gives the storage size.
int32_t DepthOfFormat(int32_t format)
{
    switch (format) {
    case P8:
    case A8: return 8;
    case A1R5G5B5:
    case R5G6B5:
    case A4R4G4B4: return 16;
    case X1R5G5B5: return 15;
    case R8G8B8: return 24;
    case X8R8G8B8:
    case A8R8G8B8: return 32;
    case P4: return 4;
    case P1: return 1;
    case P2: return 2;
    default: return 0;
    }
}

int32_t BytesPerPixelOfFormat(int32_t format)
{
    switch (format) {
    case P8:
    case A8: return 1;
    case A1R5G5B5:
    case X1R5G5B5:
    case R5G6B5:
    case A4R4G4B4: return 2;
    case R8G8B8: return 3;
    case X8R8G8B8:
    case A8R8G8B8: return 4;
    default: return 0;
    }
}

// Entries are three bytes in red, green, blue order. An index past the palette's count yields
// opaque black rather than reading beyond the entries.
uint32_t PaletteEntryARGB(const Palette* palette, uint32_t index)
{
    if (index >= palette->GetCount())
        return 0xFF000000;
    const uint8_t* entry = palette->GetData() + static_cast<size_t>(index) * 3;
    return 0xFF000000u | static_cast<uint32_t>(entry[0]) << 16 | static_cast<uint32_t>(entry[1]) << 8 | entry[2];
}

// Scales a 5-bit channel to 8 bits so that 31 becomes 255 and 16 becomes 131; Widen6 and Widen4 do
// the same for 6 and 4 bits.
uint32_t Widen5(uint32_t v)
{
    return v * 255 / 31;
}
uint32_t Widen6(uint32_t v)
{
    return v * 255 / 63;
}
uint32_t Widen4(uint32_t v)
{
    return v * 255 / 15;
}

}  // namespace

ImageData::ImageData()
    : data(nullptr),
      width(0),
      height(0),
      pitch(0),
      rowSize(0),
      colorKey(0),
      format(PF_NONE),
      palette(nullptr),
      ownsData(0),
      colorKeyEnabled(0),
      memoryLeft(0),
      memoryTop(0),
      memoryLead(0)
{
}

// Copies are always tightly packed (pitch 0 becomes the row size), and rows are copied through
// CopyRowTo so that a view's missing leading part arrives as zeros.
ImageData::ImageData(const ImageData& other) : ImageData()
{
    CreateData(other.width, other.height, other.format, 0);
    if (other.palette)
        SetPalette(other.palette);
    colorKeyEnabled = other.colorKeyEnabled;
    colorKey = other.colorKey;
    if (data && other.data) {
        for (int32_t y = 0; y < height; ++y)
            other.CopyRowTo(y, data + static_cast<size_t>(y) * pitch, static_cast<size_t>(rowSize));
    }
}

// The palette contents are copied only into an existing palette, and only up to the smaller of the
// two entry counts.
ImageData& ImageData::operator=(const ImageData& other)
{
    if (this == &other)
        return *this;
    CreateData(other.width, other.height, other.format, 0);
    if (palette && other.palette && palette->GetData() && other.palette->GetData()) {
        uint32_t shared = palette->GetCount() < other.palette->GetCount() ? palette->GetCount()
                                                                          : other.palette->GetCount();
        std::memcpy(palette->GetData(), other.palette->GetData(), static_cast<size_t>(shared) * 3);
    }
    colorKey = other.colorKey;
    colorKeyEnabled = other.colorKeyEnabled;
    if (data && other.data && other.format == format && other.width == width) {
        for (int32_t y = 0; y < height; ++y)
            other.CopyRowTo(y, data + static_cast<size_t>(y) * pitch, static_cast<size_t>(rowSize));
    }
    return *this;
}

ImageData::~ImageData()
{
    ReleasePixels();
    ReleasePalette();
}

// Only owned buffers are freed; a buffer given through SetData stays the caller's. The view
// offsets are reset together with the pointer.
void ImageData::ReleasePixels()
{
    if (ownsData)
        delete[] data;
    data = nullptr;
    ownsData = 0;
    memoryLeft = memoryTop = 0;
    memoryLead = 0;
}

// memoryLead is the byte offset of (left, top): for left 2, top 3, pitch 100 and 2 bytes per pixel
// it is 300 + 4 = 304.
void ImageData::SetMemoryStart(int32_t left, int32_t top)
{
    memoryLeft = left;
    memoryTop = top;
    memoryLead = static_cast<ptrdiff_t>(top) * pitch + static_cast<ptrdiff_t>(left) * GetBytesPerPixel();
}

void ImageData::ReleasePalette()
{
    delete palette;
    palette = nullptr;
}

// The old ownership flag is saved before ReleasePixels clears it, so the palette is freed only
// when the old pixels were owned.
bool ImageData::CreateData(int32_t newWidth, int32_t newHeight, int32_t newFormat, int32_t newPitch)
{
    bool owned = ownsData != 0;
    ReleasePixels();
    if (owned)
        ReleasePalette();

    format = static_cast<ePixelFormat>(newFormat);
    width = newWidth;
    height = newHeight;
    // A negative width is marked -1, so the failure check below catches it.
    int64_t row = newWidth < 0 ? -1 : RowSizeFor(newFormat, newWidth);
    rowSize = row >= 0 && row <= kMaxBufferBytes ? static_cast<int32_t>(row) : 0;
    // A pitch below the row size would let the last row run past the block.
    pitch = newPitch > rowSize ? newPitch : rowSize;
    ownsData = 1;

    // Width 10 in R8G8B8 with pitch 0 gives a row and pitch of 30, and with height 5 a block of
    // 150 bytes. On failure the new size stays set with data null.
    int64_t bytes = static_cast<int64_t>(pitch) * newHeight;
    if (row < 0 || row > kMaxBufferBytes || newHeight < 0 || bytes > kMaxBufferBytes) {
        Log("ImageData::CreateData new failed to alloc %d bytes",
            bytes > kMaxBufferBytes || bytes < 0 ? -1 : static_cast<int>(bytes));
        return false;
    }
    if (bytes > 0) {
        data = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
        if (!data) {
            Log("ImageData::CreateData new failed to alloc %d bytes", static_cast<int>(bytes));
            return false;
        }
    }

    // Indexed formats always get a fresh palette sized for their depth, replacing any palette
    // still held.
    uint32_t entries = 0;
    switch (format) {
    case P8: entries = 256; break;
    case P4: entries = 16; break;
    case P2: entries = 4; break;
    case P1: entries = 2; break;
    default: break;
    }
    if (entries) {
        ReleasePalette();
        palette = new Palette();
        palette->Create(entries);
    }
    return true;
}

// The buffer is only borrowed, because ReleasePixels leaves ownsData 0. A pitch of 0 means rows
// are tightly packed.
void ImageData::SetData(int32_t newWidth, int32_t newHeight, int32_t newPitch, int32_t newFormat, uint8_t* pixels)
{
    ReleasePixels();
    format = static_cast<ePixelFormat>(newFormat);
    width = newWidth;
    height = newHeight;
    int64_t row = newWidth < 0 ? 0 : RowSizeFor(newFormat, newWidth);
    rowSize = row <= kMaxBufferBytes ? static_cast<int32_t>(row) : 0;
    pitch = newPitch ? newPitch : rowSize;
    data = pixels;
}

int32_t ImageData::GetDepth() const
{
    return DepthOfFormat(format);
}

int32_t ImageData::GetBytesPerPixel() const
{
    return BytesPerPixelOfFormat(format);
}

// Rows above memoryTop, rows past the height and any view with memoryLeft > 0 return the buffer's
// first byte instead of a row.
uint8_t* ImageData::GetRow(int32_t y) const
{
    if (y < memoryTop || y >= height || memoryLeft > 0)
        return data;
    return RowByte(y, 0);
}

// Below 8 bits this is the byte holding the pixel, e.g. P4 at x = 5 gives 5 * 4 / 8 = byte 2.
// Coordinates outside the memory return the first byte.
uint8_t* ImageData::GetPixelAddress(int32_t x, int32_t y) const
{
    if (x < memoryLeft || x >= width || y < memoryTop || y >= height)
        return data;
    int32_t depth = GetDepth();
    ptrdiff_t offset = depth > 7 ? static_cast<ptrdiff_t>(x) * GetBytesPerPixel()
                                 : static_cast<ptrdiff_t>(x) * depth / 8;
    return RowByte(y, offset);
}

// Leading bytes with no memory behind them are zero-filled: the whole row outside memory,
// otherwise memoryLeft pixels. With memoryLeft 3, 4 bytes per pixel and 40 bytes, 12 bytes are
// zeroed and 28 are copied starting 12 bytes into the row.
void ImageData::CopyRowTo(int32_t y, uint8_t* to, size_t bytes) const
{
    size_t missing = y < memoryTop || y >= height ? bytes : static_cast<size_t>(memoryLeft) * GetBytesPerPixel();
    if (missing > bytes)
        missing = bytes;
    if (missing)
        std::memset(to, 0, missing);
    if (missing < bytes)
        std::memcpy(to + missing, RowByte(y, static_cast<ptrdiff_t>(missing)), bytes - missing);
}

// When HasWholeMemory reports the buffer complete, the row is returned directly; otherwise it is
// assembled in the caller's scratch vector, and the pointer is valid only until that vector
// changes.
const uint8_t* ImageData::ReadableRow(int32_t y, size_t bytes, std::vector<uint8_t>& scratch) const
{
    if (HasWholeMemory())
        return GetRow(y);
    scratch.resize(bytes);
    CopyRowTo(y, scratch.data(), bytes);
    return scratch.data();
}

uint32_t ImageData::GetPixel(int32_t x, int32_t y) const
{
    // Pixels of a view past its page's edge read 0 (pixels outside the buffer read the first one).
    const bool beforeMemory = x >= 0 && y >= 0 && (x < memoryLeft || y < memoryTop);
    // Negative coordinates are not treated as before memory, so GetPixelAddress returns the first
    // byte for them.
    const uint8_t* p = beforeMemory ? nullptr : GetPixelAddress(x, y);
    switch (format) {
    case P8:
    case A8: return p ? p[0] : 0;
    case A1R5G5B5:
    case X1R5G5B5:
    case R5G6B5:
    case A4R4G4B4: return p ? static_cast<uint32_t>(p[0] | p[1] << 8) : 0;
    case R8G8B8: return p ? static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) : 0;
    case X8R8G8B8:
    case A8R8G8B8:
        return p ? static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                       static_cast<uint32_t>(p[3]) << 24
                 : 0;
    default: Log("ImageData::GetPixel unsupported format %d\n", static_cast<int>(format)); return 0;
    }
}

tColor ImageData::GetPixelARGB(int32_t x, int32_t y) const
{
    switch (format) {
    case P8:
    case A8: {
        uint32_t index = GetPixel(x, y);
        // Without a palette the raw index comes back as the colour value.
        return palette ? PaletteEntryARGB(palette, index) : index;
    }
    case A1R5G5B5: {
        // The single alpha bit becomes fully opaque or fully clear.
        uint32_t v = GetPixel(x, y);
        return ((v >> 15) & 1) * 0xFF000000u | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 |
               Widen5(v & 31);
    }
    case X1R5G5B5: {
        uint32_t v = GetPixel(x, y);
        return 0xFF000000u | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
    }
    case R5G6B5: {
        uint32_t v = GetPixel(x, y);
        return 0xFF000000u | Widen5((v >> 11) & 31) << 16 | Widen6((v >> 5) & 63) << 8 | Widen5(v & 31);
    }
    case R8G8B8: return 0xFF000000u | GetPixel(x, y);
    case X8R8G8B8: return 0xFF000000u | GetPixel(x, y);
    case A8R8G8B8: return GetPixel(x, y);
    case A4R4G4B4: {
        uint32_t v = GetPixel(x, y);
        // Alpha is widened like the colour channels: 15 gives 0xFF and 8 gives 136.
        return Widen4((v >> 12) & 15) << 24 | Widen4((v >> 8) & 15) << 16 | Widen4((v >> 4) & 15) << 8 | Widen4(v & 15);
    }
    default: Log("ImageData::GetPixel unsupported format %d\n", static_cast<int>(format)); return 0;
    }
}

void ImageData::SetPalette(const Palette* source)
{
    // The copy is made before the old palette is released, so passing this object's own palette
    // still works.
    Palette* copy = source ? new Palette(*source) : nullptr;
    ReleasePalette();
    palette = copy;
}

// 16 maps to R5G6B5 and 32 to X8R8G8B8, so formats with alpha are never chosen from a depth.
ePixelFormat ImageData::FormatFromDepth(int32_t depth)
{
    switch (depth) {
    case 1: return P1;
    case 2: return P2;
    case 4: return P4;
    case 8: return P8;
    case 15: return X1R5G5B5;
    case 16: return R5G6B5;
    case 24: return R8G8B8;
    case 32: return X8R8G8B8;
    default: return PF_NONE;
    }
}

int32_t ImageData::BitsOfFormat(int32_t format)
{
    return format == X1R5G5B5 ? 16 : DepthOfFormat(format);
}

bool ImageData::FormatHasAlpha(ePixelFormat format)
{
    return format == A1R5G5B5 || format == A8R8G8B8 || format == A8 || format == A4R4G4B4;
}

// P4 and P1 round up to whole bytes (5 pixels give 3 and 1 byte), while P2 rows are reported as 0
// bytes.
int64_t ImageData::RowSizeFor(int32_t format, int64_t w)
{
    switch (format) {
    case P4: return (w + 1) / 2;
    case P1: return (w + 7) / 8;
    case P2: return 0;
    default: return w * BytesPerPixelOfFormat(format);
    }
}

}  // namespace QV::Graphic
