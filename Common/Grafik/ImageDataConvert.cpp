// ImageData: conversions between pixel formats, into a second buffer, into a new buffer and
// in place. Each supported pair of formats has one row routine; rows are converted one by one.
#include "Grafik/ImageData.h"

#include "core/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace QV::Graphic {

namespace {

// Per-call state filled once by ConvertInto and handed by const reference to every row routine.
// key555 and key565 hold the colour key cut down to the top bits of each 8-bit channel. palette
// holds the source's entries as red, green, blue bytes; it has 256 rows, so any 8-bit index stays
// inside it.
struct ConversionContext {
    bool useKey;
    uint32_t key;
    uint32_t key555;
    uint32_t key565;
    uint8_t palette[256][3];  // working palette of indexed sources
};

// Converts n pixels of source row s into d. Both must hold n pixels of their formats, and the
// routine never learns the rectangle's column except through where s points.
typedef void (*RowRoutine)(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n);

// Pixel words are little-endian in memory, as on the machines this runs on; the block
// copies compile to single loads and stores.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are stored little-endian");
// memcpy avoids unaligned word reads: with three-byte pixels, a row offset can put 16- and 32-bit
// values at odd addresses.
inline uint32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void Store16(uint8_t* p, uint32_t v)
{
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}
// The low byte comes first, so the stored order blue, green, red reads back as 0x00RRGGBB, the
// same layout Load32 gives for 32-bit pixels.
inline uint32_t Load24(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
}
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
// Blue goes first, mirroring the byte order that Load24 and Load32 read as 0xRRGGBB.
inline void StoreBGR(uint8_t* p, uint32_t r, uint32_t g, uint32_t b)
{
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
}

// Keeps the top five bits of each channel: r 255, g 128, b 0 gives 31 << 10 | 16 << 5 | 0 =
// 0x7E00. Bit 15 is left clear.
inline uint32_t Pack555(uint32_t r, uint32_t g, uint32_t b)
{
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
}
// Green keeps six bits: r 255, g 128, b 0 gives 31 << 11 | 32 << 5 = 0xFC00.
inline uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b)
{
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}
// v × 255 / 31 for every 5-bit v.
constexpr uint8_t kWiden5[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                                 131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
// The mask keeps any argument inside the 32-entry table.
inline uint32_t Widen5(uint32_t v)
{
    return kWiden5[v & 31];
}
// Rescales a 5-bit green to 6 bits with rounding: 31 gives 1968 / 31 = 63, 16 gives 1023 / 31 =
// 33, 0 stays 0.
inline uint32_t Green6(uint32_t g5)
{
    return (g5 * 63 + 15) / 31;
}
// Red moves up one bit, green is widened, and blue stays in place. Bit 15 falls away because red
// is masked to five bits. 0x7FFF gives 0xFFFF.
inline uint32_t Word555To565(uint32_t v)
{
    return ((v >> 10) & 31) << 11 | Green6((v >> 5) & 31) << 5 | (v & 31);
}
// Red comes from bits 16-23, green from 8-15 and blue from 0-7; the fourth byte plays no part.
inline uint32_t Pack555Of32(uint32_t p)
{
    return Pack555((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
inline uint32_t Pack565Of32(uint32_t p)
{
    return Pack565((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}
// Only the three colour bytes are compared, so a pixel matches whatever its fourth byte holds.
// c.key is compared whole, so only a key whose top byte is 0 can match.
inline bool KeyMatches32(const ConversionContext& c, uint32_t p)
{
    return (p & 0xFFFFFF) == c.key;
}

// Index of pixel n in a row of the indexed source formats.
inline uint32_t Index8(const uint8_t* s, int32_t n)
{
    return s[n];
}
// The high nibble holds the even pixel: n 3 reads the low nibble of s[1].
inline uint32_t Index4(const uint8_t* s, int32_t n)
{
    return n & 1 ? s[n >> 1] & 0x0F : s[n >> 1] >> 4;
}
// The most significant bit comes first: n 10 reads bit 5 of s[1].
inline uint32_t Index1(const uint8_t* s, int32_t n)
{
    return (s[n >> 3] >> (7 - (n & 7))) & 1;
}

// Rows of the indexed sources, one routine per target form, generic over the index reader.
template <uint32_t (*Index)(const uint8_t*, int32_t)>
void IndexedTo8(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Indices are copied without a palette lookup. A P8 target therefore needs the source palette
    // copied after the conversion, which ConvertTo and ConvertSelfTo do.
    for (int32_t i = 0; i < n; ++i)
        d[i] = static_cast<uint8_t>(Index(s, i));
}

template <uint32_t (*Index)(const uint8_t*, int32_t)>
void IndexedTo555(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        // Every index is below 256, so it is a valid row of the working palette even where the
        // source palette is shorter; entries past its count are black.
        const uint8_t* e = c.palette[Index(s, i)];
        Store16(d + 2 * i, Pack555(e[0], e[1], e[2]));
    }
}

template <uint32_t (*Index)(const uint8_t*, int32_t)>
void IndexedTo565(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = c.palette[Index(s, i)];
        Store16(d + 2 * i, Pack565(e[0], e[1], e[2]));
    }
}

template <uint32_t (*Index)(const uint8_t*, int32_t)>
void IndexedTo24(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = c.palette[Index(s, i)];
        StoreBGR(d + 3 * i, e[0], e[1], e[2]);
    }
}

// P8 leaves the fourth byte unwritten; P4 and P1 write an opaque word.
void P8ToX8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    // The fourth byte keeps whatever the target held; in a buffer fresh from CreateData that is 0.
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = c.palette[s[i]];
        StoreBGR(d + 4 * i, e[0], e[1], e[2]);
    }
}

template <uint32_t (*Index)(const uint8_t*, int32_t)>
void IndexedToOpaque32(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = c.palette[Index(s, i)];
        StoreBGR(d + 4 * i, e[0], e[1], e[2]);
        // The fourth byte is written as 255 for every pixel, so the target is fully opaque.
        d[4 * i + 3] = 255;
    }
}

