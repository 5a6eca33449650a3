// Drawing context area copies: the format step, the two-rectangle clip, plain, keyed, additive,
// tinted and mirrored copies, and single rows.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextRoutines.h"
#include "core/Log.h"

#include <algorithm>

namespace QV::Graphic {

namespace detail {

namespace {

// Where pixel x of row y lies in memory, in bits: the order of pixels in the address space.
uint64_t BitPosition(const ContextDescriptor& cd, int32_t x, int32_t y)
{
    // The bit address is the byte address times 8 plus the bit offset inside that byte; for
    // example, at depth 4, x = 3 gives 3 * 4 % 8 = 4 bits in. Comparing two of these orders
    // sub-byte pixels of one buffer exactly.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(cd.GetPixelAddress(x, y))) * 8 +
           static_cast<uint64_t>(x) * static_cast<uint64_t>(cd.GetDepth()) % 8;
}

// Rows below 8 bits move pixel by pixel through the bounds-checked stored-value access, as a
// block would: from the end when the destination lies after the source in memory.
void CopyRowSubByte(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                    ContextDescriptor* dest)
{
    // A null dest means the copy stays inside the source context.
    ContextDescriptor& target = dest ? *dest : source;
    // If the destination starts later in memory than the source, walking backwards reads every
    // source pixel before an overlapping write can change it.
    if (BitPosition(target, dx, dy) > BitPosition(source, x, y)) {
        for (int32_t i = count - 1; i >= 0; --i)
            target.PutDirectPixel(dx + i, dy, source.GetDirectPixel(x + i, y));
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        target.PutDirectPixel(dx + i, dy, source.GetDirectPixel(x + i, y));
}

// Copies one row of 8, 16, 24 or 32-bit pixels as a single byte run; memmove keeps overlapping
// runs in one buffer correct.
void CopyRowBytes(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                  ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    int32_t bytes = source.GetBytesPerPixel();
    // Nothing is copied when the two sides store pixels at different sizes, since bytes could not
    // be moved as they are.
    if (count <= 0 || bytes != target.GetBytesPerPixel())
        return;
    std::memmove(target.GetPixelAddress(dx, dy), source.GetPixelAddress(x, y), static_cast<size_t>(count) * bytes);
}

// The 4-bit keyed row goes pixel by pixel, because two pixels share each byte; source pixels equal
// to the stored key value leave the destination as it is.
void CopyRowKey4(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, uint32_t key,
                 ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    for (int32_t i = 0; i < count; ++i) {
        uint32_t v = source.GetDirectPixel(x + i, y);
        if (v != key)
            target.PutDirectPixel(dx + i, dy, v);
    }
}

// The keyed row for whole-byte pixels; key must already be a stored value, as MapColor gives it.
template <int Bytes>
void CopyRowKeyN(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, uint32_t key,
                 ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    // The size is checked only on the target: the source is expected to match, as the callers make
    // sure through MatchFormat or a depth test.
    if (count <= 0 || target.GetBytesPerPixel() != Bytes)
        return;
    const uint8_t* s = source.GetPixelAddress(x, y);
    uint8_t* d = target.GetPixelAddress(dx, dy);
    int32_t i = 0;
#if defined(__SSE2__)
    // The SIMD path runs only for 2 and 4-byte pixels, and only when BlocksKeepOrder accepts the
    // pair; 1 and 3-byte rows, and any tail, go through the scalar loop below.
    if ((Bytes == 2 || Bytes == 4) && BlocksKeepOrder(d, s)) {
        // Keyed pixels take the destination's own value back.
        constexpr int32_t lanes = 16 / Bytes;
        __m128i keys = Bytes == 2 ? _mm_set1_epi16(static_cast<short>(key)) : _mm_set1_epi32(static_cast<int>(key));
        for (; i + lanes <= count; i += lanes) {
            __m128i v = Load16(s + i * Bytes);
            __m128i keyed = Bytes == 2 ? _mm_cmpeq_epi16(v, keys) : _mm_cmpeq_epi32(v, keys);
            Store16(d + i * Bytes, Select(keyed, Load16(d + i * Bytes), v));
        }
    }
#endif
    // Finishes the pixels the blocks left over, or the whole row when no blocks ran.
    for (; i < count; ++i) {
        uint32_t v = LoadPixel(s + i * Bytes, Bytes);
        if (v != key)
            StorePixel(d + i * Bytes, Bytes, v);
    }
}

}  // namespace

// Fills the row copy entries of a table that SetupDepth has just reset. Depth 1 gets no keyed
// routine, so keyed copies do nothing at that depth, and unknown depths keep both entries empty.
void CopyRoutinesFor(int32_t depth, tContextRoutines& table)
{
    // clang-format off
    switch (depth) {
    case 1: table.copyRow = CopyRowSubByte; break;
    case 4: table.copyRow = CopyRowSubByte; table.copyRowKey = CopyRowKey4; break;
    case 8: table.copyRow = CopyRowBytes; table.copyRowKey = CopyRowKeyN<1>; break;
    // 15 and 16-bit pixels are both 2 bytes wide, so they share the same routines.
    case 15: case 16: table.copyRow = CopyRowBytes; table.copyRowKey = CopyRowKeyN<2>; break;
    case 24: table.copyRow = CopyRowBytes; table.copyRowKey = CopyRowKeyN<3>; break;
    case 32: table.copyRow = CopyRowBytes; table.copyRowKey = CopyRowKeyN<4>; break;
    default: break;
    }
    // clang-format on
}

}  // namespace detail

using detail::LoadPixel;
using detail::SaturatedSum;
using detail::StorePixel;

namespace {

// 32-bit pixels that carry their alpha in the fourth byte over pixels without: 255 copies the
// whole pixel, 0 leaves the destination, anything between moves each channel that many 256ths
// of the way (rounding down) and leaves the fourth byte 0.
uint32_t BlendOwnAlphaPixel(uint32_t s, uint32_t d)
{
    // Example: o = 0, c = 255, alpha = 128 gives (0 + 255 * 128) >> 8 = 127.
    uint32_t alpha = s >> 24;
    if (alpha == 255)
        return s;
    if (alpha == 0)
        return d;
    // out starts at 0 and only the three low bytes are filled in, which is why the fourth byte
    // comes out 0.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t o = (d >> shift) & 0xFF, c = (s >> shift) & 0xFF;
        // o + floor((c - o) * alpha / 256), in unsigned terms.
        out |= ((o * (256 - alpha) + c * alpha) >> 8) << shift;
    }
    return out;
}

// Blends count 32-bit pixels of s over d in place, four at a time where possible, with results
// identical to BlendOwnAlphaPixel.
void BlendOwnAlpha(uint8_t* d, const uint8_t* s, int32_t count)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (detail::BlocksKeepOrder(d, s)) {
        // top holds 256 in each 16-bit lane, so rest = 256 - alpha. Each product, and each
        // weighted sum, stays at or below 255 * 256 and so fits in 16 unsigned bits.
        const __m128i low = _mm_set1_epi16(0x00FF), colour = _mm_set1_epi32(0x00FFFFFF), top = _mm_set1_epi16(256);
        for (; i + 4 <= count; i += 4) {
            __m128i sv = detail::Load16(s + 4 * i), dv = detail::Load16(d + 4 * i);
            __m128i alpha = _mm_srli_epi32(sv, 24);
            // Each pixel's alpha in both of its 16-bit lanes.
            __m128i weight = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)), rest = _mm_sub_epi16(top, weight);
            // even blends bytes 0 and 2 of each pixel in the low halves of the 16-bit lanes; odd
            // does the same for bytes 1 and 3 after a shift right by 8.
            __m128i even = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(dv, low), rest),
                                         _mm_mullo_epi16(_mm_and_si128(sv, low), weight));
            __m128i odd = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(dv, 8), rest),
                                        _mm_mullo_epi16(_mm_srli_epi16(sv, 8), weight));
            // The high byte of each even sum is moved down and the high byte of each odd sum is
            // kept in place, which is the shift right by 8 for both. The colour mask then clears
            // the fourth byte.
            __m128i blended = _mm_and_si128(
                _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, _mm_set1_epi16(static_cast<short>(0xFF00)))),
                colour);
            // Alpha 255 and alpha 0 are picked out exactly, matching the early returns of the
            // scalar form.
            __m128i whole = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)),
                    none = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
            detail::Store16(d + 4 * i, detail::Select(whole, sv, detail::Select(none, dv, blended)));
        }
    }
