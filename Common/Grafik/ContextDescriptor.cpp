// ContextDescriptor: construction, attachment to pages, depth set-up, colour mapping and
// single-pixel access.
#include "Grafik/ContextDescriptor.h"

#include "Grafik/ContextRoutines.h"
#include "Grafik/GFXPage.h"
#include "core/Log.h"

#include <cstring>

namespace QV::Graphic {

ContextDescriptor::ContextDescriptor()
    : disabled(1), depth(0), clipLeft(0), clipTop(0), clipRight(0), clipBottom(0), routines{}
{
}

ContextDescriptor::ContextDescriptor(const ImageData* source) : ContextDescriptor()
{
    if (!source)
        return;
    if (!CreateData(source->GetWidth(), source->GetHeight(), source->GetFormat(), source->GetPitch()))
        return;
    if (data && source->GetData()) {
        if (pitch == source->GetPitch()) {
            std::memcpy(data, source->GetData(), static_cast<size_t>(pitch) * height);
        } else {
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(GetRow(y), source->GetRow(y), static_cast<size_t>(rowSize));
        }
    }
    const Palette* theirs = source->GetPalette();
    if (theirs && palette && theirs->GetData() && palette->GetData()) {
        uint32_t n = theirs->GetCount() < palette->GetCount() ? theirs->GetCount() : palette->GetCount();
        std::memcpy(palette->GetData(), theirs->GetData(), static_cast<size_t>(n) * 3);
    }
}

ContextDescriptor::ContextDescriptor(const ImageData& source) : ContextDescriptor()
{
    if (!CreateData(source.GetWidth(), source.GetHeight(), source.GetFormat(), source.GetPitch()))
        return;
    if (data && source.GetData()) {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(GetRow(y), source.GetRow(y), static_cast<size_t>(rowSize));
    }
    if (source.GetPalette())
        SetPalette(source.GetPalette());
}

ContextDescriptor::ContextDescriptor(const ContextDescriptor& other)
    : ContextDescriptor(static_cast<const ImageData&>(other))
{
    colorKey = other.colorKey;
    colorKeyEnabled = other.colorKeyEnabled;
    SetClipRect(other.clipLeft, other.clipTop, other.clipRight, other.clipBottom);
}

ContextDescriptor::ContextDescriptor(GFXPage* page, Palette* pagePalette) : ContextDescriptor()
{
    disabled = 0;
    Attach2(page, pagePalette);
}

ContextDescriptor::~ContextDescriptor() = default;

ContextDescriptor& ContextDescriptor::operator=(const ImageData& source)
{
    if (this == &source)
        return *this;
    ImageData::operator=(source);
    int32_t kept = pitch;
    SetupDepth();
    pitch = kept;
    return *this;
}

ContextDescriptor& ContextDescriptor::operator=(const ContextDescriptor& other)
{
    return *this = static_cast<const ImageData&>(other);
}

void ContextDescriptor::ClipToBuffer()
{
    clipLeft = 0;
    clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
}

bool ContextDescriptor::CreateData(int32_t newWidth, int32_t newHeight, int32_t newFormat, int32_t newPitch)
{
    if (!ImageData::CreateData(newWidth, newHeight, newFormat, newPitch))
        return false;
    depth = GetDepth();
    ClipToBuffer();
    disabled = 0;
    // ImageData's pitch is never below the row length; keep it over SetupDepth.
    int32_t kept = pitch;
    SetupDepth();
    pitch = kept;
    return true;
}

void ContextDescriptor::SetData(int32_t newWidth, int32_t newHeight, int32_t newPitch, int32_t newFormat,
                                uint8_t* pixels)
{
    ImageData::SetData(newWidth, newHeight, newPitch, newFormat, pixels);
    depth = GetDepth();
    ClipToBuffer();
    // A view without memory must never be drawn into.
    disabled = pixels ? 0 : 1;
    SetupDepth();
    if (newPitch)
        pitch = newPitch;
}

bool ContextDescriptor::ConvertSelfTo(int32_t newFormat, int32_t newPitch, uint8_t useKey, tColor key, int32_t x,
                                      int32_t y, int32_t w, int32_t h)
{
    if (!ImageData::ConvertSelfTo(newFormat, newPitch, useKey, key, x, y, w, h))
        return false;
    depth = GetDepth();
    int32_t kept = pitch;
    SetupDepth();
    pitch = kept;
    // The clip stays, but never outside a buffer that got smaller.
    SetClipRect(clipLeft, clipTop, clipRight, clipBottom);
    return true;
}

bool ContextDescriptor::Attach2(GFXPage* page, Palette* pagePalette)
{
    if (!page)
        return false;
    ReleasePixels();
    ReleasePalette();
    disabled = 0;
    data = page->GetData();
    width = page->GetWidth();
    height = page->GetHeight();
    depth = page->GetDepth();
    if (depth <= 8 && pagePalette)
        SetPalette(pagePalette);
    format = FormatFromDepth(depth);
    SetupDepth();
    pitch = page->GetPitch();
    clipLeft = page->GetClipLeft();
    clipTop = page->GetClipTop();
    clipRight = page->GetClipRight();
    clipBottom = page->GetClipBottom();
    if (!data)
        disabled = 1;

    int32_t ox = page->GetOriginX();
    int32_t oy = page->GetOriginY();
    if (ox != 0 || oy != 0) {
        if (static_cast<int64_t>(oy) + height < clipTop || static_cast<int64_t>(ox) + width < clipLeft)
            disabled = 1;
        // A view may only start inside the page: its first pixel is the view's pixel pointer.
        if (ox < 0 || oy < 0 || ox >= width || oy >= height)
            disabled = 1;
        if (!disabled) {
            clipLeft = clipLeft - ox < 0 ? 0 : clipLeft - ox;
            clipTop = clipTop - oy < 0 ? 0 : clipTop - oy;
            clipRight -= ox;
            clipBottom -= oy;
            data += static_cast<ptrdiff_t>(oy) * pitch + static_cast<ptrdiff_t>(ox) * GetBytesPerPixel();
            height -= oy;
            width -= ox;
        }
    }
    // The page's clip may be wider than its memory; the view never is.
    if (disabled) {
        clipLeft = clipTop = 0;
        clipRight = clipBottom = -1;
    } else {
        SetClipRect(clipLeft, clipTop, clipRight, clipBottom);
    }
    return true;
}

void ContextDescriptor::Clear()
{
    ReleasePixels();
    ReleasePalette();
    width = height = pitch = rowSize = 0;
    format = PF_NONE;
    depth = 0;
    disabled = 1;
    clipLeft = clipTop = 0;
    clipRight = clipBottom = -1;
    routines = tContextRoutines{};
    routines.copyAreaAlpha = detail::CopyAreaAlphaGeneric;
}

bool ContextDescriptor::ConvertSelfToDepth(int32_t newDepth, int32_t newPitch, uint32_t useKey, tColor key, int32_t x,
                                           int32_t y, int32_t w, int32_t h)
{
    return ConvertSelfTo(FormatFromDepth(newDepth), newPitch, static_cast<uint8_t>(useKey & 0xFF), key, x, y, w, h);
}

ContextDescriptor* ContextDescriptor::ConvertTo(int32_t newFormat, int32_t newPitch, uint8_t useKey, tColor key,
                                                int32_t x, int32_t y, int32_t w, int32_t h) const
{
    ContextDescriptor* result = new ContextDescriptor();
    if (w == 0)
        w = width;
    if (h == 0)
        h = height;
    if (!result->CreateData(w, h, newFormat, newPitch)) {
        delete result;
        Log("ContextDescriptor::ConvertTo: CreateData failed");
        return nullptr;
    }
    if (!ConvertInto(result, useKey, key, x, y, w, h)) {
        delete result;
        Log("ContextDescriptor::ConvertTo: ConvertInto failed");
        return nullptr;
    }
    return result;
}

ContextDescriptor* ContextDescriptor::ConvertToDepth(int32_t newDepth, int32_t newPitch, uint8_t useKey, tColor key,
                                                     int32_t x, int32_t y, int32_t w, int32_t h) const
{
    return ConvertTo(FormatFromDepth(newDepth), newPitch, useKey, key, x, y, w, h);
}

void ContextDescriptor::SetupDepth()
{
    routines = tContextRoutines{};
    routines.copyAreaAlpha = detail::CopyAreaAlphaGeneric;
    int64_t w = width < 0 ? 0 : width;
    int64_t row;
    switch (depth) {
    case 1: row = (w + 7) / 8; break;
    case 4: row = (w + 1) / 2; break;
    case 8: row = w; break;
    case 15:
    case 16: row = 2 * w; break;
    case 24: row = 3 * w; break;
    case 32: row = 4 * w; break;
    default: return;
    }
    rowSize = row > INT32_MAX ? 0 : static_cast<int32_t>(row);
    pitch = rowSize;
    detail::PixelRoutinesFor(depth, routines);
    detail::LineRoutinesFor(depth, routines);
    detail::CopyRoutinesFor(depth, routines);
    detail::AlphaRoutinesFor(depth, routines);
    detail::ZoomRoutinesFor(depth, routines);
}

int32_t ContextDescriptor::GetPaletteIndex(tColor colour) const
{
    return palette ? palette->FindNearest(colour) : 0;
}

uint32_t ContextDescriptor::MapColor(tColor colour) const
{
    switch (depth) {
    case 1:
    case 4:
    case 8: return static_cast<uint32_t>(GetPaletteIndex(colour));
    case 15: return ((colour & 0xFF0000) >> 19) << 10 | ((colour & 0xFF00) >> 11) << 5 | (colour & 0xFF) >> 3;
    case 16: return ((colour & 0xF80000) >> 19) << 11 | ((colour & 0xFC00) >> 10) << 5 | (colour & 0xF8) >> 3;
    case 24: return colour & 0xFFFFFF;
    default: return colour;
    }
}

void ContextDescriptor::PutPixel(int32_t x, int32_t y, tColor colour)
{
    if (!data || disabled || !InClip(x, y) || !routines.putPixel)
        return;
    routines.putPixel(*this, x, y, MapColor(colour));
}

void ContextDescriptor::PutPixelUnclipped(int32_t x, int32_t y, tColor colour)
{
    // Callers have tested the clip; the buffer's bounds are still kept.
    if (!data || x < 0 || y < 0 || x >= width || y >= height || !routines.putPixel)
        return;
    routines.putPixel(*this, x, y, MapColor(colour));
}

tColor ContextDescriptor::GetPixel(int32_t x, int32_t y) const
{
    if (!data || disabled || !InClip(x, y) || !routines.getPixel)
        return 0;
    return routines.getPixel(*this, x, y);
}

void ContextDescriptor::PutDirectPixel(int32_t x, int32_t y, uint32_t value)
{
    if (!data || x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* row = data + static_cast<ptrdiff_t>(y) * pitch;
    switch (depth) {
    case 1: {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = value ? static_cast<uint8_t>(row[x >> 3] | bit) : static_cast<uint8_t>(row[x >> 3] & ~bit);
        break;
    }
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<uint8_t>(((value & 0x0F) << 4) | (b & 0x0F));
        break;
    }
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: detail::StorePixel(row + static_cast<ptrdiff_t>(x) * GetBytesPerPixel(), GetBytesPerPixel(), value); break;
    default: Log("ContextDescriptor::PutDirectPixel unsupported depth %d\n", depth); break;
    }
}

uint32_t ContextDescriptor::GetDirectPixel(int32_t x, int32_t y) const
{
    if (!data || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* row = data + static_cast<ptrdiff_t>(y) * pitch;
    switch (depth) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: return detail::LoadPixel(row + static_cast<ptrdiff_t>(x) * GetBytesPerPixel(), GetBytesPerPixel());
    default: Log("ContextDescriptor::GetDirectPixel unsupported depth %d\n", depth); return 0;
    }
}

void ContextDescriptor::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    clipLeft = left >= 0 && left < width && left <= right ? left : 0;
    clipTop = top >= 0 && top < height && top <= bottom ? top : 0;
    clipRight = right >= 0 && right < width ? right : width - 1;
    clipBottom = bottom >= 0 && bottom < height ? bottom : height - 1;
}

void ContextDescriptor::CopyPixelPtr(uint8_t* destination, const uint8_t* source) const
{
    if (routines.copyPixel)
        routines.copyPixel(destination, source);
}

}  // namespace QV::Graphic