void P8ToA1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* e = c.palette[s[i]];
        uint32_t v = Pack555(e[0], e[1], e[2]);
        // With the key on, a pixel whose packed colour equals key555 keeps bit 15 clear; every
        // other pixel gets bit 15 set.
        Store16(d + 2 * i, c.useKey && v == c.key555 ? v : v | 0x8000);
    }
}

void A1R5G5B5ToA1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // A pixel whose colour bits equal key555 becomes 0 altogether, alpha included; all others
        // are forced to bit 15 set. ConvertInto reaches this only with the key on, because an
        // unkeyed same-format pair is a plain copy.
        Store16(d + 2 * i, (v & 0x7FFF) == c.key555 ? 0 : v | 0x8000);
    }
}

// Same rule for 1-5-5-5 into 1-5-5-5 with bit 15 kept, and for 5-5-5 keyed into itself.
void Keyed555Copy(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // The key is tested without looking at useKey; a matching word becomes 0 and any other
        // word is copied with its bit 15 as it was.
        Store16(d + 2 * i, (v & 0x7FFF) == c.key555 ? 0 : v);
    }
}

void A1R5G5B5ToR5G6B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        Store16(d + 2 * i, (v & 0x8000) || (v & 0x7FFF) == c.key555 ? 0 : Word555To565(v));
    }
}

void X1R5G5B5ToA1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // With the key on, a matching pixel is copied with bit 15 as the source had it. Without
        // the key, every pixel gets bit 15 set.
        Store16(d + 2 * i, c.useKey && (v & 0x7FFF) == c.key555 ? v : v | 0x8000);
    }
}

void X1R5G5B5ToR5G6B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Store16(d + 2 * i, Word555To565(Load16(s + 2 * i)));
}

void X1R5G5B5ToR8G8B8(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // Each 5-bit channel is widened through the table, so full intensity stays full.
        StoreBGR(d + 3 * i, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
    }
}

