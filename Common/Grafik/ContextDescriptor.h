// ContextDescriptor: the software drawing context. A pixel buffer (ImageData) that can be drawn
// into and read from, with an inclusive clip rectangle and a table of per-depth pixel routines
// (depths 1, 4, 8, 15, 16, 24, 32). It owns its pixels (created, copied, converted) or views
// pixels that belong to a drawing page or a sprite image. Drawing never reaches outside the
// buffer's memory: every operation clips against the clip rectangle, which always lies where
// the buffer has memory, and whole-buffer operations leave out the columns and rows of a page
// view that reach past the page's left or top edge.
#pragma once

#include "Grafik/ImageData.h"

#include <cstddef>
#include <cstdint>

class Image;

namespace QV::Graphic {

class ContextDescriptor;
class GFXPage;

// The per-depth routines; entries a depth does not provide are null. Positions given to them
// are already clipped.
struct tContextRoutines {
    void (*putPixel)(ContextDescriptor& cd, int32_t x, int32_t y, uint32_t value);
    void (*hLine)(ContextDescriptor& cd, int32_t x1, int32_t x2, int32_t y, tColor colour);
    tColor (*getPixel)(const ContextDescriptor& cd, int32_t x, int32_t y);
    void (*copyPixel)(uint8_t* destination, const uint8_t* source);
    void (*blendPixel)(uint8_t* destination, const uint8_t* source, int32_t alpha);
    void (*copyPixelMasked)(uint8_t* destination, const uint8_t* source, const uint8_t* mask);
    void (*copyAreaAlpha)(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                          int32_t alpha, ContextDescriptor* dest);
    void (*copyAreaAlphaMask)(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                              int32_t dy, int32_t alpha, const ContextDescriptor* mask, ContextDescriptor* dest);
    void (*copyAreaZoomAlphaMask)(ContextDescriptor& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx,
                                  int32_t dy, int32_t dw, int32_t dh, int32_t alpha, const ContextDescriptor* mask,
                                  ContextDescriptor* dest);
    void (*copyAreaAlphaKey)(ContextDescriptor& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx,
                             int32_t dy, int32_t alpha, tColor key, ContextDescriptor* dest);
    void (*fillBoxAlpha)(ContextDescriptor& cd, int32_t x, int32_t y, int32_t w, int32_t h, tColor colour,
                         int32_t alpha);
    void (*copyRow)(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                    ContextDescriptor* dest);
    void (*copyRowKey)(ContextDescriptor& source, int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy,
                       uint32_t key, ContextDescriptor* dest);
};

// A rectangle after the two-rectangle clip: source (x, y), destination (dx, dy), size w x h,
// and by how much the clips moved the left and top edges.
struct tClippedArea {
    int32_t x, y, w, h, dx, dy, ox, oy;
};

class ContextDescriptor : public ImageData {
public:
    ContextDescriptor();
    // Copies the source's pixels in one block at the source's pitch, and its palette entries.
    explicit ContextDescriptor(const ImageData* source);
    // Copies the source row by row, and a copy of its palette.
    explicit ContextDescriptor(const ImageData& source);
    ContextDescriptor(const ContextDescriptor& other);
    // Views the page's pixels through the page's clip and origin: (0, 0) is the page's pixel at
    // the origin, and only the part on the page has memory behind it.
    ContextDescriptor(GFXPage* page, Palette* palette);
    // Views a sprite image's pixels (Attach).
    ContextDescriptor(Image* image, Palette* palette);
    // Views the rectangle of a sprite image's pixels, cut to the image; disabled when nothing
    // of it lies on the image.
    ContextDescriptor(Image* image, int32_t x, int32_t y, int32_t w, int32_t h, Palette* palette);
    ContextDescriptor& operator=(const ImageData& source);
    ContextDescriptor& operator=(const ContextDescriptor& other);
    ~ContextDescriptor() override;

    bool ConvertSelfTo(int32_t format, int32_t pitch = 0, uint8_t useKey = 0, tColor key = 0, int32_t x = 0,
                       int32_t y = 0, int32_t w = 0, int32_t h = 0) override;
    void SetData(int32_t width, int32_t height, int32_t pitch, int32_t format, uint8_t* pixels) override;
    bool CreateData(int32_t width, int32_t height, int32_t format, int32_t pitch = 0) override;
    // Views a drawing page's pixels; pixels the context owned before are released.
    virtual bool Attach2(GFXPage* page, Palette* palette);
    // Views a sprite image's pixels, rows without gaps; pixels the context owned are released.
    bool Attach(Image* image, Palette* palette);
    // New sprite images (the caller's) of the whole context or of a rectangle, parts outside
    // left 0; null without pixels or for sizes an image cannot have.
    Image* CreateImage() const;
    Image* CreateImage(int32_t x, int32_t y, int32_t w, int32_t h) const;

