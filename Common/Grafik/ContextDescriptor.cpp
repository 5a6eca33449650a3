// ContextDescriptor: construction, attachment to pages, depth set-up, colour mapping and
// single-pixel access.
#include "Grafik/ContextDescriptor.h"

#include "Grafik/ContextRoutines.h"
#include "Grafik/GFXPage.h"
#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace QV::Graphic {

// Starts disabled, with no depth and therefore no routines, so nothing draws until data is created
// or attached.
ContextDescriptor::ContextDescriptor()
    : disabled(1), depth(0), clipLeft(0), clipTop(0), clipRight(0), clipBottom(0), routines{}
{
}

// Makes an owned copy of source's pixels; a null source, or failed allocation, leaves the disabled
// default.
ContextDescriptor::ContextDescriptor(const ImageData* source) : ContextDescriptor()
{
    if (!source)
        return;
    if (!CreateData(source->GetWidth(), source->GetHeight(), source->GetFormat(), source->GetPitch()))
        return;
    if (data && source->GetData()) {
        // With equal pitch and whole memory, the rows lie back to back; height 10, pitch 2560,
        // rowSize 2500 copies 9 * 2560 + 2500 = 25,540 bytes in one call.
        if (pitch == source->GetPitch() && source->HasWholeMemory()) {
            // Up to the last row's end only: a view's last row may end where its memory does.
            if (height > 0)
                std::memcpy(data, source->GetData(), static_cast<size_t>(pitch) * (height - 1) + rowSize);
        } else {
            // Otherwise each row is copied through CopyRowTo, limited to this context's rowSize.
            for (int32_t y = 0; y < height; ++y)
                source->CopyRowTo(y, GetRow(y), static_cast<size_t>(rowSize));
        }
    }
    const Palette* theirs = source->GetPalette();
    if (theirs && palette && theirs->GetData() && palette->GetData()) {
        // Copies the smaller of the two entry counts, at 3 bytes per entry, so neither palette is
        // overrun.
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
            source.CopyRowTo(y, GetRow(y), static_cast<size_t>(rowSize));
    }
    if (source.GetPalette())
        SetPalette(source.GetPalette());
}

// Copies pixels through the ImageData constructor, then the colour key and the clip; SetClipRect
// re-bounds the clip to the new buffer.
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

// SetupDepth sets pitch to the packed row length, so ImageData's pitch is saved and put back.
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

// The edges are inclusive; a width or height of 0 gives a right or bottom edge of -1, an empty
// clip.
void ContextDescriptor::ClipToBuffer()
{
    clipLeft = 0;
    clipTop = 0;
    clipRight = width - 1;
    clipBottom = height - 1;
}

// On success, the context owns fresh memory, is enabled, clipped to the whole buffer and has the
// routines for its depth.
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
    disabled = 0;
    SetupDepth();
    // A newPitch of 0 keeps the packed row length that SetupDepth set.
    if (newPitch)
        pitch = newPitch;
    // A view without memory must never be drawn into.
    if (!pixels)
        DropMemory();
}