void X1R5G5B5ToX8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Without the key the fourth byte is left as the target had it. With the key, a word equal to
    // key555 (bit 15 included) leaves the target pixel untouched, and every other pixel gets 255
    // there.
    if (!c.useKey) {
        for (int32_t i = 0; i < n; ++i) {
            uint32_t v = Load16(s + 2 * i);
            StoreBGR(d + 4 * i, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        if (c.useKey && v == c.key555)
            continue;
        StoreBGR(d + 4 * i, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
        if (c.useKey)
            d[4 * i + 3] = 255;
    }
}

void X1R5G5B5ToA8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // A keyed pixel is skipped, so it keeps the target's old bytes: all zero in a new buffer
        // from CreateData, that is transparent black.
        if (c.useKey && v == c.key555)
            continue;
        StoreBGR(d + 4 * i, Widen5((v >> 10) & 31), Widen5((v >> 5) & 31), Widen5(v & 31));
        d[4 * i + 3] = 255;
    }
}

void X1R5G5B5ToA4R4G4B4(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        // Keeps the top four bits of each 5-bit channel (red 0x7800, green 0x3C0, blue 0x1E) and
        // adds alpha 0xF: 0x7FFF gives 0xFFFF.
        Store16(d + 2 * i, ((v & 0x7800) >> 3) + ((v & 0x3C0) >> 2) + ((v & 0x1E) >> 1) + 0xF000);
    }
}

// Green loses its lowest bit; a keyed pixel is skipped (A1R5G5B5 only).
void R5G6B5To555(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t v = Load16(s + 2 * i);
        if (c.useKey && v == c.key565)
            continue;
        // Red shifts from bits 11-15 to 10-14 and green's top five bits from 6-10 to 5-9, while
        // blue stays: 0xFFFF gives 0x7FFF. A pixel equal to key565 keeps the target's old word.
        Store16(d + 2 * i, ((v & 0xF800) >> 1) + ((v & 0x7C0) >> 1) + (v & 0x1F));
    }
}

void R5G6B5ToX1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    // A copy of the context with the key turned off, so that every pixel is written.
    ConversionContext unkeyed = c;
    unkeyed.useKey = false;
    R5G6B5To555(unkeyed, s, d, n);
}

void R8G8B8ToA1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = s + 3 * i;
        // Source bytes are blue, green, red, so p[2] is red.
        uint32_t v = Pack555(p[2], p[1], p[0]);
        // The key is tested whether or not useKey is set; a matching colour keeps bit 15 clear.
        Store16(d + 2 * i, v == c.key555 ? v : v | 0x8000);
    }
}

void R8G8B8ToX1R5G5B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = s + 3 * i;
        Store16(d + 2 * i, Pack555(p[2], p[1], p[0]));
    }
}

void R8G8B8ToR5G6B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = s + 3 * i;
        Store16(d + 2 * i, Pack565(p[2], p[1], p[0]));
    }
}

void R8G8B8ToX8R8G8B8(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Whole-word loads while a fourth byte follows inside the row; the last pixel by bytes.
    int32_t i = 0;
    // Load32 at pixel i also reads the first byte of pixel i + 1, and the OR with 0xFF000000
    // replaces it. The last pixel uses Load24 because a fourth byte there could lie past the row.
    for (; i + 1 < n; ++i)
        Store32(d + 4 * i, Load32(s + 3 * i) | 0xFF000000u);
    for (; i < n; ++i)
        Store32(d + 4 * i, 0xFF000000u | Load24(s + 3 * i));
}

void R8G8B8ToA8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* p = s + 3 * i;
        // Without the key the three colour bytes are copied and the alpha byte keeps the target's
        // value.
        if (!c.useKey) {
            d[4 * i] = p[0];
            d[4 * i + 1] = p[1];
            d[4 * i + 2] = p[2];
            continue;
        }
        uint32_t v = Load24(p);
        // Here the key is masked to 24 bits. A matching colour is stored with alpha 0 and every
        // other colour with alpha 255.
        Store32(d + 4 * i, v == (c.key & 0xFFFFFF) ? v : v | 0xFF000000u);
    }
}

