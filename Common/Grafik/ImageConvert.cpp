// Image::Convert: changing a sprite image's depth in place.
#include "Grafik/Image.h"

#include "Grafik/ImageFileReading.h"
#include "Grafik/Palette.h"
#include "core/Log.h"

#include <cstring>
#include <new>

namespace {

// Keeps the top five bits of each 8-bit channel as red in bits 10-14, green in 5-9 and blue in
// 0-4; white (255, 255, 255) gives 0x7FFF and (255, 128, 0) gives 0x7C00 | 0x200 = 0x7E00.
uint32_t Pack555(uint32_t r, uint32_t g, uint32_t b)
{
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}

// Green keeps six bits here, so white packs to 31 << 11 | 63 << 5 | 31 = 0xFFFF.
uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b)
{
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}

// Any target other than 15 or 16 gets 0x00RRGGBB, which WriteValue stores low byte first.
uint32_t PackTo(uint8_t to, uint32_t r, uint32_t g, uint32_t b)
{
    switch (to) {
    case 15: return Pack555(r, g, b);
    case 16: return Pack565(r, g, b);
    default: return r << 16 | g << 8 | b;  // 24 and 32: bytes blue, green, red (and 0)
    }
}

// An index's palette entry at depth `to`.
uint32_t ConvertIndex(uint8_t to, uint32_t v, const Palette* palette)
{
    // Only the low byte of the value picks the entry, so a transparent value above 255 still maps
    // to an entry.
    return PackTo(to, palette->GetRed(v & 0xFF), palette->GetGreen(v & 0xFF), palette->GetBlue(v & 0xFF));
}

// The allowed pairs are not symmetric: 15 goes to 32 but 16 does not, and 8 is only ever a source.
bool Supported(uint8_t from, uint8_t to)
{
    switch (from) {
    case 8: return to == 15 || to == 16 || to == 24 || to == 32;
    case 15: return to == 16 || to == 24 || to == 32;
    case 16: return to == 15 || to == 24;
    case 24: return to == 15 || to == 16 || to == 32;
    case 32: return to == 15 || to == 16 || to == 24;
    default: return false;
    }
}

bool KnownDepth(uint8_t d)
{
    return d == 8 || d == 15 || d == 16 || d == 24 || d == 32;
}

// The pixel routines below are fixed per pair at compile time, so that each pixel costs a few
// shifts even where nothing is inlined (as in the sanitizer builds).
template <uint8_t D>
constexpr uint32_t kBytes = D == 8               ? 1
                            : D == 15 || D == 16 ? 2
                            : D == 24            ? 3
                                                 : 4;

// Reads a stored value low byte first, the same order WriteValue uses, for 2, 3 and 4-byte depths.
template <uint8_t D>
uint32_t ReadValue(const uint8_t* p)
{
    if constexpr (kBytes<D> == 2)
        return p[0] | static_cast<uint32_t>(p[1]) << 8;
    else if constexpr (kBytes<D> == 3)
        return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    else
        return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
}

// The first two bytes are always written; the third only for 3 and 4-byte depths and the fourth
// only for 4-byte ones, so a 24-bit pixel never touches the next pixel's first byte.
template <uint8_t D>
void WriteValue(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    if constexpr (kBytes < D >> 2)
        p[2] = static_cast<uint8_t>(v >> 16);
    if constexpr (kBytes < D >> 3)
        p[3] = static_cast<uint8_t>(v >> 24);
}