// Moving the memory start to the full width and height leaves no pixel with memory, and clip right
// and bottom of -1 leave an empty clip, so both the unclipped and clipped writes stop.
void ContextDescriptor::DropMemory()
{
    data = nullptr;
    SetMemoryStart(width > 0 ? width : 0, height > 0 ? height : 0);
    disabled = 1;
    clipLeft = clipTop = 0;
    clipRight = clipBottom = -1;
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
    // Any pixels or palette the context held are released before it points into the page's memory.
    ReleasePixels();
    ReleasePalette();
    disabled = 0;
    data = page->GetData();
    width = page->GetWidth();
    height = page->GetHeight();
    depth = page->GetDepth();
    // Only page depths of 8 bits or below take the palette.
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

    // With an origin the view's (0, 0) is the page's pixel at the origin, the clip moves with
    // it, and the view is cut at the page's right and bottom edges. Of a view reaching past the
    // left or top edge only the part on the page has memory. Below 8 bits only rows move.
    const int32_t ox = page->GetOriginX(), oy = page->GetOriginY();
    // Below 8 bits, the pixel size is 0, so a horizontal origin does not move the data pointer.
    const int64_t columnShift = GetBytesPerPixel() ? ox : 0;
    int64_t left = clipLeft, top = clipTop, right = clipRight, bottom = clipBottom;
    int64_t viewWidth = width, viewHeight = height, memoryColumns = 0, memoryRows = 0;
    if (ox != 0 || oy != 0) {
        // Example: ox = 10 on a page 100 wide with clip 0..99 gives view clip 0..89, width 90, and
        // data moved 10 pixels right; ox = -5 keeps width 100, gives memoryColumns 5, and clip
        // 5..99, view column 5 being page column 0.
        left = std::max<int64_t>(left - ox, 0);
        top = std::max<int64_t>(top - oy, 0);
        right -= ox;
        bottom -= oy;
        if (static_cast<int64_t>(oy) + height >= height)
            viewHeight = static_cast<int64_t>(height) - oy;
        if (static_cast<int64_t>(ox) + width >= width)
            viewWidth = static_cast<int64_t>(width) - ox;
        memoryColumns = std::max<int64_t>(-columnShift, 0);
        memoryRows = std::max<int64_t>(-static_cast<int64_t>(oy), 0);
    }
    // The clip is held to the part of the view with memory behind it; a view with nothing
    // of the page's clip in it is disabled.
    left = std::max(left, memoryColumns);
    top = std::max(top, memoryRows);
    right = std::min(right, viewWidth - 1);
    bottom = std::min(bottom, viewHeight - 1);
    if (left > right || top > bottom)
        disabled = 1;
    if (disabled) {
        // The page's size stays, but none of its pixels is reached through the view.
        DropMemory();
        return true;
    }
    // Only positive origins move the data pointer; for negative ones the view's rows start before
    // the page and the memory start marks where the page begins.
    data += std::max<int64_t>(oy, 0) * pitch + std::max<int64_t>(columnShift, 0) * GetBytesPerPixel();
    width = static_cast<int32_t>(viewWidth);
    height = static_cast<int32_t>(viewHeight);
    rowSize = static_cast<int32_t>(RowSizeFor(format, width));
    SetMemoryStart(static_cast<int32_t>(memoryColumns), static_cast<int32_t>(memoryRows));
    clipLeft = static_cast<int32_t>(left);
    clipTop = static_cast<int32_t>(top);
    clipRight = static_cast<int32_t>(right);
    clipBottom = static_cast<int32_t>(bottom);
    return true;
}

// Returns the context to an empty, disabled state; copyAreaAlpha is still set to the generic
// routine so that entry is never empty.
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
    // Only the low byte of useKey is passed on.
    return ConvertSelfTo(FormatFromDepth(newDepth), newPitch, static_cast<uint8_t>(useKey & 0xFF), key, x, y, w, h);
}

// The caller owns the returned context and must delete it; on any failure, nullptr is returned
// after a log line. A w or h of 0 means the full width or height.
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
    // Every entry is reset before the depth's routines are filled in, so none is left over from an
    // earlier depth.
    routines = tContextRoutines{};
    routines.copyAreaAlpha = detail::CopyAreaAlphaGeneric;
    int64_t w = width < 0 ? 0 : width;
    int64_t row;
    switch (depth) {
    // Sub-byte rows round up: depth 1 with w = 10 gives 2 bytes, and depth 4 with w = 5 gives 3
    // bytes.
    case 1: row = (w + 7) / 8; break;
    case 4: row = (w + 1) / 2; break;
    case 8: row = w; break;
    case 15:
    case 16: row = 2 * w; break;
    case 24: row = 3 * w; break;
    case 32: row = 4 * w; break;
    // An unknown depth keeps only the generic alpha routine and leaves rowSize and pitch as they
    // were.
    default: return;
    }
    // A row longer than INT32_MAX bytes gives rowSize 0 rather than a wrapped value.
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
    // Without a palette, every colour maps to index 0.
    return palette ? palette->FindNearest(colour) : 0;
}