    // An empty context: no pixels, depth 0, clip (0, 0, -1, -1).
    void Clear();
    bool ConvertSelfToDepth(int32_t depth, int32_t pitch = 0, uint32_t useKey = 0, tColor key = 0, int32_t x = 0,
                            int32_t y = 0, int32_t w = 0, int32_t h = 0);
    // A new context (the caller's) holding a converted copy, or null.
    ContextDescriptor* ConvertTo(int32_t format, int32_t pitch = 0, uint8_t useKey = 0, tColor key = 0, int32_t x = 0,
                                 int32_t y = 0, int32_t w = 0, int32_t h = 0) const;
    ContextDescriptor* ConvertToDepth(int32_t depth, int32_t pitch = 0, uint8_t useKey = 0, tColor key = 0,
                                      int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0) const;

    // Fills the routine table and the unpadded row length and pitch for the current depth.
    void SetupDepth();
    int32_t GetPaletteIndex(tColor colour) const;
    // The stored value that represents a colour at the context's depth.
    uint32_t MapColor(tColor colour) const;

    // Pixel access: clipped (PutPixel, GetPixel), unchecked (PutPixelUnclipped: the caller
    // has tested), and stored values within the buffer's bounds (Direct).
    void PutPixel(int32_t x, int32_t y, tColor colour);
    void PutPixelUnclipped(int32_t x, int32_t y, tColor colour);
    tColor GetPixel(int32_t x, int32_t y) const;
    void PutDirectPixel(int32_t x, int32_t y, uint32_t value);
    uint32_t GetDirectPixel(int32_t x, int32_t y) const;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void CopyPixelPtr(uint8_t* destination, const uint8_t* source) const;

