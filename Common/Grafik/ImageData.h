// ImageData: a rectangle of pixels in one of the pixel formats, with its row pitch, an
// optional palette and a colour key. It owns its pixel memory (CreateData, conversions in
// place) or views memory that belongs to someone else (SetData). The palette always belongs
// to the buffer. Drawing contexts derive from it and override the three virtual operations.
// A context's view of a drawing page may reach past the page's left or top edge: those columns
// and rows before the memory read as 0 and take no writes, and no address is formed for them.
#pragma once

#include "Grafik/Palette.h"
#include "Grafik/PixelFormat.h"
#include "math/Color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QV::Graphic {

class ImageData {
public:
    ImageData();
    // The copy has the same pixels in unpadded rows, its own palette and the colour key.
    ImageData(const ImageData& other);
    ImageData& operator=(const ImageData& other);
    virtual ~ImageData();

    // Converts the rectangle (w, h of 0: the whole buffer) into pixels of the new format.
    virtual bool ConvertSelfTo(int32_t format, int32_t pitch = 0, uint8_t useKey = 0, tColor key = 0, int32_t x = 0,
                               int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // Views memory that the buffer does not own; the palette is kept.
    virtual void SetData(int32_t width, int32_t height, int32_t pitch, int32_t format, uint8_t* pixels);
    // Makes owned, zero-filled pixels (pitch 0: unpadded rows); indexed formats get a black palette.
    virtual bool CreateData(int32_t width, int32_t height, int32_t format, int32_t pitch = 0);

    uint8_t* GetData() const { return data; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t GetPitch() const { return pitch; }
    int32_t GetRowSize() const { return rowSize; }
    ePixelFormat GetFormat() const { return format; }
    int32_t GetDepth() const;
    int32_t GetBytesPerPixel() const;
    int32_t GetImageSize() const { return rowSize * height; }
    int32_t GetBufferSize() const { return pitch * height; }

    // Row y; a row outside the buffer, or whose first pixel has no memory, gives the first byte.
    uint8_t* GetRow(int32_t y) const;
    // The byte holding pixel (x, y); a pixel outside the buffer or without memory gives the first byte.
    uint8_t* GetPixelAddress(int32_t x, int32_t y) const;
    // The raw stored value of the pixel (0 where it has no memory).
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The first column and row with memory behind them: 0 but for a view reaching past its page.
    int32_t GetMemoryLeft() const { return memoryLeft; }
    int32_t GetMemoryTop() const { return memoryTop; }
    bool HasWholeMemory() const { return memoryLeft == 0 && memoryTop == 0; }
    bool HasMemoryAt(int32_t x, int32_t y) const
    {
        return x >= memoryLeft && y >= memoryTop && x < width && y < height;
    }
    // Byte `offset` of row y, for a byte the caller knows to have memory behind it.
    uint8_t* RowByte(int32_t y, ptrdiff_t offset) const
    {
        return data + (static_cast<ptrdiff_t>(y) * pitch + offset - memoryLead);
    }
    // Copies the first bytes bytes of row y; what has no memory behind it comes out 0.
    void CopyRowTo(int32_t y, uint8_t* to, size_t bytes) const;
    // Row y for reading bytes bytes: the row itself, or a copy made by CopyRowTo in scratch.
    const uint8_t* ReadableRow(int32_t y, size_t bytes, std::vector<uint8_t>& scratch) const;
    // The pixel as 0xAARRGGBB.
    tColor GetPixelARGB(int32_t x, int32_t y) const;

    void SetOwnsData(bool owns) { ownsData = owns ? 1 : 0; }
    bool OwnsData() const { return ownsData != 0; }
    void SetColorKey(tColor key) { colorKey = key; }
    tColor GetColorKey() const { return colorKey; }
    void SetColorKeyEnabled(bool enabled) { colorKeyEnabled = enabled ? 1 : 0; }
    bool IsColorKeyEnabled() const { return colorKeyEnabled != 0; }

    // Replaces the palette by a copy of the given one (null: no palette).
    void SetPalette(const Palette* source);
    Palette* GetPalette() const { return palette; }

    // Writes the rectangle converted into target rows 0 … h-1; the target has its format and pixels.
    bool ConvertInto(ImageData* target, uint8_t useKey = 0, tColor key = 0, int32_t x = 0, int32_t y = 0, int32_t w = 0,
                     int32_t h = 0) const;
    // A new buffer (the caller's) holding the converted rectangle, or null.
    ImageData* ConvertTo(int32_t format, int32_t pitch = 0, uint8_t useKey = 0, tColor key = 0, int32_t x = 0,
                         int32_t y = 0, int32_t w = 0, int32_t h = 0) const;

    static ePixelFormat FormatFromDepth(int32_t depth);
    // Storage bits of a format (16 for X1R5G5B5, whose depth is 15).
    static int32_t BitsOfFormat(int32_t format);
    static bool FormatHasAlpha(ePixelFormat format);
    // Bytes of an unpadded row of width pixels in the format (0 for formats without a row layout).
    static int64_t RowSizeFor(int32_t format, int64_t width);

protected:
    // Releases owned pixels; the pointer becomes null and the buffer stops owning.
    void ReleasePixels();
    // Marks the columns and rows before the memory; data then points at pixel (left, top).
    void SetMemoryStart(int32_t left, int32_t top);
    void ReleasePalette();

    uint8_t* data;
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t rowSize;
    tColor colorKey;
    ePixelFormat format;
    Palette* palette;
    uint8_t ownsData;
    uint8_t colorKeyEnabled;
    int32_t memoryLeft;
    int32_t memoryTop;
    ptrdiff_t memoryLead;  // bytes from pixel (0, 0) to the first pixel with memory
};

}  // namespace QV::Graphic