// One stored value of a 15, 16, 24 or 32-bit depth as a stored value of another, for the
// supported pairs.
template <uint8_t From, uint8_t To>
uint32_t ConvertValue(uint32_t v)
{
    // 15 to 16 stretches green from 5 to 6 bits with rounding, e.g. g = 16 gives (1008 + 15) / 31
    // = 33 and g = 31 gives 63. Widening to 8 bits maps 31 to exactly 255.
    if constexpr (From == 15) {
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        if constexpr (To == 16)
            return r << 11 | ((g * 63 + 15) / 31) << 5 | b;
        else
            return (r * 255 / 31) << 16 | (g * 255 / 31) << 8 | b * 255 / 31;
    } else if constexpr (From == 16) {
        // Red shifts from bits 11-15 down to 10-14 and green loses its lowest bit (bits 6-10 to
        // 5-9). To 24 bits the top bits move up unscaled, so 0xFFFF becomes 0xF8FCF8 rather than
        // white.
        if constexpr (To == 15)
            return ((v & 0xF800) >> 1) + ((v & 0x7C0) >> 1) + (v & 0x1F);
        else
            return ((v >> 8) & 0xF8) << 16 | ((v & 0x7E0) >> 3) << 8 | (v & 0x1F) << 3;
    } else {  // 24 and 32: the first three bytes
        if constexpr (To == 15 || To == 16)
            return PackTo(To, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
        else
            return v & 0xFFFFFF;
    }
}

// inRow and outRow are the unpadded row byte counts of the old and new depth, which are Image's
// row sizes.
struct Rows {
    const uint8_t* in;
    uint8_t* out;
    uint32_t width, height, inRow, outRow;
};

// Each row starts at its own offset computed in size_t, so large images do not overflow a 32-bit
// product.
template <uint8_t From, uint8_t To>
void ConvertRows(const Rows& r)
{
    for (uint32_t y = 0; y < r.height; ++y) {
        const uint8_t* in = r.in + static_cast<size_t>(y) * r.inRow;
        uint8_t* out = r.out + static_cast<size_t>(y) * r.outRow;
        const uint8_t* end = in + static_cast<size_t>(r.width) * kBytes<From>;
        for (; in != end; in += kBytes<From>, out += kBytes<To>)
            WriteValue<To>(out, ConvertValue<From, To>(ReadValue<From>(in)));
    }
}

// Indices through a table of the 256 converted palette entries.
template <uint8_t To>
void ConvertIndexedRows(const Rows& r, const uint32_t* table)
{
    // Every source byte is one palette index, so a row holds width bytes and each lookup is a
    // single table read.
    for (uint32_t y = 0; y < r.height; ++y) {
        const uint8_t* in = r.in + static_cast<size_t>(y) * r.inRow;
        uint8_t* out = r.out + static_cast<size_t>(y) * r.outRow;
        const uint8_t* end = in + r.width;
        for (; in != end; ++in, out += kBytes<To>)
            WriteValue<To>(out, table[*in]);
    }
}

// The routines of one pair of 15, 16, 24 or 32-bit depths.
struct Pair {
    // rows converts the whole pixel block; value converts a single stored value, used for the
    // transparent colour so that it changes exactly as the pixels do.
    void (*rows)(const Rows&);
    uint32_t (*value)(uint32_t);
};

// Each instantiation binds the two template routines of one From/To pair into a Pair.
template <uint8_t From, uint8_t To>
Pair PairOf()
{
    return {ConvertRows<From, To>, ConvertValue<From, To>};
}

// Any target outside 15, 16 and 24 is treated as 32; this only stays correct because Convert has
// already checked the pair with Supported.
template <uint8_t From>
Pair PairFrom(uint8_t to)
{
    switch (to) {
    case 15: return PairOf<From, 15>();
    case 16: return PairOf<From, 16>();
    case 24: return PairOf<From, 24>();
    default: return PairOf<From, 32>();
    }
}

// Any source depth outside 15, 16 and 24 falls to 32, again relying on the checks done earlier in
// Convert.
Pair TrueColourPair(uint8_t from, uint8_t to)
{
    switch (from) {
    case 15: return PairFrom<15>(to);
    case 16: return PairFrom<16>(to);
    case 24: return PairFrom<24>(to);
    default: return PairFrom<32>(to);
    }
}

// All 256 palette entries are converted once up front, so a 640 x 480 image costs 256 palette
// lookups instead of 307200.
void ConvertIndexed(uint8_t to, const Rows& r, const Palette* palette)
{
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = ConvertIndex(to, i, palette);
    switch (to) {
    case 15: ConvertIndexedRows<15>(r, table); break;
    case 16: ConvertIndexedRows<16>(r, table); break;
    case 24: ConvertIndexedRows<24>(r, table); break;
    default: ConvertIndexedRows<32>(r, table); break;
    }
}

}  // namespace

