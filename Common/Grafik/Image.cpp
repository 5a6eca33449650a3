// Image: creation, copies, pixel access, transparent colours, run lists and sub-images.
#include "Grafik/Image.h"

#include "Grafik/ImageFileReading.h"
#include "Grafik/Palette.h"
#include "core/Log.h"

#include <cstdlib>
#include <cstring>
#include <new>

using QV::Graphic::ImageData;

// An empty image: no pixels, no run list, size and depth 0.
Image::Image() : depth(0), runList(nullptr), pixels(nullptr), width(0), height(0), runListSize(0), transparent(0)
{
}

Image::Image(uint16_t w, uint16_t h, uint8_t d, uint32_t t) : Image()
{
    // Create's result is dropped; on failure the image is left empty.
    Create(w, h, d, t);
}

// Delegates to the default constructor first, so operator= starts from an empty image.
Image::Image(const Image& other) : Image()
{
    *this = other;
}

// Takes only the listed formats, with a positive size up to 65535 each way and pixel memory;
// anything else leaves the image empty.
Image::Image(const ImageData& data) : Image()
{
    int32_t format = data.GetFormat();
    switch (format) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12: break;
    default:
        // Format 13 has no pixel memory to copy from.
        Log("Cannot create image from ImageData Format %d\n", static_cast<int>(format));
        return;
    }
    if (data.GetWidth() <= 0 || data.GetHeight() <= 0 || data.GetWidth() > 0xFFFF || data.GetHeight() > 0xFFFF ||
        !data.GetData())
        return;
    // Format 3 is kept as depth 15; every other accepted format takes the bit count ImageData
    // gives for it.
    uint8_t d = static_cast<uint8_t>(format == 3 ? 15 : ImageData::BitsOfFormat(format));
    if (!Create(static_cast<uint16_t>(data.GetWidth()), static_cast<uint16_t>(data.GetHeight()), d, 0))
        return;
    // Row by row: the buffer's rows may be padded.
    uint32_t row = GetRowSize();
    uint32_t theirs = static_cast<uint32_t>(data.GetRowSize());
    for (uint16_t y = 0; y < height; ++y)
        data.CopyRowTo(y, pixels + static_cast<size_t>(y) * row, row < theirs ? row : theirs);
}

Image& Image::operator=(const Image& other)
{
    if (this == &other)
        return *this;
    // Create drops this image's pixels and run list first and copies size, depth and transparent
    // colour; the self check above keeps it from emptying the source.
    Create(other.width, other.height, other.depth, other.transparent);
    if (other.pixels) {
        if (pixels)
            std::memcpy(pixels, other.pixels, GetImageSize());
    } else {
        Log("Fehler: Image::Image( const Image& image ): image.GetData()==NULL!");
    }
    // The run list gets its own calloc'd copy, so each image frees only its own; if that
    // allocation fails the copy simply has none.
    if (other.runList && other.runListSize) {
        runList = static_cast<uint8_t*>(std::calloc(other.runListSize, 1));
        if (runList) {
            std::memcpy(runList, other.runList, other.runListSize);
            runListSize = other.runListSize;
        }
    }
    return *this;
}

Image::~Image()
{
    Reset();
}

bool Image::Create(uint16_t w, uint16_t h, uint8_t d, uint32_t t)
{
    // Reset comes first, so the old pixels and run list go even when the new size is refused;
    // Reset leaves the transparent colour, which keeps t.
    Reset();
    width = w;
    height = h;
    depth = d;
    transparent = t;
    const uint64_t bytes = GetImageSize();
    if (bytes > static_cast<uint64_t>(kMaxImagePixelBytes)) {
        Log("Fehler: Image.Create %u x %u at depth %u needs %llu bytes, more than 256 MiB.", static_cast<unsigned>(w),
            static_cast<unsigned>(h), static_cast<unsigned>(d), static_cast<unsigned long long>(bytes));
        Reset();
        return false;
    }
    // A width or height of 0 gives 0 bytes: no memory, yet the result is true.
    if (bytes) {
        // Value-initialised, so a new image is all 0; nothrow turns a failed allocation into a
        // false return rather than an exception.
        pixels = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
        if (!pixels) {
            Reset();
            return false;
        }
    }
    return true;
}

void Image::ReleaseRunList()
{
    // free matches the calloc that makes the run lists in Compress and operator=.
    std::free(runList);
    runList = nullptr;
    runListSize = 0;
}

