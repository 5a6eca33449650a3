// Drawing context alpha copies: constant alpha, alpha with a colour key, 8-bit alpha masks
// (optionally tinted) and colour through an alpha map.
#include "Grafik/ColorHelpers.h"
#include "Grafik/ContextRoutines.h"

namespace QV::Graphic {

namespace detail {

namespace {

template <int Depth>
constexpr int32_t BytesOf()
{
    // Fifteen-bit pixels take two bytes, as 16-bit ones do.
    return Depth == 15 ? 2 : Depth / 8;
}

template <int Depth>
void CopyAreaAlphaN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                    int32_t alpha, ContextDescriptor* dest)
{
    constexpr int32_t bytes = BytesOf<Depth>();
    // Without a destination, the copy happens within the source context.
    ContextDescriptor& target = dest ? *dest : source;
    tClippedArea a;
    // A target whose pixel size differs from this instance's depth draws nothing. The rows use the
    // clipped rectangles in a, not the arguments.
    if (target.GetBytesPerPixel() != bytes || !source.ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    uint32_t weight = static_cast<uint32_t>(ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < a.h; ++i)
        BlendSpan<Depth>(target.GetPixelAddress(a.dx, a.dy + i), source.GetPixelAddress(a.x, a.y + i), a.w, weight);
}

// The first pixels of a keyed blend sixteen bytes at a time: blended everywhere, then keyed
// pixels take the destination's own value back. The number of pixels done.
template <int Depth>
int32_t BlendKeyedBlocks(uint8_t* d, const uint8_t* s, int32_t w, uint32_t weight, uint32_t key)
{
    int32_t j = 0;
#if defined(__SSE2__)
    if constexpr (Depth == 15 || Depth == 16 || Depth == 32) {
        // When BlocksKeepOrder rejects this pair of rows, 0 is returned and the caller's scalar
        // loop does the whole row.
        if (!BlocksKeepOrder(d, s))
            return 0;
        // lanes is the number of pixels per block: 8 at 15 and 16 bits, 4 at 32 bits.
        constexpr int32_t bytes = BytesOf<Depth>(), lanes = 16 / bytes;
        __m128i a = _mm_set1_epi16(static_cast<short>(weight)), na = _mm_set1_epi16(static_cast<short>(255 - weight));
        __m128i aOdd = a, naOdd = na;
        if (Depth == 32)
            FourthByteKept(aOdd, naOdd);
        // Only whole blocks are done. With w = 10 at 16 bits, one block of 8 is done and 8 is
        // returned, leaving 2 pixels to the caller.
        for (; j + lanes <= w; j += lanes) {
            __m128i sv = Load16(s + j * bytes), dv = Load16(d + j * bytes);
            __m128i keyed, blended;
            if constexpr (Depth == 32) {
                // Lanes equal to the key take the destination's own value through Select; the
                // comparison width matches the pixel size.
                keyed = _mm_cmpeq_epi32(sv, _mm_set1_epi32(static_cast<int>(key)));
                blended = BlendBytes(sv, dv, a, na, aOdd, naOdd);
            } else {
                keyed = _mm_cmpeq_epi16(sv, _mm_set1_epi16(static_cast<short>(key)));
                blended = BlendPixels16<Depth>(sv, dv, a, na);
            }
            Store16(d + j * bytes, Select(keyed, dv, blended));
        }
    }
#else
    (void)d, (void)s, (void)w, (void)weight, (void)key;
#endif
    return j;
}

template <int Depth>
void CopyAreaAlphaKeyN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                       int32_t alpha, tColor key, ContextDescriptor* dest)
{
    constexpr int32_t bytes = BytesOf<Depth>();
    ContextDescriptor& target = dest ? *dest : source;
    if (target.GetBytesPerPixel() != bytes)
        return;
    // The key is mapped to a stored pixel value once, so each pixel is compared by its raw bits.
    uint32_t k = source.MapColor(key);
    uint32_t weight = static_cast<uint32_t>(ClampAlpha(alpha, 255));
    // The rectangle is used as given; ContextDescriptor::CopyAreaAlphaKey clips it before calling
    // through the table.
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = source.GetPixelAddress(x, y + i);
        uint8_t* d = target.GetPixelAddress(dx, dy + i);
        int32_t j = BlendKeyedBlocks<Depth>(d, s, w, weight, k);
        for (; j < w; ++j) {
            uint32_t v = LoadPixel(s + j * bytes, bytes);
            // Pixels equal to the key are skipped, so the destination shows through wherever the
            // source holds the key colour.
            if (v != k)
                StorePixel(d + j * bytes, bytes, BlendStoredAt<Depth>(v, LoadPixel(d + j * bytes, bytes), weight));
        }
    }
}

// A 5- or 6-bit channel widened to 8 bits, blended, and narrowed by dropping the low bits.
uint32_t MixWidened(uint32_t s, uint32_t d, uint32_t f, uint32_t bits)
{
    // With 5 bits, top is 31, so channel 31 widens to 255. Narrowing by 8 - 5 = 3 bits turns an
    // 8-bit 128 into 16.
    uint32_t top = (1u << bits) - 1;
    uint32_t v = Mix255(s * 255 / top, d * 255 / top, f);
    return v >> (8 - bits);
}

template <int Depth>
uint32_t MaskBlend(uint32_t s, uint32_t d, uint32_t f)
{
    // At 15 bits, red is in bits 10-14 and green in bits 5-9, and the result leaves bit 15 at 0.
    if (Depth == 15)
        return MixWidened((s >> 10) & 31, (d >> 10) & 31, f, 5) << 10 |
               MixWidened((s >> 5) & 31, (d >> 5) & 31, f, 5) << 5 | MixWidened(s & 31, d & 31, f, 5);
    // At 16 bits, red is in bits 11-15 and green has six bits, 5-10.
    if (Depth == 16)
        return MixWidened((s >> 11) & 31, (d >> 11) & 31, f, 5) << 11 |
               MixWidened((s >> 5) & 63, (d >> 5) & 63, f, 6) << 5 | MixWidened(s & 31, d & 31, f, 5);
    // At 8 bits a single byte is mixed: weight 0 keeps d, and 255 or more takes s.
    if (Depth == 8)
        return f == 0 ? d : (f >= 255 ? s : Mix255(s & 0xFF, d & 0xFF, f));
    // At 24 and 32 bits the low three bytes are mixed. At 32 bits the destination's top byte is
    // kept; at 24 bits the result has no top byte.
    uint32_t result = Depth == 32 ? (d & 0xFF000000u) : 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= Mix255((s >> shift) & 0xFF, (d >> shift) & 0xFF, f) << shift;
    return result;
}

#if defined(__SSE2__)
// Eight 5- or 6-bit channels widened to 8 bits, exactly c * 255 / 31 (or / 63): the high
// half of c * 255 times a constant, shifted.
template <int Bits>
inline __m128i WidenLanes(__m128i c)
{
    __m128i x = _mm_mullo_epi16(c, _mm_set1_epi16(255));
    return Bits == 5 ? _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(8457)), 2)
                     : _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(8323)), 3);
}

