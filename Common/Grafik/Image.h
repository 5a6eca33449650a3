// Image: the sprite image. A block of pixels at one depth (1, 2, 4, 8, 15, 16, 24 or 32 bits),
// rows without padding, a transparent colour in the image's own pixel format and an optional
// run list (CompressList) telling, per row, which runs are transparent.
#pragma once

#include "Grafik/ImageData.h"
#include "plat/types.h"

#include <cstdint>

class Palette;
struct IIOStream;

namespace QV::Graphic {
class GFXPage;
}

class Image {
public:
    // PutImage modes.
    enum : uint32_t {
        PUT_TRANSPARENT = 0x1,   // pixels equal to the transparent colour are not drawn
        PUT_MIRROR_X = 0x2,      // with PUT_TRANSPARENT: left-right
        PUT_MIRROR_Y = 0x4,      // with PUT_TRANSPARENT: top-bottom
        PUT_SHADOW = 0x40,       // with PUT_TRANSPARENT, 15/16 bits: halved where the second image is opaque
        PUT_ALPHAMASK = 0x100,   // 15/16 bits: blended by the second image's 8-bit alpha and run list
        PUT_HALF = 0x200,        // with PUT_TRANSPARENT, 15/16 bits: 50 % with the page
        PUT_COMPRESSED = 0x400,  // through the run list
        PUT_ALPHA = 0x800,       // the 8-bit pixels are alpha for the second image's transparent colour
        PUT_AUTO = 0x1000,       // alone: PUT_COMPRESSED when there is a run list, else plain
    };

    Image();
    Image(uint16_t width, uint16_t height, uint8_t depth, uint32_t transparent);
    Image(const Image& other);
    explicit Image(const QV::Graphic::ImageData& data);
    // Loads a ZMT file (Load).
    explicit Image(const char* fileName);
    // Reads a whole ZMT file from the stream and closes it; empty when the stream is not good.
    explicit Image(IIOStream* stream);
    Image& operator=(const Image& other);
    ~Image();

    // False, with the image left empty, when the pixels would pass the largest image there is
    // (kMaxImagePixelBytes) or cannot be allocated.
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

    uint32_t GetRowSize() const { return RowSizeFor(width, depth); }
    // In 64 bits: 65535 x 65535 pixels at 16 bits and more pass 2^32 bytes.
    uint64_t GetImageSize() const { return static_cast<uint64_t>(GetRowSize()) * height; }
    // Bytes of one row without padding at that width and depth.
    static uint32_t RowSizeFor(uint16_t width, uint8_t depth);
    // Bytes per pixel at 8 bits and more; 0 (with a message) below.
    uint32_t GetFaktor() const;
    // Bytes per pixel of a depth of 8, 15, 16, 24 or 32 bits; 0 for the others.
    static uint32_t BytesPerPixel(uint8_t depth);

    uint32_t GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t value);
    void SetTransparentColor(tColor colour);
    tColor GetTransparentColor(const Palette* palette) const;

    // Builds the run list when write is set; the list's byte count either way.
    uint32_t Compress(bool write);
    // A new image (the caller's) of the rectangle, parts outside the source left 0; or null.
    Image* GetSubImage(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Changes the image's own depth (8 to 15, 16, 24, 32 through the palette; 15, 16, 24 and
    // 32 among each other); the run list stays. False for the same depth or an unsupported pair.
    bool Convert(uint8_t newDepth, const Palette* palette);
    // A new buffer (the caller's) holding the pixels, or null at depths without a format.
    QV::Graphic::ImageData* ToImageData() const;

    // Draws the image at (x, y) plus the page's origin, clipped to the page's clip rectangle;
    // an image of another depth converts itself to the page's for good first. 0 without pixels,
    // page or a depth to draw at; 1 otherwise, also when nothing was visible.
    int PutImage(QV::Graphic::GFXPage* page, int32_t x, int32_t y, uint32_t flags, Image* second);
    // The run-list routines behind PutImage: page and image addresses of the first visible
    // pixel, the visible size, what was clipped at the left and top, the page's bytes per pixel.
    void PutCompressed(QV::Graphic::GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w, int32_t h,
                       int32_t clipX, int32_t clipY, int32_t bytesPerPixel);
    void PutCompressedAlphaMask(QV::Graphic::GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w,
                                int32_t h, int32_t clipX, int32_t clipY, int32_t bytesPerPixel, Image* mask);
    void PutCompressedAlpha(QV::Graphic::GFXPage* page, uint8_t* pageAt, const uint8_t* imageAt, int32_t w, int32_t h,
                            int32_t clipX, int32_t clipY, int32_t bytesPerPixel, Image* colourSource);
    // 8-bit images: every pixel but the transparent one, `from` written as `to`.
    int PutImageReplaceColor(QV::Graphic::GFXPage* page, int32_t x, int32_t y, uint8_t from, uint8_t to);
    // 15/16 bits: each row stretched horizontally by the width factor the table gives for it.
    int PutImageScale(QV::Graphic::GFXPage* page, int32_t x, int32_t y, const float* table, float offset,
                      int32_t count);
    // Copies page pixels into the image at its size; 15 and 16 bits are relabelled to match.
    int GetImage(QV::Graphic::GFXPage* page, int32_t x, int32_t y);
    int GetNewImage(QV::Graphic::GFXPage* page, int32_t x, int32_t y, int32_t w, int32_t h);

    // Engine image files (ZMT): kind, depth, the u32 1, then the body (u16 width, u16 height,
    // u32 transparent colour, rows without padding), the run list of kinds 5 and 7 and the
    // palette of kinds 6 and 7. Short files leave the missing bytes 0; a run list that does not
    // hold one record per row inside its size is dropped. 1 on success, 0 on failure.
    int Load(const char* fileName);
    int Load(HANDLE file);
    // The body at the handle's position, its pixels at the given depth.
    int LoadAt(HANDLE file, uint8_t depth);
    // Kind 1, 5 with the run list, 6 with a palette, 7 with both.
    int Save(const char* fileName, bool withRunList, const Palette* palette) const;
    int SaveAt(HANDLE file) const;
    // The body from a stream, as LoadAt reads it from a handle; false when it does not fit the
    // bytes the stream has left.
    bool LoadBody(IIOStream& stream, uint8_t depth);
    // Raw button images: u16 width, u16 height, rows at the depth the caller gives (16 is 15).
    int LoadBTN(const char* fileName, uint8_t depth);
    int LoadBTNAt(HANDLE file, uint8_t depth);
    // Uncompressed bottom-up TGA files; 16-bit ones become depth 15.
    int LoadTGA(const char* fileName);

private:
    void ReleaseRunList();
    // Creates the image for a body of the given size unless the bytes left could not describe
    // it; false (and empty) then.
    bool CreateForFile(uint16_t w, uint16_t h, uint8_t d, uint32_t t, uint64_t bytesLeft);
    // Reads a run list of the given byte count, kept only when it fits the rows.
    void ReadRunList(HANDLE file, uint32_t size);
    void ReadRunList(IIOStream& stream, uint32_t size);
    bool AdoptRunList(uint8_t* list, uint32_t size);

    uint8_t depth;
    uint8_t* runList;
    uint8_t* pixels;
    uint16_t width;
    uint16_t height;
    uint32_t runListSize;
    uint32_t transparent;
};