#endif
    for (; i < count; ++i)
        StorePixel(d + 4 * i, 4, BlendOwnAlphaPixel(LoadPixel(s + 4 * i, 4), LoadPixel(d + 4 * i, 4)));
}

// Copies of more than this many bytes write their destination around the caches: such a copy
// would only push out of them what is there, the source included.
constexpr size_t kStreamingCopyBytes = size_t(1) << 20;

// One row of count bytes, the destination written with streaming stores.
void CopyRowStreaming(uint8_t* d, const uint8_t* s, size_t count)
{
#if defined(__SSE2__)
    // head is the number of bytes until d reaches a 16-byte boundary, which the streaming stores
    // need; an address ending in 9 gives (16 - 9) & 15 = 7, and an aligned one gives 0.
    size_t head = (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15;
    if (head > count)
        head = count;
    std::memcpy(d, s, head);
    size_t k = head;
    // Copies 64 bytes per step, as four aligned streaming stores; the remainder after the last
    // full step goes by memcpy.
    for (; k + 64 <= count; k += 64) {
        __m128i a = detail::Load16(s + k), b = detail::Load16(s + k + 16), c = detail::Load16(s + k + 32),
                e = detail::Load16(s + k + 48);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + k), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + k + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + k + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + k + 48), e);
    }
    std::memcpy(d + k, s + k, count - k);