// A channel of eight 15- or 16-bit pixels as MixWidened: widened, blended with the lanes'
// weights, narrowed.
template <int Bits>
inline __m128i MixWidenedLanes(__m128i s, __m128i d, __m128i f, __m128i nf)
{
    return _mm_srli_epi16(MixLanes(WidenLanes<Bits>(s), WidenLanes<Bits>(d), f, nf), 8 - Bits);
}

// Each pixel's weight in both 16-bit lanes of four 32-bit pixels, from their four bytes.
inline __m128i PixelWeights32(__m128i fourWeights)
{
    // The weight words f0..f3 become f0 f0 f1 f1 f2 f2 f3 f3, so each weight covers both 16-bit
    // lanes of its pixel.
    return _mm_unpacklo_epi16(fourWeights, fourWeights);
}

// Four or eight bytes at m in 16-bit lanes.
inline __m128i ByteLanes(const uint8_t* m, int count)
{
    // A count of 4 reads exactly four bytes through memcpy; a count of 8 loads eight.
    __m128i bytes;
    if (count == 4) {
        int32_t four;
        std::memcpy(&four, m, 4);
        bytes = _mm_cvtsi32_si128(four);
    } else {
        bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m));
    }
    // Each byte is zero-extended into its own 16-bit lane.
    return _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
}

