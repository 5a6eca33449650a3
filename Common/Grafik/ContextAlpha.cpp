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
    return Depth == 15 ? 2 : Depth / 8;
}

template <int Depth>
void CopyAreaAlphaN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                    int32_t alpha, ContextDescriptor* dest)
{
    constexpr int32_t bytes = BytesOf<Depth>();
    ContextDescriptor& target = dest ? *dest : source;
    tClippedArea a;
    if (target.GetBytesPerPixel() != bytes || !source.ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    uint32_t weight = static_cast<uint32_t>(ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < a.h; ++i)
        BlendSpan<Depth>(target.GetPixelAddress(a.dx, a.dy + i), source.GetPixelAddress(a.x, a.y + i), a.w, weight);
}

template <int Depth>
void CopyAreaAlphaKeyN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                       int32_t alpha, tColor key, ContextDescriptor* dest)
{
    constexpr int32_t bytes = BytesOf<Depth>();
    ContextDescriptor& target = dest ? *dest : source;
    if (target.GetBytesPerPixel() != bytes)
        return;
    uint32_t k = source.MapColor(key);
    uint32_t weight = static_cast<uint32_t>(ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < h; ++i) {
        const uint8_t* s = source.GetPixelAddress(x, y + i);
        uint8_t* d = target.GetPixelAddress(dx, dy + i);
        for (int32_t j = 0; j < w; ++j) {
            uint32_t v = LoadPixel(s + j * bytes, bytes);
            if (v != k)
                StorePixel(d + j * bytes, bytes, BlendStoredAt<Depth>(v, LoadPixel(d + j * bytes, bytes), weight));
        }
    }
}

// A 5- or 6-bit channel widened to 8 bits, blended, and narrowed by dropping the low bits.
uint32_t MixWidened(uint32_t s, uint32_t d, uint32_t f, uint32_t bits)
{
    uint32_t top = (1u << bits) - 1;
    uint32_t v = Mix255(s * 255 / top, d * 255 / top, f);
    return v >> (8 - bits);
}

template <int Depth>
uint32_t MaskBlend(uint32_t s, uint32_t d, uint32_t f)
{
    if (Depth == 15)
        return MixWidened((s >> 10) & 31, (d >> 10) & 31, f, 5) << 10 | MixWidened((s >> 5) & 31, (d >> 5) & 31, f, 5) << 5 |
               MixWidened(s & 31, d & 31, f, 5);
    if (Depth == 16)
        return MixWidened((s >> 11) & 31, (d >> 11) & 31, f, 5) << 11 | MixWidened((s >> 5) & 63, (d >> 5) & 63, f, 6) << 5 |
               MixWidened(s & 31, d & 31, f, 5);
    if (Depth == 8)
        return f == 0 ? d : (f >= 255 ? s : Mix255(s & 0xFF, d & 0xFF, f));
    uint32_t result = Depth == 32 ? (d & 0xFF000000u) : 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= Mix255((s >> shift) & 0xFF, (d >> shift) & 0xFF, f) << shift;
    return result;
}

template <int Depth>
void CopyAreaAlphaMaskN(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                        int32_t dy, int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest)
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
        for (int32_t j = 0; j < w; ++j) {
            if (!m[j])
                continue;
            uint32_t f = a * m[j] / 255;
            StorePixel(d + j * bytes, bytes,
                       MaskBlend<Depth>(LoadPixel(s + j * bytes, bytes), LoadPixel(d + j * bytes, bytes), f));
        }
    }
}

}  // namespace