#else
    std::memcpy(d, s, count);
#endif
}

// The rows of a clipped same-format copy, each by the source's copyRow routine. Copies
// between buffers that overlap run bottom-up when the destination lies after the source in
// memory, so that no row is read after it has been written. Between separate buffers, rows
// that follow each other in both (whole rows of equal pitch) go as one block, the C library
// choosing how to write it, and other large copies stream their rows.
void CopyRows(ContextDescriptor& source, ContextDescriptor& target, const tClippedArea& a)
{
    // rowBytes is the byte length of one clipped row; a zero pixel size makes it 0, and the row
    // loop below is then used.
    int32_t bytes = source.GetBytesPerPixel();
    size_t rowBytes = static_cast<size_t>(a.w) * static_cast<size_t>(bytes);
    const bool separate = detail::SeparateBuffers(source, target);
    if (bytes > 0 && bytes == target.GetBytesPerPixel() && separate) {
        const size_t total = rowBytes * static_cast<size_t>(a.h);
        // Rows lie back to back only when each pitch equals the clipped row length; for example, w
        // = 640 at 4 bytes with both pitches 2560 is a single block of 2560 * h bytes.
        const bool oneBlock = source.GetPitch() == target.GetPitch() &&
                              static_cast<size_t>(source.GetPitch()) == rowBytes;
        uint8_t* to = target.GetPixelAddress(a.dx, a.dy);
        const uint8_t* from = source.GetPixelAddress(a.x, a.y);
        if (oneBlock) {
            std::memcpy(to, from, total);
            return;
        }
        // For example, 1024 x 300 pixels at 4 bytes is 1,228,800 bytes, which is over the 1 MiB
        // threshold, so it streams.
        if (total > kStreamingCopyBytes) {
            for (int32_t i = 0; i < a.h; ++i)
                CopyRowStreaming(to + static_cast<ptrdiff_t>(i) * target.GetPitch(),
                                 from + static_cast<ptrdiff_t>(i) * source.GetPitch(), rowBytes);
#if defined(__SSE2__)
            // The fence orders the streaming stores, which are weakly ordered, before any later
            // reads or writes of the destination.
            _mm_sfence();
#endif
            return;
        }
    }
    // Only a shared buffer can overlap, so separate buffers always run top-down.
    const bool upward = !separate && reinterpret_cast<uintptr_t>(target.GetPixelAddress(a.dx, a.dy)) >
                                         reinterpret_cast<uintptr_t>(source.GetPixelAddress(a.x, a.y));
    for (int32_t k = 0; k < a.h; ++k) {
        int32_t i = upward ? a.h - 1 - k : k;
        // Every row goes through the source's routine with the target passed in, so mismatched
        // pixel sizes end in CopyRowBytes, which does nothing.
        source.Routines().copyRow(source, a.x, a.y + i, a.w, a.dx, a.dy + i, &target);
    }
}