// The mask weights alpha * m / 255 of mask bytes in 16-bit lanes.
inline __m128i MaskWeights(__m128i maskLanes, __m128i alpha)
{
    // This is the lane form of the scalar weight a * m[j] / 255 in CopyAreaAlphaMaskN.
    return Div255Lanes(_mm_mullo_epi16(maskLanes, alpha));
}
#endif

// The first pixels of an alpha map drawn sixteen bytes at a time (32, 16 and 15 bits): the
// stored value blended in with each map byte as its alpha, as the blendPixel routine does.
// The number done.
template <int Depth>
int32_t AlphaMapBlocks(uint8_t* d, uint32_t value, const uint8_t* m, int32_t w)
{
    int32_t j = 0;
#if defined(__SSE2__)
    if constexpr (Depth == 15 || Depth == 16 || Depth == 32) {
        constexpr int32_t bytes = BytesOf<Depth>(), lanes = 16 / bytes;
        const __m128i full = _mm_set1_epi16(255);
        // The stored colour value is repeated across the block: four copies at 32 bits, eight at
        // 15 and 16 bits.
        __m128i source = Depth == 32 ? _mm_set1_epi32(static_cast<int>(value))
                                     : _mm_set1_epi16(static_cast<short>(value));
        for (; j + lanes <= w; j += lanes) {
            // The map bytes at m + j give one weight per pixel, lanes bytes in all.
            __m128i f = ByteLanes(m + j, lanes), dv = Load16(d + j * bytes), out;
            if constexpr (Depth == 32) {
                __m128i even = PixelWeights32(f), odd = even, oddRest;
                FourthByteKept(odd, oddRest);
                out = BlendBytes(source, dv, even, _mm_sub_epi16(full, even), odd, oddRest);
            } else {
                out = BlendPixels16<Depth>(source, dv, f, _mm_sub_epi16(full, f));
            }
            Store16(d + j * bytes, out);
        }
    }
#else
    (void)d, (void)value, (void)m, (void)w;
#endif
    return j;
}

// AlphaMapBlocks for the depth of a destination; 0 at depths it does not serve.
int32_t AlphaMapBlocksAt(int32_t depth, uint8_t* d, uint32_t value, const uint8_t* m, int32_t w)
{
    // A 24-bit destination gets 0 here, and DrawAlphaMap then does every pixel through blendPixel.
    switch (depth) {
    case 15: return AlphaMapBlocks<15>(d, value, m, w);
    case 16: return AlphaMapBlocks<16>(d, value, m, w);
    case 32: return AlphaMapBlocks<32>(d, value, m, w);
    default: return 0;
    }
}