void Image::Reset()
{
    // Frees pixels and run list and zeroes size and depth; the transparent colour stays.
    delete[] pixels;
    pixels = nullptr;
    ReleaseRunList();
    depth = 0;
    width = height = 0;
}

uint32_t Image::RowSizeFor(uint16_t w, uint8_t d)
{
    // Rows carry no padding. Depth 15 takes 2 bytes a pixel; below 8 the bits round up to whole
    // bytes: width 10 is 5 bytes at 4 bits, 2 bytes at 1 bit and 30 bytes at 24 bits.
    if (d == 15)
        return 2u * w;
    if (d < 8)
        return (static_cast<uint32_t>(w) * d + 7) / 8;
    return static_cast<uint32_t>(d) * w / 8;
}

uint32_t Image::BytesPerPixel(uint8_t d)
{
    // 0 for depths below 8 and unknown ones; callers read 0 as no byte-wise pixel access.
    switch (d) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
    }
}

uint32_t Image::GetFaktor() const
{
    const uint32_t bytes = BytesPerPixel(depth);
    if (!bytes)
        Log("Fehler: Image.GetFaktor Unsupported Format %u.", static_cast<unsigned>(depth));
    return bytes;
}

uint32_t Image::GetPixel(int32_t x, int32_t y) const
{
    // Negative positions are outside too.
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows lie GetRowSize apart with no padding; 16- and 24-bit values are read low byte first,
    // 32-bit ones in native order.
    const uint8_t* p = pixels + static_cast<size_t>(y) * GetRowSize();
    switch (depth) {
    case 8: return p[x];
    case 15:
    case 16: return static_cast<uint32_t>(p[2 * x] | p[2 * x + 1] << 8);
    case 24: return p[3 * x] | static_cast<uint32_t>(p[3 * x + 1]) << 8 | static_cast<uint32_t>(p[3 * x + 2]) << 16;
    case 32: {
        uint32_t v;
        std::memcpy(&v, p + 4 * x, 4);
        return v;
    }
    // Depths below 8 land here too, logged, giving 0.
    default: Log("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(depth)); return 0;
    }
}

void Image::SetPixel(int32_t x, int32_t y, uint32_t value)
{
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height)
        return;
    // The write mirrors GetPixel's byte order, so a value set is read back with the bits its depth
    // stores.
    uint8_t* p = pixels + static_cast<size_t>(y) * GetRowSize();
    switch (depth) {
    case 8: p[x] = static_cast<uint8_t>(value); break;
    case 15:
    case 16:
        p[2 * x] = static_cast<uint8_t>(value);
        p[2 * x + 1] = static_cast<uint8_t>(value >> 8);
        break;
    case 24:
        p[3 * x] = static_cast<uint8_t>(value);
        p[3 * x + 1] = static_cast<uint8_t>(value >> 8);
        p[3 * x + 2] = static_cast<uint8_t>(value >> 16);
        break;
    case 32: std::memcpy(p + 4 * x, &value, 4); break;
    default: Log("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(depth)); break;
    }
}

void Image::SetTransparentColor(tColor c)
{
    // c is 0xRRGGBB; indexed, 24- and 32-bit images store it as given, while 15 and 16 bits pack
    // it to the pixel layout: 0xFF8040 at 16 bits is 0xFC08. Another depth keeps the old value.
    switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 24:
    case 32: transparent = c; break;
    case 15: transparent = (c & 0xF80000) >> 9 | (c & 0xF800) >> 6 | ((c >> 3) & 0x1F); break;
    case 16: transparent = (c & 0xF80000) >> 8 | (c & 0xFC00) >> 5 | ((c >> 3) & 0x1F); break;
    default: break;
    }
}

tColor Image::GetTransparentColor(const Palette* palette) const
{
    uint32_t t = transparent;
    switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
        // Indexed images give the palette colour at the index as 0xRRGGBB.
        if (!palette)
            return t;
        // The index comes from files: one past the palette is given raw, as without a palette.
        if (t >= palette->GetCount())
            return t;
        return static_cast<tColor>(palette->GetRed(t)) << 16 | static_cast<tColor>(palette->GetGreen(t)) << 8 |
               palette->GetBlue(t);
    // 5- and 6-bit fields scale to 0..255 with truncation: 31 gives 255, 16 gives 131.
    case 15: return (((t >> 10) & 31) * 255 / 31) << 16 | (((t >> 5) & 31) * 255 / 31) << 8 | (t & 31) * 255 / 31;
    case 16: return (((t >> 11) & 31) * 255 / 31) << 16 | (((t >> 5) & 63) * 255 / 63) << 8 | (t & 31) * 255 / 31;
    default: return t;
    }
}