    // Lines, boxes and fills.
    void HLine(int32_t x1, int32_t x2, int32_t y, tColor colour);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tColor colour);
    void LineAA(int32_t x1, int32_t y1, int32_t x2, int32_t y2, tColor colour);
    void FillBox(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour);
    void Box(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour);
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, tColor colour);
    void FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, tColor colour);
    void Circle(int32_t cx, int32_t cy, int32_t r, tColor colour) { Ellipse(cx, cy, r, r, colour); }
    void FillCircle(int32_t cx, int32_t cy, int32_t r, tColor colour) { FillEllipse(cx, cy, r, r, colour); }
    // Blends one pixel towards a colour; alpha 0-255.
    void BlendPixel(int32_t x, int32_t y, tColor colour, int32_t alpha);
    // Translucent box; only 15- and 16-bit contexts have one.
    void FillBoxAlpha(int32_t x, int32_t y, int32_t w, int32_t h, tColor colour, int32_t alpha);
    // True when at least one pixel had the old colour (as 0xAARRGGBB).
    bool ReplaceColor(tColor oldColour, tColor newColour);

    // Area copies, called on the source; dest null means the source itself.
    void CopyArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                  ContextDescriptor* dest = nullptr);
    void CopyAreaPlain(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                       ContextDescriptor* dest = nullptr);
    void CopyAreaKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor key,
                     ContextDescriptor* dest = nullptr);
    void CopyAreaAdd(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                     ContextDescriptor* dest = nullptr);
    void CopyAreaAddKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor key,
                        ContextDescriptor* dest = nullptr);
    void CopyAreaAddKeyTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor key,
                            ContextDescriptor* dest, tColor tint);
    void CopyAreaTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor tint,
                      ContextDescriptor* dest = nullptr);
    // Mirrored within the rectangle: left-right (H) or top-bottom (V).
    void CopyAreaMirrorH(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                         ContextDescriptor* dest = nullptr);
    void CopyAreaMirrorV(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                         ContextDescriptor* dest = nullptr);
    // One row of the same format; only the right edges are cut, and never before the first
    // column with memory.
    void CopyRow(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, ContextDescriptor* dest = nullptr);
    void CopyRowKey(int32_t x, int32_t y, int32_t count, int32_t dx, int32_t dy, uint32_t key,
                    ContextDescriptor* dest = nullptr);
    void CopyPixelMasked(uint8_t* destination, const uint8_t* source, const uint8_t* mask) const;

    // Rotated copies of the whole source centred on (cx, cy), and zoomed copies of the area
    // (sw, sh) at the source's top-left onto (dx, dy, dw, dh). Nothing without positive sizes
    // and zooms.
    void CopyAreaRotated(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY,
                         ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedKey(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, tColor key,
                            ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedAlpha(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, int32_t alpha,
                              ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedAlphaMask(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, int32_t alpha,
                                  const ContextDescriptor* mask, ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedAlphaMaskTint(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, int32_t alpha,
                                      tColor tint, const ContextDescriptor* mask, ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedAddKey(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, tColor key,
                               ContextDescriptor* dest = nullptr);
    void CopyAreaRotatedAddKeyTint(int32_t cx, int32_t cy, float angle, float zoomX, float zoomY, tColor key,
                                   tColor tint, ContextDescriptor* dest = nullptr);
    void CopyAreaZoom(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      ContextDescriptor* dest = nullptr);
    void CopyAreaZoomKey(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         tColor key, ContextDescriptor* dest = nullptr);
    // Alpha 0-32 here (32: the source replaces the destination).
    void CopyAreaZoomAlphaMask(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                               int32_t dh, int32_t alpha, const ContextDescriptor* mask,
                               ContextDescriptor* dest = nullptr);

    // Run-list copies: per row a u16 count and count run bytes (bits 7-6 type, 5-0 length, 0 =
    // the whole width). listBytes bounds the list; a row record that would pass it ends the copy.
    void CopyAreaCompressed(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                            const uint8_t* const& list, size_t listBytes, const ContextDescriptor* alpha,
                            ContextDescriptor* dest = nullptr);
    void CopyAreaCompressedTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                                const uint8_t* const& list, size_t listBytes, tColor tint,
                                const ContextDescriptor* alpha, ContextDescriptor* dest = nullptr);

    // Alpha copies; alpha 0 (destination unchanged) to 255 (source replaces destination).
    void CopyAreaAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha,
                       ContextDescriptor* dest = nullptr);
    void CopyAreaAlphaKey(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha, tColor key,
                          ContextDescriptor* dest = nullptr);
    // The mask: an 8-bit context of the source's size.
    void CopyAreaAlphaMask(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha,
                           const ContextDescriptor* mask, ContextDescriptor* dest = nullptr);
    void CopyAreaAlphaMaskTint(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t alpha,
                               tColor tint, const ContextDescriptor* mask, ContextDescriptor* dest = nullptr);
    // Called on an 8-bit map: draws colour into dest with the map's bytes as alpha.
    void DrawAlphaMap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, tColor colour,
                      ContextDescriptor* dest);
    void BlendPixelPtr(uint8_t* destination, const uint8_t* source, int32_t alpha) const;

    bool IsDisabled() const { return disabled != 0; }
    int32_t GetClipLeft() const { return clipLeft; }
    int32_t GetClipTop() const { return clipTop; }
    int32_t GetClipRight() const { return clipRight; }
    int32_t GetClipBottom() const { return clipBottom; }
    const tContextRoutines& Routines() const { return routines; }

    // The format step of the area copies: the source converts itself for good to dest's format.
    bool MatchFormat(const ContextDescriptor& dest);
    // The two-rectangle clip; false when nothing is left.
    bool ClipAreas(const ContextDescriptor& dest, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy,
                   tClippedArea* area) const;
    // True when (x, y) lies inside the clip rectangle.
    bool InClip(int32_t x, int32_t y) const
    {
        return x >= clipLeft && x <= clipRight && y >= clipTop && y <= clipBottom;
    }
    // Stored pixel bytes at the current format (0 below 8 bits).
    int32_t PixelBytes() const { return GetBytesPerPixel(); }

private:
    void ClipToBuffer();
    // Keeps the size but leaves no memory behind any pixel: reads give 0, writes do nothing,
    // and the context is disabled with an empty clip.
    void DropMemory();
    void CopyPaletteFrom(const Palette* source);

    uint8_t disabled;
    int32_t depth;
    int32_t clipLeft;
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
    tContextRoutines routines;
};

}  // namespace QV::Graphic