// The first pixels of a masked blend sixteen bytes at a time (32, 16 and 15 bits); a mask
// byte of 0 leaves the destination pixel as it is. The number done.
template <int Depth>
int32_t MaskBlendBlocks(uint8_t* d, const uint8_t* s, const uint8_t* m, int32_t w, uint32_t a)
{
    int32_t j = 0;
#if defined(__SSE2__)
    if constexpr (Depth == 15 || Depth == 16 || Depth == 32) {
        // As with the keyed blocks, rows that BlocksKeepOrder rejects go wholly to the scalar
        // loop.
        if (!BlocksKeepOrder(d, s))
            return 0;
        constexpr int32_t bytes = BytesOf<Depth>(), lanes = 16 / bytes;
        const __m128i alpha = _mm_set1_epi16(static_cast<short>(a)), full = _mm_set1_epi16(255);
        for (; j + lanes <= w; j += lanes) {
            __m128i maskLanes = ByteLanes(m + j, lanes), f = MaskWeights(maskLanes, alpha);
            __m128i sv = Load16(s + j * bytes), dv = Load16(d + j * bytes), out;
            if constexpr (Depth == 32) {
                __m128i even = PixelWeights32(f), odd = even, oddRest;
                FourthByteKept(odd, oddRest);
                out = BlendBytes(sv, dv, even, _mm_sub_epi16(full, even), odd, oddRest);
            } else {
                constexpr int redShift = Depth == 15 ? 10 : 11, greenBits = Depth == 15 ? 5 : 6;
                const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16((1 << greenBits) - 1);
                // Weight 0 gives back every channel, but a blend writes bit 15 of 15 bits as 0:
                // pixels whose mask byte is 0 take theirs back.
                __m128i keptBit = _mm_setzero_si128();
                if constexpr (Depth == 15)
                    keptBit = _mm_and_si128(_mm_cmpeq_epi16(maskLanes, keptBit),
                                            _mm_and_si128(dv, _mm_set1_epi16(static_cast<short>(0x8000))));
                __m128i nf = _mm_sub_epi16(full, f);
                // Each channel is masked out, blended as MixWidened does and shifted back: blue at
                // bit 0, green at bit 5, and red at bit 10 or 11.
                __m128i b = MixWidenedLanes<5>(_mm_and_si128(sv, five), _mm_and_si128(dv, five), f, nf);
                __m128i g = MixWidenedLanes<greenBits>(_mm_and_si128(_mm_srli_epi16(sv, 5), green),
                                                       _mm_and_si128(_mm_srli_epi16(dv, 5), green), f, nf);
                __m128i r = MixWidenedLanes<5>(_mm_and_si128(_mm_srli_epi16(sv, redShift), five),
                                               _mm_and_si128(_mm_srli_epi16(dv, redShift), five), f, nf);
                out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, redShift), _mm_slli_epi16(g, 5)), b);
                if constexpr (Depth == 15)
                    out = _mm_or_si128(out, keptBit);
            }
            Store16(d + j * bytes, out);
        }
    }
#else
    (void)d, (void)s, (void)m, (void)w, (void)a;
#endif
    return j;
}

template <int Depth>
void CopyAreaAlphaMaskN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                        int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest)
{
    constexpr int32_t bytes = BytesOf<Depth>();
    ContextDescriptor& target = dest ? *dest : source;
    if (target.GetBytesPerPixel() != bytes)
        return;
    uint32_t a = static_cast<uint32_t>(ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = source.GetPixelAddress(x, y + i);
        const uint8_t* m = mask->GetPixelAddress(x, y + i);
        uint8_t* d = target.GetPixelAddress(dx, dy + i);
        // The scalar loop starts at the first pixel the blocks left undone, so both paths together
        // cover every pixel once.
        for (int32_t j = MaskBlendBlocks<Depth>(d, s, m, w, a); j < w; ++j) {
            // A zero mask byte leaves the pixel as it is, as in the block path.
            if (!m[j])
                continue;
            // For example, alpha 200 and mask byte 128 give f = 200*128/255 = 100.
            uint32_t f = a * m[j] / 255;
            StorePixel(d + j * bytes, bytes,
                       MaskBlend<Depth>(LoadPixel(s + j * bytes, bytes), LoadPixel(d + j * bytes, bytes), f));
        }
    }
}

}  // namespace