void Word32ToA1R5G5B5(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        uint32_t v = Pack555Of32(p);
        // Bit 15 is set only when the key is on and the colour does not match it.
        if (c.useKey && !KeyMatches32(c, p))
            v |= 0x8000;
        Store16(d + 2 * i, v);
    }
}

void Word32ToX1R5G5B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Store16(d + 2 * i, Pack555Of32(Load32(s + 4 * i)));
}

void Word32ToR5G6B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        Store16(d + 2 * i, Pack565Of32(Load32(s + 4 * i)));
}

void Word32ToR8G8B8(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Whole-word stores while the next pixel overwrites the fourth byte; the last by bytes.
    int32_t i = 0;
    // Each Store32 writes a fourth byte into the first byte of pixel i + 1, which the next pass
    // overwrites. The last pixel is written by bytes, so nothing past byte 3n is touched.
    for (; i + 1 < n; ++i)
        Store32(d + 3 * i, Load32(s + 4 * i));
    for (; i < n; ++i) {
        d[3 * i] = s[4 * i];
        d[3 * i + 1] = s[4 * i + 1];
        d[3 * i + 2] = s[4 * i + 2];
    }
}

void X8R8G8B8ToA8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Without the key, alpha is forced to 255. With it, a matching colour gets alpha 0 and every
    // other pixel is copied with its source fourth byte.
    if (!c.useKey) {
        for (int32_t i = 0; i < n; ++i)
            Store32(d + 4 * i, Load32(s + 4 * i) | 0xFF000000u);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        Store32(d + 4 * i, KeyMatches32(c, p) ? p & 0xFFFFFF : p);
    }
}

void A8R8G8B8ToA8R8G8B8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        // ConvertInto reaches this only with the key on, so useKey is not tested. A matching
        // colour loses its alpha and every other pixel is copied unchanged.
        Store32(d + 4 * i, KeyMatches32(c, p) ? p & 0xFFFFFF : p);
    }
}

void X8R8G8B8ToA8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Only the key decides: 0 for a matching colour and 255 for all else, so without the key the
    // mask is solid.
    for (int32_t i = 0; i < n; ++i)
        d[i] = c.useKey && KeyMatches32(c, Load32(s + 4 * i)) ? 0 : 255;
}

void A8R8G8B8ToA8(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        // The source's own alpha byte is kept unless the key is on and the colour matches.
        d[i] = c.useKey && KeyMatches32(c, p) ? 0 : static_cast<uint8_t>(p >> 24);
    }
}

void X8R8G8B8ToA4R4G4B4(const ConversionContext& c, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        // Keeps the top nibble of red, green and blue: 0x00FF8040 gives 0xF84. Alpha 0xF is then
        // added only when the key is off or the colour does not match, giving 0xFF84.
        uint32_t v = ((p >> 12) & 0xF00) + ((p >> 8) & 0xF0) + ((p & 0xF0) >> 4);
        if (!c.useKey || !KeyMatches32(c, p))
            v += 0xF000;
        Store16(d + 2 * i, v);
    }
}

void A8R8G8B8ToA4R4G4B4(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t p = Load32(s + 4 * i);
        // Alpha's top nibble moves from bits 28-31 to 12-15, alongside the colour nibbles as in
        // the X8R8G8B8 routine.
        Store16(d + 2 * i, ((p >> 16) & 0xF000) + ((p >> 12) & 0xF00) + ((p >> 8) & 0xF0) + ((p & 0xF0) >> 4));
    }
}

void A8ToX1R5G5B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Any nonzero alpha becomes white and zero becomes black, so the mask turns into two colours.
    for (int32_t i = 0; i < n; ++i)
        Store16(d + 2 * i, s[i] ? 0x7FFF : 0);
}

