// Drawing context run-list copies. The list holds one record per row of the source rectangle:
// a u16 count and count run bytes (bits 7-6: 00 opaque, 01 blended, 10 transparent, 11
// transparent here and drawn by the tinted copy; bits 5-0: length, 0 = the source's width).
// The list's byte size bounds every read: a record that would pass it ends the copy.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextRoutines.h"
#include "core/Log.h"

namespace QV::Graphic {

namespace {

// Reads row records in order from a list of known size; pos moves only by amounts checked to fit,
// so it never passes bytes and the subtractions below cannot wrap.
class RunListReader {
public:
    RunListReader(const uint8_t* list, size_t bytes) : list(list), bytes(bytes) {}

    // The next row record's runs; false when the record does not fit the list.
    bool NextRow(const uint8_t** runs, uint16_t* count)
    {
        if (bytes - pos < 2)
            return false;
        // The count is little-endian. Example: bytes 02 00 05 83 are a row of two runs, opaque for
        // 5 pixels, then transparent (type 2) for 3.
        uint16_t n = static_cast<uint16_t>(list[pos] | list[pos + 1] << 8);
        if (bytes - pos - 2 < n)
            return false;
        *runs = list + pos + 2;
        *count = n;
        pos += 2 + static_cast<size_t>(n);
        return true;
    }

private:
    const uint8_t* list;
    size_t bytes;
    size_t pos = 0;
};

// Decodes the visible part of each row: draw(type, srcX, dstX, column, length, row) for every
// run piece that lies inside the clipped rectangle.
template <typename Draw>
void WalkRuns(const tClippedArea& a, int32_t sourceWidth, const uint8_t* list, size_t listBytes, Draw draw)
{
    RunListReader reader(list, listBytes);
    const uint8_t* runs;
    uint16_t count;
    // The first a.oy records belong to rows that are not drawn; a list too short for them ends the
    // walk with nothing drawn.
    for (int32_t i = 0; i < a.oy; ++i)
        if (!reader.NextRow(&runs, &count))
            return;
    for (int32_t i = 0; i < a.h; ++i) {
        // A record that does not fit ends the copy, keeping the rows already drawn.
        if (!reader.NextRow(&runs, &count))
            return;
        // skip eats the first a.ox pixels of the row's runs, remaining stops at a.w, and column
        // counts from the rectangle's left edge. Example: a.ox 3 over runs of 2 and 5 drops the
        // first run and passes the second, cut to 4, at column 3.
        int64_t skip = a.ox, remaining = a.w, column = a.ox;
        int64_t sx = a.x, tx = a.dx;
        for (uint16_t r = 0; r < count && remaining > 0; ++r) {
            int64_t length = runs[r] & 0x3F;
            if (length == 0)
                length = sourceWidth;
            if (skip > 0) {
                int64_t eaten = skip < length ? skip : length;
                skip -= eaten;
                length -= eaten;
            }
            if (length <= 0)
                continue;
            if (length > remaining)
                length = remaining;
            remaining -= length;
            draw(runs[r] >> 6, static_cast<int32_t>(sx), static_cast<int32_t>(tx), static_cast<int32_t>(column),
                 static_cast<int32_t>(length), i);
            column += length;
            sx += length;
            tx += length;
        }
    }
}

}  // namespace

void ContextDescriptor::CopyAreaCompressed(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                           const uint8_t* const& list, size_t listBytes, const ContextDescriptor* alpha,
                                           ContextDescriptor* dest)
{
    if (!list)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    // A source in another format is converted in place to the target's before copying; a failure
    // is logged and nothing is drawn.
    if (target.GetFormat() != format && !ConvertSelfTo(target.GetFormat(), 0, 0, 0, 0, 0, 0, 0)) {
        Log("ContextDescriptor::CopyAreaCompressed Conversion from %d to %d failed", static_cast<int>(format),
            static_cast<int>(target.GetFormat()));
        return;
    }
    tClippedArea a;
    int32_t bytes = GetBytesPerPixel();
    if (disabled || bytes == 0 || target.GetBytesPerPixel() != bytes || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    WalkRuns(a, width, list, listBytes,
             [&](int type, int32_t sx, int32_t tx, int32_t column, int32_t length, int32_t i) {
                 const uint8_t* s = GetPixelAddress(sx, a.y + i);
                 uint8_t* d = target.GetPixelAddress(tx, a.dy + i);
                 // Opaque runs are moved as bytes, as source and target may share memory; blended
                 // runs do the same without an alpha context or a blend routine. Types 2 and 3
                 // draw nothing here.
                 if (type == 0 || (type == 1 && (!alpha || !routines.blendPixel))) {
                     std::memmove(d, s, static_cast<size_t>(length) * bytes);
                 } else if (type == 1) {
                     // Each pixel's weight is the alpha context's stored value at its rectangle
                     // position (column + k, a.oy + i), not at its source position.
                     for (int32_t k = 0; k < length; ++k)
                         routines.blendPixel(d + k * bytes, s + k * bytes,
                                             static_cast<int32_t>(alpha->GetDirectPixel(column + k, a.oy + i)));
                 }
             });
}

void ContextDescriptor::CopyAreaCompressedTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                               const uint8_t* const& list, size_t listBytes, tColor tint,
                                               const ContextDescriptor* alpha, ContextDescriptor* dest)
{
    // An all-ones tint takes the plain copy, with its format conversion and byte moves.
    if (tint == 0xFFFFFFFFu) {
        CopyAreaCompressed(x, y, w, h, dx, dy, list, listBytes, alpha, dest);
        return;
    }
    if (!list || disabled)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    tClippedArea a;
    if (!ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    WalkRuns(a, width, list, listBytes,
             [&](int type, int32_t sx, int32_t tx, int32_t column, int32_t length, int32_t i) {
                 // Only type 2 is skipped: opaque, blended and type 3 runs are all drawn as tinted
                 // colours through BlendPixel, which clips each pixel and puts it whole at weight
                 // 255, the weight used for every pixel when there is no alpha context.
                 if (type == 2)
                     return;
                 for (int32_t k = 0; k < length; ++k) {
                     tColor colour = ModulateColor(tint, GetPixel(sx + k, a.y + i));
                     int32_t weight = alpha ? static_cast<int32_t>(alpha->GetDirectPixel(column + k, a.oy + i)) : 255;
                     target.BlendPixel(tx + k, a.dy + i, colour, weight);
                 }
             });
}

}  // namespace QV::Graphic