void CopyAreaAlphaGeneric(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                          int32_t alpha, ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    // This routine checks the format, the disabled state and alpha itself; an alpha of 0 or less
    // draws nothing.
    if (!source.MatchFormat(target) || source.IsDisabled() || alpha <= 0)
        return;
    // An alpha of 255 or more is a plain copy, so the per-pixel blend runs only for 1-254.
    if (alpha >= 255) {
        source.CopyAreaPlain(x, y, w, h, dx, dy, &target);
        return;
    }
    tClippedArea a;
    if (!source.ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    for (int32_t i = 0; i < a.h; ++i) {
        for (int32_t j = 0; j < a.w; ++j) {
            // Each pixel is read and written as a tColor, so the loop works at any depth that
            // GetPixel and PutPixel handle.
            tColor s = source.GetPixel(a.x + j, a.y + i);
            tColor d = target.GetPixel(a.dx + j, a.dy + i);
            target.PutPixel(a.dx + j, a.dy + i, AlphaBlendColor(s, d, alpha));
        }
    }
}

template <int Depth>
void SetAlphaEntries(tContextRoutines& table)
{
    // Each depth gets all three alpha copies from one template instance.
    table.copyAreaAlpha = CopyAreaAlphaN<Depth>;
    table.copyAreaAlphaMask = CopyAreaAlphaMaskN<Depth>;
    table.copyAreaAlphaKey = CopyAreaAlphaKeyN<Depth>;
}

void AlphaRoutinesFor(int32_t depth, tContextRoutines& table)
{
    switch (depth) {
    // At 8 bits only the mask copy is set; copyAreaAlpha and copyAreaAlphaKey stay as the table
    // had them.
    case 8: table.copyAreaAlphaMask = CopyAreaAlphaMaskN<8>; break;
    case 15: SetAlphaEntries<15>(table); break;
    case 16: SetAlphaEntries<16>(table); break;
    case 24: SetAlphaEntries<24>(table); break;
    case 32: SetAlphaEntries<32>(table); break;
    // At any other depth the table is left as it was.
    default: break;
    }
}

}  // namespace detail

namespace {

// An alpha mask is an 8-bit context of exactly the source's size.
bool MaskFits(const ContextDescriptor* mask, const ContextDescriptor& source)
{
    // The mask must match the source's width and height, so it can be addressed with the source's
    // x and y.
    return mask && mask->GetData() && mask->GetDepth() == 8 && mask->GetWidth() == source.GetWidth() &&
           mask->GetHeight() == source.GetHeight();
}

// Cuts a clipped area to the part where the mask has memory behind it (all of it but for a
// mask that is a view past its page's edge): mask pixels without memory draw nothing.
bool CutToMask(const ContextDescriptor& mask, tClippedArea& a)
{
    // For example, a memory left of 3 and an a.x of 1 give left = 2: both the source and the
    // destination move right by 2, and the width shrinks by 2.
    const int32_t left = mask.GetMemoryLeft() - a.x, top = mask.GetMemoryTop() - a.y;
    if (left > 0) {
        a.x += left;
        a.dx += left;
        a.w -= left;
    }
    if (top > 0) {
        a.y += top;
        a.dy += top;
        a.h -= top;
    }
    // Only the left and top edges are cut here.
    return a.w > 0 && a.h > 0;
}

}  // namespace

void ContextDescriptor::CopyAreaAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha,
                                      ContextDescriptor* dest)
{
    // Only alpha 0 is rejected here. The area goes unclipped to the routine, and CopyAreaAlphaN
    // clips it there.
    if (alpha == 0)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled)
        return;
    // A depth without a table entry draws nothing.
    if (routines.copyAreaAlpha)
        routines.copyAreaAlpha(*this, x, y, w, h, dx, dy, alpha, &target);
}

void ContextDescriptor::CopyAreaAlphaKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                         int32_t alpha, tColor key, ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled || alpha == 0)
        return;
    tClippedArea a;
    // Clipping happens here because the keyed routine uses its rectangle as given.
    if (!routines.copyAreaAlphaKey || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    routines.copyAreaAlphaKey(*this, a.x, a.y, a.w, a.h, a.dx, a.dy, alpha, key, &target);
}