void A8ToR5G6B5(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // 0xF81F has red and blue full and green zero.
    for (int32_t i = 0; i < n; ++i)
        Store16(d + 2 * i, s[i] ? 0xF81F : 0);
}

void A8ToA8R8G8B8(const ConversionContext&, const uint8_t* s, uint8_t* d, int32_t n)
{
    // Every pixel is white with the mask value as its alpha.
    for (int32_t i = 0; i < n; ++i)
        Store32(d + 4 * i, static_cast<uint32_t>(s[i]) << 24 | 0xFFFFFF);
}

// The row routine for a pair of formats, or null when the pair has none. Same-format pairs
// without a key are plain copies and never come here.
RowRoutine FindRowRoutine(int32_t from, int32_t to)
{
    // X8R8G8B8 and A8R8G8B8 share the 16- and 24-bit routines, which ignore the fourth byte, and
    // split only where alpha is produced. P4 and P1 share one case whose templates differ only in
    // how the index is read.
    switch (from) {
    case P8:
        switch (to) {
        case A1R5G5B5: return P8ToA1R5G5B5;
        case X1R5G5B5: return IndexedTo555<Index8>;
        case R5G6B5: return IndexedTo565<Index8>;
        case R8G8B8: return IndexedTo24<Index8>;
        case X8R8G8B8: return P8ToX8R8G8B8;
        case A8R8G8B8: return IndexedToOpaque32<Index8>;
        default: return nullptr;
        }
    case A1R5G5B5:
        switch (to) {
        case A1R5G5B5: return A1R5G5B5ToA1R5G5B5;
        case X1R5G5B5: return Keyed555Copy;
        case R5G6B5: return A1R5G5B5ToR5G6B5;
        default: return nullptr;
        }
    case X1R5G5B5:
        switch (to) {
        case A1R5G5B5: return X1R5G5B5ToA1R5G5B5;
        case X1R5G5B5: return Keyed555Copy;
        case R5G6B5: return X1R5G5B5ToR5G6B5;
        case R8G8B8: return X1R5G5B5ToR8G8B8;
        case X8R8G8B8: return X1R5G5B5ToX8R8G8B8;
        case A8R8G8B8: return X1R5G5B5ToA8R8G8B8;
        case A4R4G4B4: return X1R5G5B5ToA4R4G4B4;
        default: return nullptr;
        }
    case R5G6B5:
        switch (to) {
        case A1R5G5B5: return R5G6B5To555;
        case X1R5G5B5: return R5G6B5ToX1R5G5B5;
        default: return nullptr;
        }
    case R8G8B8:
        switch (to) {
        case A1R5G5B5: return R8G8B8ToA1R5G5B5;
        case X1R5G5B5: return R8G8B8ToX1R5G5B5;
        case R5G6B5: return R8G8B8ToR5G6B5;
        case X8R8G8B8: return R8G8B8ToX8R8G8B8;
        case A8R8G8B8: return R8G8B8ToA8R8G8B8;
        default: return nullptr;
        }
    case X8R8G8B8:
    case A8R8G8B8:
        switch (to) {
        case A1R5G5B5: return Word32ToA1R5G5B5;
        case X1R5G5B5: return Word32ToX1R5G5B5;
        case R5G6B5: return Word32ToR5G6B5;
        case R8G8B8: return Word32ToR8G8B8;
        case A8R8G8B8: return from == X8R8G8B8 ? X8R8G8B8ToA8R8G8B8 : A8R8G8B8ToA8R8G8B8;
        case A8: return from == X8R8G8B8 ? X8R8G8B8ToA8 : A8R8G8B8ToA8;
        case A4R4G4B4: return from == X8R8G8B8 ? X8R8G8B8ToA4R4G4B4 : A8R8G8B8ToA4R4G4B4;
        default: return nullptr;
        }
    case A8:
        switch (to) {
        case X1R5G5B5: return A8ToX1R5G5B5;
        case R5G6B5: return A8ToR5G6B5;
        case A8R8G8B8: return A8ToA8R8G8B8;
        default: return nullptr;
        }
    case P4:
    case P1:
        switch (to) {
        case P8: return from == P4 ? IndexedTo8<Index4> : IndexedTo8<Index1>;
        case X1R5G5B5: return from == P4 ? IndexedTo555<Index4> : IndexedTo555<Index1>;
        case R5G6B5: return from == P4 ? IndexedTo565<Index4> : IndexedTo565<Index1>;
        case R8G8B8: return from == P4 ? IndexedTo24<Index4> : IndexedTo24<Index1>;
        case X8R8G8B8: return from == P4 ? IndexedToOpaque32<Index4> : IndexedToOpaque32<Index1>;
        default: return nullptr;
        }
    default: return nullptr;
    }
}