uint32_t ContextDescriptor::MapColor(tColor colour) const
{
    switch (depth) {
    case 1:
    case 4:
    case 8: return static_cast<uint32_t>(GetPaletteIndex(colour));
    // This packs 5 bits per channel; 0xFF8040 gives 31 << 10 | 16 << 5 | 8 = 0x7E08.
    case 15: return ((colour & 0xFF0000) >> 19) << 10 | ((colour & 0xFF00) >> 11) << 5 | (colour & 0xFF) >> 3;
    // This packs 5-6-5; 0xFF8040 gives 31 << 11 | 32 << 5 | 8 = 0xFC08.
    case 16: return ((colour & 0xF80000) >> 19) << 11 | ((colour & 0xFC00) >> 10) << 5 | (colour & 0xF8) >> 3;
    // Drops the top byte; 32-bit and other depths pass the colour through unchanged.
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

// Skips the clip test but still refuses pixels outside the memory start or the buffer.
void ContextDescriptor::PutPixelUnclipped(int32_t x, int32_t y, tColor colour)
{
    // Callers have tested the clip; the buffer's bounds are still kept.
    if (!data || !HasMemoryAt(x, y) || !routines.putPixel)
        return;
    routines.putPixel(*this, x, y, MapColor(colour));
}

tColor ContextDescriptor::GetPixel(int32_t x, int32_t y) const
{
    // Outside the clip, or without data, the result is 0, the same as stored black.
    if (!data || disabled || !InClip(x, y) || !routines.getPixel)
        return 0;
    return routines.getPixel(*this, x, y);
}

// Writes a raw stored value with no colour mapping and no clip test, only the memory bounds.
void ContextDescriptor::PutDirectPixel(int32_t x, int32_t y, uint32_t value)
{
    if (!data || !HasMemoryAt(x, y))
        return;
    switch (depth) {
    case 1: {
        // Bits run from the most significant bit: x = 0 is 0x80 and x = 7 is 0x01; any nonzero
        // value sets the bit.
        uint8_t& b = *RowByte(y, x >> 3);
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        b = value ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
        break;
    }
    case 4: {
        uint8_t& b = *RowByte(y, x >> 1);
        // Even x uses the high nibble and odd x the low nibble; only the low 4 bits of value are
        // kept.
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (value & 0x0F))
                    : static_cast<uint8_t>(((value & 0x0F) << 4) | (b & 0x0F));
        break;
    }
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
        detail::StorePixel(RowByte(y, static_cast<ptrdiff_t>(x) * GetBytesPerPixel()), GetBytesPerPixel(), value);
        break;
    default: Log("ContextDescriptor::PutDirectPixel unsupported depth %d\n", depth); break;
    }
}

uint32_t ContextDescriptor::GetDirectPixel(int32_t x, int32_t y) const
{
    if (!data || !HasMemoryAt(x, y))
        return 0;
    switch (depth) {
    case 1: return (*RowByte(y, x >> 3) >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (*RowByte(y, x >> 1) & 0x0F) : (*RowByte(y, x >> 1) >> 4);
    case 8:
    case 15:
    case 16:
    case 24:
    case 32: return detail::LoadPixel(RowByte(y, static_cast<ptrdiff_t>(x) * GetBytesPerPixel()), GetBytesPerPixel());
    default: Log("ContextDescriptor::GetDirectPixel unsupported depth %d\n", depth); return 0;
    }
}

void ContextDescriptor::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // The clip never leaves the part of the buffer with memory behind it.
    clipLeft = left >= memoryLeft && left < width && left <= right ? left : memoryLeft;
    clipTop = top >= memoryTop && top < height && top <= bottom ? top : memoryTop;
    clipRight = right >= memoryLeft && right < width ? right : width - 1;
    clipBottom = bottom >= memoryTop && bottom < height ? bottom : height - 1;
}

void ContextDescriptor::CopyPixelPtr(uint8_t* destination, const uint8_t* source) const
{
    // Does nothing when the depth has no pixel copy routine.
    if (routines.copyPixel)
        routines.copyPixel(destination, source);
}

}  // namespace QV::Graphic