void ContextDescriptor::CopyAreaAlphaMask(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                          int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest)
{
    // A missing or mismatched mask draws nothing, and this is checked before anything else.
    if (!MaskFits(mask, *this) || alpha == 0)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled)
        return;
    tClippedArea a;
    // ClipAreas runs first, then CutToMask, so the routine reads only mask rows and columns that
    // have memory.
    if (!routines.copyAreaAlphaMask || !ClipAreas(target, x, y, w, h, dx, dy, &a) || !CutToMask(*mask, a))
        return;
    routines.copyAreaAlphaMask(*this, a.x, a.y, a.w, a.h, a.dx, a.dy, alpha, mask, &target);
}

void ContextDescriptor::CopyAreaAlphaMaskTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                              int32_t alpha, tColor tint, const ContextDescriptor* mask,
                                              ContextDescriptor* dest)
{
    // Under ModulateColor an all-0xFF tint changes nothing, so the untinted mask copy is used.
    if (tint == 0xFFFFFFFFu) {
        CopyAreaAlphaMask(x, y, w, h, dx, dy, alpha, mask, dest);
        return;
    }
    if (!MaskFits(mask, *this) || alpha == 0)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled)
        return;
    tClippedArea a;
    // Unlike the other copies, the tinted one runs per pixel here rather than through a depth
    // routine.
    if (!ClipAreas(target, x, y, w, h, dx, dy, &a) || !CutToMask(*mask, a))
        return;
    uint32_t clamped = static_cast<uint32_t>(detail::ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < a.h; ++i) {
        const uint8_t* m = mask->GetPixelAddress(a.x, a.y + i);
        for (int32_t j = 0; j < a.w; ++j) {
            if (!m[j])
                continue;
            // The source pixel is tinted byte by byte, and its alpha byte is scaled as well.
            tColor c = ModulateColor(GetPixel(a.x + j, a.y + i), tint);
            // For example, alpha 255, mask byte 128 and tinted alpha 255 give 128 * 255 / 255 =
            // 128.
            uint32_t newAlpha = (clamped * m[j] / 255) * (c >> 24) / 255;
            target.PutPixel(a.dx + j, a.dy + i, (c & 0x00FFFFFFu) | newAlpha << 24);
        }
    }
}

void ContextDescriptor::DrawAlphaMap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor colour,
                                     ContextDescriptor* dest)
{
    // The map must be 8-bit and a destination is required, so an alpha map is never drawn onto
    // itself.
    if (!dest || depth != 8 || disabled)
        return;
    int32_t d = dest->GetDepth();
    if (d != 15 && d != 16 && d != 24 && d != 32)
        return;
    tClippedArea a;
    if (!dest->Routines().blendPixel || !ClipAreas(*dest, x, y, w, h, dx, dy, &a))
        return;
    uint8_t v[4];
    // The colour is mapped to the destination's pixel value once and stored into the four bytes of
    // v, the source that blendPixel reads for every pixel.
    uint32_t value = dest->MapColor(colour);
    detail::StorePixel(v, 4, value);
    int32_t bytes = dest->GetBytesPerPixel();
    for (int32_t i = 0; i < a.h; ++i) {
        const uint8_t* m = GetPixelAddress(a.x, a.y + i);
        uint8_t* p = dest->GetPixelAddress(a.dx, a.dy + i);
        // The block path runs first where the depth has one. The remaining pixels, or all of them
        // at 24 bits, go through blendPixel with the map byte as alpha.
        for (int32_t j = detail::AlphaMapBlocksAt(d, p, value, m, a.w); j < a.w; ++j)
            dest->Routines().blendPixel(p + j * bytes, v, m[j]);
    }
}

void ContextDescriptor::BlendPixelPtr(uint8_t* destination, const uint8_t* source, int32_t alpha) const
{
    // A context without a blendPixel routine ignores the call.
    if (routines.blendPixel)
        routines.blendPixel(destination, source, alpha);
}

}  // namespace QV::Graphic
