// Image: the sprite image. A block of pixels at one depth (1, 2, 4, 8, 15, 16, 24 or 32 bits),
// rows without padding, a transparent colour in the image's own pixel format and an optional
// run list (CompressList) telling, per row, which runs are transparent.
#pragma once

#include "Grafik/ImageData.h"

#include <cstdint>

class Palette;

class Image {
public:
    Image();
    Image(uint16_t width, uint16_t height, uint8_t depth, uint32_t transparent);
    Image(const Image& other);
    explicit Image(const QV::Graphic::ImageData& data);
    Image& operator=(const Image& other);
    ~Image();

    bool Create(uint16_t width, uint16_t height, uint8_t depth, uint32_t transparent);
    // Releases pixels and run list; the transparent colour stays.
    void Reset();

    uint8_t GetDepth() const { return depth; }
    uint16_t GetWidth() const { return width; }
    uint16_t GetHeight() const { return height; }
    uint8_t* GetData() const { return pixels; }
    uint8_t* GetCompressList() const { return runList; }
    uint32_t GetCompressListSize() const { return runListSize; }
    uint32_t GetTransparentValue() const { return transparent; }

    uint32_t GetRowSize() const;
    uint32_t GetImageSize() const { return GetRowSize() * height; }
    // Bytes per pixel at 8 bits and more; 0 (with a message) below.
    uint32_t GetFaktor() const;

    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t value);
    void SetTransparentColor(tColor colour);
    tColor GetTransparentColor(const Palette* palette) const;

    // Builds the run list when write is set; the list's byte count either way.
    uint32_t Compress(bool write);
    // A new image (the caller's) of the rectangle, parts outside the source left 0; or null.
    Image* GetSubImage(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // A new buffer (the caller's) holding the pixels, or null at depths without a format.
    QV::Graphic::ImageData* ToImageData() const;

private:
    void ReleaseRunList();

    uint8_t depth;
    uint8_t* runList;
    uint8_t* pixels;
    uint16_t width;
    uint16_t height;
    uint32_t runListSize;
    uint32_t transparent;
};