namespace {

// Emits a run of n pixels into out (when given) and returns the bytes it takes.
uint32_t EmitRun(uint8_t* out, uint32_t n, bool transparentRun, uint32_t rowWidth)
{
    // Bit 7 marks a transparent run, the low 7 bits its length.
    uint8_t flag = transparentRun ? 0x80 : 0x00;
    // A run covering the whole row is the flag alone with length 0; otherwise long runs split into
    // bytes of at most 127: 300 pixels of a wider row take 127, 127 and 46.
    if (n == rowWidth) {
        if (out)
            out[0] = flag;
        return 1;
    }
    uint32_t bytes = 0;
    while (n > 127) {
        if (out)
            out[bytes] = static_cast<uint8_t>(flag | 127);
        ++bytes;
        n -= 127;
    }
    if (out)
        out[bytes] = static_cast<uint8_t>(flag | n);
    return bytes + 1;
}

// One row's runs, a pixel being transparent when its stored value equals the key as a whole
// 32-bit value (as GetPixel gives it); the run bytes go to out when given, and their count is
// returned.
template <uint32_t Bytes>
uint32_t RowRunsOf(const uint8_t* row, uint32_t width, uint32_t key, uint8_t* out)
{
    uint32_t written = 0;
    bool state = false;
    uint32_t run = 0;
    for (uint32_t x = 0; x < width; ++x, row += Bytes) {
        uint32_t v = row[0];
        if (Bytes > 1)
            v |= static_cast<uint32_t>(row[1]) << 8;
        if (Bytes > 2)
            v |= static_cast<uint32_t>(row[2]) << 16;
        if (Bytes > 3)
            v |= static_cast<uint32_t>(row[3]) << 24;
        const bool t = v == key;
        // A run is emitted when the state flips; the first pixel only sets it. Five pixels T T O O
        // O give 0x82 and 0x03; five transparent ones in a row of five give 0x80.
        if (x > 0 && t != state) {
            written += EmitRun(out ? out + written : nullptr, run, state, width);
            run = 0;
        }
        state = t;
        ++run;
    }
    if (run)
        written += EmitRun(out ? out + written : nullptr, run, state, width);
    return written;
}

uint32_t RowRuns(const uint8_t* row, uint32_t bytes, uint32_t width, uint32_t key, uint8_t* out)
{
    // Sizes other than 1 to 3 bytes read 4.
    switch (bytes) {
    case 1: return RowRunsOf<1>(row, width, key, out);
    case 2: return RowRunsOf<2>(row, width, key, out);
    case 3: return RowRunsOf<3>(row, width, key, out);
    default: return RowRunsOf<4>(row, width, key, out);
    }
}

}  // namespace

// With write false it only counts; with write true it counts first, allocates exactly that, then
// fills and keeps the list. Each row is a 2-byte little-endian count of its run bytes, then the
// runs; the total is returned.
uint32_t Image::Compress(bool write)
{
    uint8_t* out = nullptr;
    if (write) {
        ReleaseRunList();
        uint32_t size = Compress(false);
        // At least one byte, so an image with no rows still gets a list; a failed allocation
        // returns 0 after the old list is already gone.
        out = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
        if (!out) {
            Log("Fehler: Image.Compress Could'nt allocate memory for List.");
            return 0;
        }
    }
    // Where GetPixel reads nothing (no pixels, or a depth it does not know) every pixel is 0,
    // so each row is one run: worked out per row rather than walked pixel by pixel.
    const uint32_t bytes = BytesPerPixel(depth);
    if (pixels && !bytes && width && height)
        Log("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(depth));
    const uint32_t rowSize = GetRowSize();
    uint32_t total = 0;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* count = out ? out + total : nullptr;
        total += 2;
        uint32_t runBytes;
        if (pixels && bytes) {
            const uint8_t* row = pixels + static_cast<size_t>(y) * rowSize;
            runBytes = RowRuns(row, bytes, width, transparent, out ? out + total : nullptr);
        } else {
            // Every pixel reads as 0, so the row is one run, transparent only when the key is 0; a
            // width of 0 leaves the row as its count alone.
            runBytes = width ? EmitRun(out ? out + total : nullptr, width, transparent == 0, width) : 0;
        }
        total += runBytes;
        if (count) {
            // A row takes at most one run byte a pixel, and Create takes 16-bit widths, so the
            // count fits its 16 bits.
            count[0] = static_cast<uint8_t>(runBytes);
            count[1] = static_cast<uint8_t>(runBytes >> 8);
        }
    }
    if (write) {
        runList = out;
        runListSize = total;
    }
    return total;
}