void CopyAreaAlphaGeneric(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                          int32_t dy, int32_t alpha, ContextDescriptor* dest)
{
    ContextDescriptor& target = dest ? *dest : source;
    if (!source.MatchFormat(target) || source.IsDisabled() || alpha <= 0)
        return;
    if (alpha >= 255) {
        source.CopyAreaPlain(x, y, w, h, dx, dy, &target);
        return;
    }
    tClippedArea a;
    if (!source.ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    for (int32_t i = 0; i < a.h; ++i) {
        for (int32_t j = 0; j < a.w; ++j) {
            tColor s = source.GetPixel(a.x + j, a.y + i);
            tColor d = target.GetPixel(a.dx + j, a.dy + i);
            target.PutPixel(a.dx + j, a.dy + i, AlphaBlendColor(s, d, alpha));
        }
    }
}

template <int Depth>
void SetAlphaEntries(tContextRoutines& table)
{
    table.copyAreaAlpha = CopyAreaAlphaN<Depth>;
    table.copyAreaAlphaMask = CopyAreaAlphaMaskN<Depth>;
    table.copyAreaAlphaKey = CopyAreaAlphaKeyN<Depth>;
}

void AlphaRoutinesFor(int32_t depth, tContextRoutines& table)
{
    switch (depth) {
    case 8: table.copyAreaAlphaMask = CopyAreaAlphaMaskN<8>; break;
    case 15: SetAlphaEntries<15>(table); break;
    case 16: SetAlphaEntries<16>(table); break;
    case 24: SetAlphaEntries<24>(table); break;
    case 32: SetAlphaEntries<32>(table); break;
    default: break;
    }
}

}  // namespace detail

namespace {

// An alpha mask is an 8-bit context of exactly the source's size.
bool MaskFits(const ContextDescriptor* mask, const ContextDescriptor& source)
{
    return mask && mask->GetData() && mask->GetDepth() == 8 && mask->GetWidth() == source.GetWidth() &&
           mask->GetHeight() == source.GetHeight();
}

}  // namespace

void ContextDescriptor::CopyAreaAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha,
                                      ContextDescriptor* dest)
{
    if (alpha == 0)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled)
        return;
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
    if (!routines.copyAreaAlphaKey || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    routines.copyAreaAlphaKey(*this, a.x, a.y, a.w, a.h, a.dx, a.dy, alpha, key, &target);
}

void ContextDescriptor::CopyAreaAlphaMask(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                          int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest)
{
    if (!MaskFits(mask, *this) || alpha == 0)
        return;
    ContextDescriptor& target = dest ? *dest : *this;
    if (!MatchFormat(target) || disabled)
        return;
    tClippedArea a;
    if (!routines.copyAreaAlphaMask || !ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    routines.copyAreaAlphaMask(*this, a.x, a.y, a.w, a.h, a.dx, a.dy, alpha, mask, &target);
}

void ContextDescriptor::CopyAreaAlphaMaskTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                              int32_t alpha, tColor tint, const ContextDescriptor* mask,
                                              ContextDescriptor* dest)
{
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
    if (!ClipAreas(target, x, y, w, h, dx, dy, &a))
        return;
    uint32_t clamped = static_cast<uint32_t>(detail::ClampAlpha(alpha, 255));
    for (int32_t i = 0; i < a.h; ++i) {
        const uint8_t* m = mask->GetPixelAddress(a.x, a.y + i);
        for (int32_t j = 0; j < a.w; ++j) {
            if (!m[j])
                continue;
            tColor c = ModulateColor(GetPixel(a.x + j, a.y + i), tint);
            uint32_t newAlpha = (clamped * m[j] / 255) * (c >> 24) / 255;
            target.PutPixel(a.dx + j, a.dy + i, (c & 0x00FFFFFFu) | newAlpha << 24);
        }
    }
}

void ContextDescriptor::DrawAlphaMap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor colour,
                                     ContextDescriptor* dest)
{
    if (!dest || depth != 8 || disabled)
        return;
    int32_t d = dest->GetDepth();
    if (d != 15 && d != 16 && d != 24 && d != 32)
        return;
    tClippedArea a;
    if (!dest->Routines().blendPixel || !ClipAreas(*dest, x, y, w, h, dx, dy, &a))
        return;
    uint8_t v[4];
    detail::StorePixel(v, 4, dest->MapColor(colour));
    int32_t bytes = dest->GetBytesPerPixel();
    for (int32_t i = 0; i < a.h; ++i) {
        const uint8_t* m = GetPixelAddress(a.x, a.y + i);
        uint8_t* p = dest->GetPixelAddress(a.dx, a.dy + i);
        for (int32_t j = 0; j < a.w; ++j)
            dest->Routines().blendPixel(p + j * bytes, v, m[j]);
    }
}

void ContextDescriptor::BlendPixelPtr(uint8_t* destination, const uint8_t* source, int32_t alpha) const
{
    if (routines.blendPixel)
        routines.blendPixel(destination, source, alpha);
}

}  // namespace QV::Graphic