// Entries 0 … n-1 of the source palette (n by format); missing entries black, no palette a grey ramp.
void FillWorkingPalette(ConversionContext& c, int32_t format, const Palette* palette)
{
    // Only indexed formats fill entries. For any other format the working palette stays all zero,
    // and their routines never read it.
    uint32_t used = format == P8 ? 256 : format == P4 ? 16 : format == P1 ? 2 : 0;
    std::memset(c.palette, 0, sizeof(c.palette));
    for (uint32_t i = 0; i < used; ++i) {
        if (!palette) {
            // With no palette, entry i is grey level i, so P1 indices map to levels 0 and 1 and P4
            // to levels 0 to 15.
            c.palette[i][0] = c.palette[i][1] = c.palette[i][2] = static_cast<uint8_t>(i);
        } else if (i < palette->GetCount() && palette->GetData()) {
            std::memcpy(c.palette[i], palette->GetData() + static_cast<size_t>(i) * 3, 3);
        }
    }
}

void CopyPaletteEntries(const Palette* from, Palette* to)
{
    // Nothing is copied when either palette is absent or has no storage.
    if (!from || !to || !from->GetData() || !to->GetData())
        return;
    // Copies the smaller count of entries at three bytes each; entries of the target beyond that
    // count keep their values.
    uint32_t shared = std::min(from->GetCount(), to->GetCount());
    std::memcpy(to->GetData(), from->GetData(), static_cast<size_t>(shared) * 3);
}

}  // namespace