// Returns false with the image untouched on every failure path; only the final block changes
// pixels, depth and transparent colour.
bool Image::Convert(uint8_t newDepth, const Palette* palette)
{
    if (newDepth == depth)
        return false;
    // Unknown source depths such as 1, 2 or 4 bits stop here, before the pair check.
    if (!KnownDepth(depth) || (depth == 15 && !KnownDepth(newDepth))) {
        Log("Fehler: Image.Convert Unsupported Format %lu.", static_cast<unsigned long>(depth));
        return false;
    }
    if (!Supported(depth, newDepth)) {
        Log("Fehler: Image.Convert Baustelle (%d to %d).", depth, newDepth);
        if (depth == 16)
            Log("Fehler: Image.Convert Baustelle (%d to %d).", depth, newDepth);
        return false;
    }
    // The palette is dereferenced for every 8-bit conversion, so a null one has to be refused
    // here.
    if (depth == 8 && !palette) {
        Log("Fehler: Image.Convert No Palette (%d to %d).", depth, newDepth);
        return false;
    }

    // The new pixels are built beside the old ones; the run list stays as it is.
    Image converted;
    // The scratch image exists only to compute the new size with the image's own row rules, e.g.
    // 640 x 480 at 24 bits is 1920 x 480 = 921600 bytes.
    converted.depth = newDepth;
    converted.width = width;
    converted.height = height;
    const uint64_t bytes = converted.GetImageSize();
    // On this path and the allocation failure below, the scratch image's size is zeroed before it
    // goes out of scope, so it is left describing no pixels.
    if (bytes > static_cast<uint64_t>(kMaxImagePixelBytes)) {
        Log("Fehler: Image.Convert More than 256 MiB (%d to %d).", depth, newDepth);
        converted.width = converted.height = 0;
        return false;
    }
    uint8_t* newPixels = nullptr;
    if (bytes) {
        // The trailing () zero-fills the new block, so any pixel the loops below do not write
        // reads as 0.
        newPixels = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
        if (!newPixels) {
            converted.width = converted.height = 0;
            return false;
        }
    }
    converted.pixels = newPixels;
    // An image with no pixels or no rows skips the pixel work but still gets its new depth and
    // transparent colour.
    if (pixels && newPixels) {
        const Rows rows{pixels, newPixels, width, height, GetRowSize(), converted.GetRowSize()};
        if (depth != 8)
            TrueColourPair(depth, newDepth).rows(rows);
        else if (palette->GetData())
            ConvertIndexed(newDepth, rows, palette);
        else  // an empty palette logs for every pixel it is asked for
            for (uint16_t y = 0; y < height; ++y)
                for (uint16_t x = 0; x < width; ++x)
                    converted.SetPixel(x, y, ConvertIndex(newDepth, GetPixel(x, y), palette));
    }
    // The transparent colour follows the pixels into the new format.
    transparent = depth == 8 ? ConvertIndex(newDepth, transparent, palette)
                             : TrueColourPair(depth, newDepth).value(transparent);
    // The transparent colour is converted before depth changes, because the choice between the
    // palette and the pair depends on the old depth. The new block is then moved out of the
    // scratch image and its size zeroed, so this image alone holds the pixels.
    delete[] pixels;
    pixels = converted.pixels;
    converted.pixels = nullptr;
    converted.width = converted.height = 0;
    depth = newDepth;
    return true;
}