// The first and last offset j of a rectangle axis (origin s0, size n0, placed at d0) for which
// the source column s0 + j (or s0 + n0 - 1 - j when mirrored) and the destination column d0 + j
// both lie in their clips.
bool AxisRange(int64_t s0, int64_t n0, int64_t d0, int64_t sLo, int64_t sHi, int64_t dLo, int64_t dHi, bool mirrored,
               int64_t* first, int64_t* last)
{
    // All arithmetic is in 64 bits, so origins and sizes near the int32 limits cannot overflow.
    // For example, unmirrored with s0 = -3, n0 = 10, source clip 0..99, d0 = 5 and destination
    // clip 0..9, the result is j = 3..4.
    int64_t lo = 0, hi = n0 - 1;
    if (mirrored) {
        // Mirrored reads use source column s0 + n0 - 1 - j, so the source clip sets the bounds in
        // reverse: s0 = 0, n0 = 10 with source clip 2..99 gives j = 0..7, which reads columns 9
        // down to 2.
        lo = std::max(lo, s0 + n0 - 1 - sHi);
        hi = std::min(hi, s0 + n0 - 1 - sLo);
    } else {
        lo = std::max(lo, sLo - s0);
        hi = std::min(hi, sHi - s0);
    }
    lo = std::max(lo, dLo - d0);
    hi = std::min(hi, dHi - d0);
    *first = lo;
    *last = hi;
    // An empty range, for example when n0 <= 0, returns false and tells the caller to skip the
    // whole copy.
    return lo <= hi;
}

}  // namespace

// This converts the source context itself, in place, into the destination's format; after it, both
// sides store pixels the same way.
bool ContextDescriptor::MatchFormat(const ContextDescriptor& dest)
{
    if (dest.GetFormat() == format)
        return true;
    return ConvertSelfTo(dest.GetFormat(), 0, 0, 0, 0, 0, 0, 0);
}

// Clips the rectangle first against this context's clip and then against dest's clip, both
// inclusive, and works in 64 bits. ox and oy count how far the start moved into the rectangle in
// total.
bool ContextDescriptor::ClipAreas(const ContextDescriptor& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                                  int32_t dy, tClippedArea* area) const
{
    if (disabled || !data || !dest.GetData())
        return false;
    int64_t sx = x, sy = y, sw = w, sh = h, tx = dx, ty = dy;
    if (sx > clipRight || sy > clipBottom || sx + sw <= clipLeft || sy + sh <= clipTop)
        return false;
    int64_t ox = 0, oy = 0;
    // Example: source clip left 0, x = -5, w = 20, dx = 10 gives ox = 5, sx = 0, sw = 15 and tx =
    // 15.
    if (sx < clipLeft) {
        ox = clipLeft - sx;
        sx = clipLeft;
        sw -= ox;
    }
    if (sy < clipTop) {
        oy = clipTop - sy;
        sy = clipTop;
        sh -= oy;
    }
    sw = std::min(sw, clipRight - sx + 1);
    sh = std::min(sh, clipBottom - sy + 1);
    tx += ox;
    ty += oy;
    if (tx > dest.clipRight || ty > dest.clipBottom || tx + sw <= dest.clipLeft || ty + sh <= dest.clipTop)
        return false;
    // Continuing the example with a destination clip left of 20: cut = 5, so sx = 5, sw = 10, ox =
    // 10 and tx = 20. The source moves with the destination so the pixels stay paired.
    if (tx < dest.clipLeft) {
        int64_t cut = dest.clipLeft - tx;
        sx += cut;
        sw -= cut;
        ox += cut;
        tx = dest.clipLeft;
    }
    if (ty < dest.clipTop) {
        int64_t cut = dest.clipTop - ty;
        sy += cut;
        sh -= cut;
        oy += cut;
        ty = dest.clipTop;
    }
    sw = std::min(sw, dest.clipRight - tx + 1);
    sh = std::min(sh, dest.clipBottom - ty + 1);
    // The right and bottom cuts can leave nothing, for example when the destination clip is
    // narrower than the offset, and nothing is then reported.
    if (sw <= 0 || sh <= 0)
        return false;
    *area = tClippedArea{static_cast<int32_t>(sx), static_cast<int32_t>(sy), static_cast<int32_t>(sw),
                         static_cast<int32_t>(sh), static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                         static_cast<int32_t>(ox), static_cast<int32_t>(oy)};
    return true;
}