// Order matters: the format pair is checked before clipping, so an unsupported pair returns false
// even for an empty rectangle. An empty clipped rectangle returns true before either data pointer
// is checked.
bool ImageData::ConvertInto(ImageData* target, uint8_t useKey, tColor key, int32_t x, int32_t y, int32_t w,
                            int32_t h) const
{
    if (!target) {
        Log("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (w == 0)
        w = width;
    if (h == 0)
        h = height;

    // A8 counts as a plain copy even with the key on, because it has no colour to compare.
    const bool plainCopy = target->format == format && (!useKey || format == A8);
    RowRoutine routine = nullptr;
    if (!plainCopy) {
        routine = FindRowRoutine(format, target->format);
        if (!routine) {
            Log("ImageData::ConvertInto missing conversion code from %d to %d", static_cast<int>(format),
                static_cast<int>(target->format));
            return false;
        }
    }

    // The rectangle stays inside the source and inside the target.
    if (x < 0) {
        // A negative corner shortens the rectangle: x -3 and w 10 give x 0 and w 7. Target column
        // 0 then takes source column 0.
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Clips to what the source has left and to the target's size, since the target is written from
    // (0, 0). Width 100, x 90, w 20 and target width 50 give min(20, 10, 50) = 10.
    w = std::min({w, width - x, target->width});
    h = std::min({h, height - y, target->height});
    if (w <= 0 || h <= 0)
        return true;
    if (!target->data) {
        Log("ImageData::ConvertInto no targetdata");
        return false;
    }
    if (!data)
        return false;

    // P4 and P1 sources read from column 0 of row r, whatever the rectangle's corner.
    const bool packedSource = format == P4 || format == P1;
    // Pixels of a view past its page's edge, on either side, are left out: rows before the
    // memory, and the first lead columns of a row.
    auto skipped = [&](int32_t r, int32_t* lead) {
        *lead = std::max({memoryLeft - x, target->memoryLeft, 0});
        // lead counts the leading columns without memory in either buffer: source memoryLeft 5 at
        // x 2 gives 3. A row is skipped when its source row or target row lies before the memory,
        // or when lead covers the whole width.
        return (packedSource ? r : y + r) < memoryTop || r < target->memoryTop || *lead >= w;
    };
    int32_t lead;

    if (plainCopy) {
        const int32_t depth = GetDepth();
        // For formats below eight bits, the offset truncates to whole bytes: P4 at x 3 gives 12 /
        // 8 = 1 byte.
        int64_t offset = depth > 7 ? static_cast<int64_t>(x) * GetBytesPerPixel() : static_cast<int64_t>(x) * depth / 8;
        // The smallest of three sizes: the bytes for w pixels, what remains of the source row
        // after the offset, and the target row. For R8G8B8 with w 10, rowSize 300 and offset 285,
        // that is min(30, 15, ...) = 15.
        int64_t bytes = std::min(
            {RowSizeFor(format, w), static_cast<int64_t>(rowSize) - offset, static_cast<int64_t>(target->rowSize)});
        if (bytes <= 0)
            return true;
        for (int32_t r = 0; r < h; ++r) {
            if (skipped(r, &lead))
                continue;
            // Only formats of whole bytes have leading columns without memory.
            const int64_t leadBytes = static_cast<int64_t>(lead) * GetBytesPerPixel();
            // A row whose missing leading columns cover every byte to copy is left untouched.
            if (leadBytes < bytes)
                std::memcpy(target->RowByte(r, static_cast<ptrdiff_t>(leadBytes)),
                            RowByte(y + r, static_cast<ptrdiff_t>(offset + leadBytes)),
                            static_cast<size_t>(bytes - leadBytes));
        }
        return true;
    }

    ConversionContext context;
    context.useKey = useKey != 0;
    context.key = key;
    // The key's top five bits per channel, placed as a 5-5-5 word: 0xFF00FF gives 0x7C00 | 0x1F =
    // 0x7C1F.
    context.key555 = (key & 0xF80000) >> 9 | (key & 0xF800) >> 6 | (key & 0xF8) >> 3;
    // The same key as a 5-6-5 word with six bits of green: 0xFF00FF gives 0xF800 | 0x1F = 0xF81F.
    context.key565 = (key & 0xF80000) >> 8 | (key & 0xFC00) >> 5 | (key & 0xF8) >> 3;
    FillWorkingPalette(context, format, palette);

    const int32_t sourceBytes = GetBytesPerPixel(), targetBytes = target->GetBytesPerPixel();
    // One scratch row, reused, for packed sources whose row must skip leading columns.
    std::vector<uint8_t> packedRow;
    for (int32_t r = 0; r < h; ++r) {
        if (skipped(r, &lead))
            continue;
        // RowByte takes memoryLead off the address, so the address only ever points into
        // memory-backed bytes, past the lead pixels.
        uint8_t* to = target->RowByte(r, static_cast<ptrdiff_t>(lead) * targetBytes);
        if (!packedSource) {
            // Whole-byte sources start at column x + lead and convert the w - lead pixels that
            // remain.
            routine(context, RowByte(y + r, static_cast<ptrdiff_t>(x + lead) * sourceBytes), to, w - lead);
        } else if (lead == 0) {
            routine(context, RowByte(r, 0), to, w);
        } else {
            // A packed row cannot start at any pixel: converted whole, then the part kept.
            packedRow.resize(static_cast<size_t>(w) * targetBytes);
            routine(context, RowByte(r, 0), packedRow.data(), w);
            // Only the part after the missing columns reaches the target: w 10, lead 3 and
            // four-byte targets copy bytes 12 to 39, which is 28 bytes.
            std::memcpy(to, packedRow.data() + static_cast<size_t>(lead) * targetBytes,
                        static_cast<size_t>(w - lead) * targetBytes);
        }
    }
    // True even when every row was skipped.
    return true;
}

// The result is sized w by h before ConvertInto clips, so a rectangle reaching past the source
// leaves the extra target pixels as CreateData zeroed them. The caller owns the returned buffer;
// on any failure it is deleted here.
ImageData* ImageData::ConvertTo(int32_t newFormat, int32_t newPitch, uint8_t useKey, tColor key, int32_t x, int32_t y,
                                int32_t w, int32_t h) const
{
    if (w == 0)
        w = width;
    if (h == 0)
        h = height;
    ImageData* result = new ImageData();
    if (!result->CreateData(w, h, newFormat, newPitch)) {
        delete result;
        return nullptr;
    }
    // Formats without alpha have no keyed copy of their own: the key plays no part there.
    uint8_t keyFlag = newFormat == format && !FormatHasAlpha(format) ? 0 : useKey;
    // Dropping the key for a same-format pair without alpha sends ConvertInto to the plain copy,
    // since such pairs have no keyed routine.
    if (!ConvertInto(result, keyFlag, key, x, y, w, h)) {
        delete result;
        Log("ImageData::ConvertTo Unsupported Conversion %d to %d.\n", static_cast<int>(format),
            static_cast<int>(newFormat));
        return nullptr;
    }
    // IndexedTo8 copies indices only, so a P8 result takes the source's palette entries over the
    // palette CreateData gave it.
    if (newFormat == P8)
        CopyPaletteEntries(palette, result->palette);
    return result;
}

bool ImageData::ConvertSelfTo(int32_t newFormat, int32_t newPitch, uint8_t useKey, tColor key, int32_t x, int32_t y,
                              int32_t w, int32_t h)
{
    // Returns at once for the same format with no key, or with a key on a format without alpha.
    // The pixels, the rectangle and colorKey are then left as they were.
    if (newFormat == format && (!useKey || !FormatHasAlpha(format)))
        return true;
    if (w == 0)
        w = width;
    if (h == 0)
        h = height;

    // The conversion goes into a separate buffer, so a failure at any step leaves this buffer's
    // pixels and palette unchanged.
    ImageData converted;
    if (!converted.CreateData(w, h, newFormat, newPitch)) {
        // The size is computed in 64 bits and logged as -1 when it does not fit an int.
        int64_t bytes = static_cast<int64_t>(converted.pitch) * h;
        Log("ImageData::ConvertSelfTo new failed to alloc %d bytes",
            bytes > INT32_MAX || bytes < 0 ? -1 : static_cast<int>(bytes));
        return false;
    }
    if (!ConvertInto(&converted, useKey, key, x, y, w, h)) {
        Log("ImageData::ConvertSelfTo Unsupported Conversion %d to %d (%d,%x).\n", static_cast<int>(format),
            static_cast<int>(newFormat), static_cast<int>(useKey), static_cast<unsigned>(key));
        return false;
    }
    if (newFormat == P8)
        CopyPaletteEntries(palette, converted.palette);

    // Take over the converted block and its palette.
    ReleasePixels();
    // The old palette gives way to the one CreateData made for the converted buffer, possibly
    // filled from the old palette just above.
    ReleasePalette();
    // From here the buffer owns its pixels even if it was only a view before, and its size is the
    // requested w by h rather than the clipped rectangle.
    data = converted.data;
    width = w;
    height = h;
    pitch = converted.pitch;
    rowSize = converted.rowSize;
    format = converted.format;
    palette = converted.palette;
    ownsData = 1;
    // The key argument becomes the colour key even when useKey was 0.
    colorKey = key;
    // The local buffer stops referring to the block and the palette it handed over, so it keeps
    // nothing that now belongs to this buffer.
    converted.data = nullptr;
    converted.palette = nullptr;
    converted.ownsData = 0;
    return true;
}

}  // namespace QV::Graphic