namespace {

// Copies count bits, most significant first, from bit srcBit of src to bit dstBit of dst; the
// other bits of dst stay. Works a destination byte at a time, so unaligned rows shift through.
void CopyBits(uint8_t* dst, uint64_t dstBit, const uint8_t* src, uint64_t srcBit, uint64_t count)
{
    while (count) {
        const uint32_t d = dstBit & 7, s = srcBit & 7;
        // n is what is left of the destination byte, or count when that is less.
        const uint32_t n = static_cast<uint32_t>(count < 8 - d ? count : 8 - d);
        // The n source bits as the low bits; the next byte only when they reach into it.
        const uint32_t pair = static_cast<uint32_t>(src[srcBit >> 3]) << 8 | (s + n > 8 ? src[(srcBit >> 3) + 1] : 0);
        // Example: s 6, n 4 takes the last 2 bits of the source byte and the first 2 of the next;
        // shift then places them at bit d of the destination.
        const uint32_t bits = (pair >> (16 - s - n)) & ((1u << n) - 1);
        const uint32_t shift = 8 - d - n;
        const uint8_t mask = static_cast<uint8_t>(((1u << n) - 1) << shift);
        dst[dstBit >> 3] = static_cast<uint8_t>((dst[dstBit >> 3] & ~mask) | (bits << shift));
        dstBit += n;
        srcBit += n;
        count -= n;
    }
}

}  // namespace

// Returns null without pixels, for a start right of or below the image, or for a size of 0,
// negative or over 65535. The rectangle may reach past any edge; parts off the source stay 0. The
// caller owns the result, whose transparent colour is 0 and which has no run list.
Image* Image::GetSubImage(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    if (!pixels || x >= width || y >= height || w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF)
        return nullptr;
    Image* sub = new Image(static_cast<uint16_t>(w), static_cast<uint16_t>(h), depth, 0);
    // A failed allocation still returns the empty sub-image.
    if (!sub->pixels)
        return sub;
    // The part of the rectangle that lies on the source.
    const int64_t left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    // On a 10-wide source, x -2 and w 5 give left 0 and right 3, so source columns 0..2 land in
    // sub columns 2..4; a rectangle wholly left of the source gives left >= right.
    const int64_t right = static_cast<int64_t>(x) + w < width ? static_cast<int64_t>(x) + w : width;
    const int64_t bottom = static_cast<int64_t>(y) + h < height ? static_cast<int64_t>(y) + h : height;
    if (left >= right)
        return sub;
    // Bytes per pixel for the memcpy path; depths below 8 copy bits instead.
    const uint32_t bytes = depth == 15 ? 2 : depth / 8;
    for (int64_t row = top; row < bottom; ++row) {
        uint8_t* to = sub->pixels + static_cast<size_t>(row - y) * sub->GetRowSize();
        const uint8_t* from = pixels + static_cast<size_t>(row) * GetRowSize();
        if (depth < 8)
            CopyBits(to, static_cast<uint64_t>(left - x) * depth, from, static_cast<uint64_t>(left) * depth,
                     static_cast<uint64_t>(right - left) * depth);
        else
            std::memcpy(to + (left - x) * bytes, from + left * bytes, static_cast<size_t>(right - left) * bytes);
    }
    return sub;
}

ImageData* Image::ToImageData() const
{
    // Depths map to ImageData formats; other depths give null, and the caller owns the result.
    int32_t format;
    switch (depth) {
    case 1: format = 12; break;
    case 2: format = 13; break;
    case 4: format = 11; break;
    case 8: format = 1; break;
    case 15: format = 3; break;
    case 16: format = 4; break;
    case 24: format = 5; break;
    case 32: format = 6; break;
    default: return nullptr;
    }
    ImageData* data = new ImageData();
    if (!data->CreateData(width, height, format, 0)) {
        delete data;
        return nullptr;
    }
    uint32_t row = GetRowSize();
    // Pixels are copied only when the row sizes agree; otherwise the buffer stays as CreateData
    // made it.
    if (pixels && data->GetData() && static_cast<uint32_t>(data->GetRowSize()) == row)
        for (uint16_t y = 0; y < height; ++y)
            std::memcpy(data->GetRow(y), pixels + static_cast<size_t>(y) * row, row);
    return data;
}