void ContextDescriptor::CopyAreaPlain(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                      ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    // A failed conversion is logged and the copy is dropped; the source keeps whatever format
    // ConvertSelfTo left it in.
    if (!MatchFormat(target)) {
        Log("CopyArea: ConvertSelfTo failed");
        Log("Format not matching  (%d != %d)", static_cast<int>(format), static_cast<int>(target.GetFormat()));
        return;
    }
    tClippedArea a;
    // Without a row routine, for an unknown depth, the copy does nothing.
    if (!routines.copyRow || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    CopyRows(*this, target, a);
}

void ContextDescriptor::CopyArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                 ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    // Conversion happens only when both the format and the pixel size differ. A different format
    // of the same size goes on unchanged, to the alpha path or to the plain row copy.
    if (target.GetFormat() != format && target.GetBytesPerPixel() != GetBytesPerPixel()) {
        Log("ContextDescriptor::CopyArea  Format not matching  (%d != %d)", static_cast<int>(format),
            static_cast<int>(target.GetFormat()));
        if (!ConvertSelfTo(target.GetFormat(), 0, 0, 0, 0, 0, 0, 0)) {
            Log("CopyArea: ConvertSelfTo failed");
            return;
        }
        Log("CopyArea - %x (%d,%d) Converted To %d!", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), width,
            height, depth);
    }
    tClippedArea a;
    if (!ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    // A source with alpha copied to a target of another format is blended instead of copied.
    // Between equal formats the alpha bytes are copied like any other bytes.
    if (FormatHasAlpha(format) && target.GetFormat() != format) {
        // A8R8G8B8 onto any 32-bit target uses BlendOwnAlpha on raw memory; every other pair uses
        // GetPixel and BlendPixel with the colour's top byte as its weight.
        if (format == A8R8G8B8 && target.GetDepth() == 32) {
            // Row by row, as BlendPixel would do it pixel by pixel.
            if (target.IsDisabled())
                return;
            for (int32_t i = 0; i < a.h; ++i)
                BlendOwnAlpha(target.GetPixelAddress(a.dx, a.dy + i), GetPixelAddress(a.x, a.y + i), a.w);
            return;
        }
        for (int32_t i = 0; i < a.h; ++i) {
            for (int32_t j = 0; j < a.w; ++j) {
                tColor c = GetPixel(a.x + j, a.y + i);
                target.BlendPixel(a.dx + j, a.dy + i, c, static_cast<int32_t>(c >> 24));
            }
        }
        return;
    }
    if (!routines.copyRow)
        return;
    CopyRows(*this, target, a);
}

void ContextDescriptor::CopyAreaKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor key,
                                    ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target))
        return;
    tClippedArea a;
    if (!routines.copyRowKey || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    // The key is mapped once to the stored value, so it compares against raw source pixels; at 8
    // bits and below this is the nearest palette index.
    uint32_t k = MapColor(key);
    for (int32_t i = 0; i < a.h; ++i)
        routines.copyRowKey(*this, a.x, a.y + i, a.w, a.dx, a.dy + i, k, &target);
}

namespace {

// The format step of the additive copies, with their messages.
bool MatchFormatLogged(ContextDescriptor& source, const ContextDescriptor& target)
{
    // Logs like CopyArea, but converts whenever only the format differs, even when the pixel size
    // is the same.
    if (target.GetFormat() == source.GetFormat())
        return true;
    Log("ContextDescriptor::CopyArea  Format not matching  (%d != %d)", static_cast<int>(source.GetFormat()),
        static_cast<int>(target.GetFormat()));
    if (!source.ConvertSelfTo(target.GetFormat(), 0, 0, 0, 0, 0, 0, 0)) {
        Log("CopyArea: ConvertSelfTo failed");
        return false;
    }
    Log("CopyArea - %x (%d,%d) Converted To %d!", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&source)),
        source.GetWidth(), source.GetHeight(), source.GetDepth());
    return true;
}

}  // namespace

namespace {

// The additive copies: per-byte saturated sums, the key tested on the untinted source colour.
void AddCopy(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, bool useKey,
             tColor key, ContextDescriptor* dest, tColor tint)
{
    ContextDescriptor& target = dest ? *dest : source;
    if (!MatchFormatLogged(source, target))
        return;
    tClippedArea a;
    if (!source.ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    // The key is compared after both colours go through MapColor, so colours that store the same
    // way count as keyed; at 16 bits, 0x00FF00 and 0x00FC00 both give green 63.
    uint32_t k = source.MapColor(key);
    for (int32_t i = 0; i < a.h; ++i) {
        for (int32_t j = 0; j < a.w; ++j) {
            tColor s = source.GetPixel(a.x + j, a.y + i);
            if (useKey && source.MapColor(s) == k)
                continue;
            tColor d = target.GetPixel(a.dx + j, a.dy + i);
            // The tinted source is summed onto the destination's current colour; both go through
            // the clipped GetPixel and PutPixel, so pixels without memory read 0 and are not
            // written.
            target.PutPixel(a.dx + j, a.dy + i, SaturatedSum(ModulateColor(s, tint), d));
        }
    }
}

}  // namespace

void ContextDescriptor::CopyAreaAdd(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                    ContextDescriptor* dest)
{
    // 0xFFFFFFFF is the tint value that CopyAreaTint treats as no tint.
    AddCopy(*this, x, y, w, h, dx, dy, false, 0, dest, 0xFFFFFFFFu);
}

void ContextDescriptor::CopyAreaAddKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor key,
                                       ContextDescriptor* dest)
{
    AddCopy(*this, x, y, w, h, dx, dy, true, key, dest, 0xFFFFFFFFu);
}

void ContextDescriptor::CopyAreaAddKeyTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                           tColor key, ContextDescriptor* dest, tColor tint)
{
    AddCopy(*this, x, y, w, h, dx, dy, true, key, dest, tint);
}

void ContextDescriptor::CopyAreaTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor tint,
                                     ContextDescriptor* dest)
{
    // With no tint, this becomes a plain copy, which converts the source's format if needed.
    if (tint == 0xFFFFFFFFu) {
        CopyAreaPlain(x, y, w, h, dx, dy, dest);
        return;
    }
    // There is no format step here: each pixel goes through GetPixel, ModulateColor and PutPixel,
    // so each side keeps its own colour mapping.
    ContextDescriptor& target = dest ? *dest : *this;
    tClippedArea a;
    if (!ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    for (int32_t i = 0; i < a.h; ++i)
        for (int32_t j = 0; j < a.w; ++j)
            target.PutPixel(a.dx + j, a.dy + i, ModulateColor(GetPixel(a.x + j, a.y + i), tint));
}

// Flips the rectangle left to right pixel by pixel: destination column dx + j takes source column
// x + w - 1 - j, and the per-depth copyPixel routine moves each stored value.
void ContextDescriptor::CopyAreaMirrorH(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                        ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled || !data || !target.GetData() || !routines.copyPixel)
        return;
    int64_t j0, j1, i0, i1;
    // Only the horizontal axis is mirrored, so only that axis reads its source clip in reverse.
    if (!AxisRange(x, w, dx, clipLeft, clipRight, target.clipLeft, target.clipRight, true, &j0, &j1) ||
        !AxisRange(y, h, dy, clipTop, clipBottom, target.clipTop, target.clipBottom, false, &i0, &i1))
        return;
    for (int64_t i = i0; i <= i1; ++i) {
        for (int64_t j = j0; j <= j1; ++j) {
            routines.copyPixel(target.GetPixelAddress(static_cast<int32_t>(dx + j), static_cast<int32_t>(dy + i)),
                               GetPixelAddress(static_cast<int32_t>(x + w - 1 - j), static_cast<int32_t>(y + i)));
        }
    }
}

// Flips the rectangle top to bottom: destination row dy + i takes source row y + h - 1 - i, so
// with h = 3, row dy gets row y + 2. Each row moves as one byte run, and a zero pixel size
// (sub-byte depths) is refused.
void ContextDescriptor::CopyAreaMirrorV(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                        ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled || !data || !target.GetData() || GetBytesPerPixel() == 0)
        return;
    int64_t j0, j1, i0, i1;
    if (!AxisRange(x, w, dx, clipLeft, clipRight, target.clipLeft, target.clipRight, false, &j0, &j1) ||
        !AxisRange(y, h, dy, clipTop, clipBottom, target.clipTop, target.clipBottom, true, &i0, &i1))
        return;
    // Every row shares the same column range j0..j1, so the byte count is worked out once.
    size_t bytes = static_cast<size_t>(j1 - j0 + 1) * GetBytesPerPixel();
    for (int64_t i = i0; i <= i1; ++i) {
        std::memmove(target.GetPixelAddress(static_cast<int32_t>(dx + j0), static_cast<int32_t>(dy + i)),
                     GetPixelAddress(static_cast<int32_t>(x + j0), static_cast<int32_t>(y + h - 1 - i)), bytes);
    }
}

namespace {

// CopyRow's clip: rows inside both clips, right edges cut, and never a start before the first
// column with memory (column 0 but for a view past its page's left edge).
bool ClipRow(const ContextDescriptor& source, const ContextDescriptor& target, int32_t& x, int32_t y, int32_t& count,
             int32_t& dx, int32_t dy)
{
    if (source.IsDisabled() || !source.GetData() || !target.GetData())
        return false;
    if (y < source.GetClipTop() || y > source.GetClipBottom())
        return false;
    // The values are widened to 64 bits so that x + count cannot overflow.
    int64_t sx = x, tx = dx, n = count;
    if (sx + n <= source.GetClipLeft() || sx > source.GetClipRight())
        return false;
    // The target test accepts tx + n equal to its clip left; such a row is then cut to nothing by
    // the right-edge limits or the memory start, and rejected when n reaches 0.
    if (dy < target.GetClipTop() || dy > target.GetClipBottom() || tx > target.GetClipRight() ||
        tx + n < target.GetClipLeft())
        return false;
    // The start moves right by the larger gap before either side's first column with memory;
    // target memory left 4 with dx = 1 moves both starts by 3 and drops 3 pixels. The left clip
    // edge itself does not cut the row.
    int64_t before = std::max<int64_t>({source.GetMemoryLeft() - sx, target.GetMemoryLeft() - tx, 0});
    sx += before;
    tx += before;
    n -= before;
    n = std::min(n, source.GetClipRight() - sx + 1);
    n = std::min(n, target.GetClipRight() - tx + 1);
    if (n <= 0)
        return false;
    x = static_cast<int32_t>(sx);
    dx = static_cast<int32_t>(tx);
    count = static_cast<int32_t>(n);
    return true;
}

}  // namespace

// Copies a single row using the raw stored-value routine; x, dx and count are cut by ClipRow
// before use.
void ContextDescriptor::CopyRow(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    // The row copy moves stored pixels: both sides must have the same layout.
    if (!routines.copyRow || target.GetDepth() != GetDepth())
        return;
    if (ClipRow(*this, target, x, y, count, dx, dy))
        routines.copyRow(*this, x, y, count, dx, dy, &target);
}

// key is a stored value, as MapColor gives it, not a colour.
void ContextDescriptor::CopyRowKey(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, uint32_t key,
                                   ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    if (!routines.copyRowKey || target.GetDepth() != GetDepth())
        return;
    if (ClipRow(*this, target, x, y, count, dx, dy))
        routines.copyRowKey(*this, x, y, count, dx, dy, key, &target);
}

// Does nothing when the depth has no masked pixel routine.
void ContextDescriptor::CopyPixelMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask) const
{
    if (routines.copyPixelMasked)
        routines.copyPixelMasked(destination, source, mask);
}

}  // namespace QV::Graphic
