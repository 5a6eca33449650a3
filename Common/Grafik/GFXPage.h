// GFXPage: a drawing page, a block of pixel memory of one depth (1, 4, 8, 15, 16, 24 or 32 bits)
// with a drawing origin, an inclusive clip rectangle and the GDI objects behind it. The page
// never allocates pixels: WinGPage backs it with a DIB section, DirectXPage with a locked surface.
#pragma once

#include "plat/gdi.h"

#include <cstdint>

class Palette;

namespace QV::Graphic {

class GFXPage {
public:
    GFXPage();
    virtual HDC GetDC() { return dc; }
    virtual void Reserved() {}
    virtual HWND GetWindow() { return window; }
    virtual void SetPalette(Palette* palette);
    virtual void GetPalette(Palette* palette);
    // Derived pages release their GDI objects or surfaces through a base pointer too.
    virtual ~GFXPage();
    // Drawing bracket for pages whose memory must be locked (format flag bit 31); no-ops here.
    virtual void BeginDraw() {}
    virtual void EndDraw() {}

    bool Create(HWND window, int32_t width, int32_t height, uint8_t depth);
    bool Reset();
    void SetOrigin(int32_t x, int32_t y)
    {
        originX = x;
        originY = y;
    }
    void SetPitch(int32_t newPitch) { pitch = newPitch; }
    // Four times -1 selects the whole page; edges are ordered and kept on the page.
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Exactly 0x40000000 (5-5-5 pixels) also makes the depth 15.
    void SetFormatFlags(uint32_t flags);
    void SetDC(HDC newDC);
    void SetPaletteHandle(HPALETTE newPalette);
    void SetBitmap(HBITMAP newBitmap);

    uint8_t* GetData() const { return pixels; }
    int32_t GetOriginX() const { return originX; }
    int32_t GetOriginY() const { return originY; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    uint8_t GetDepth() const { return depth; }
    int32_t GetPitch() const { return pitch; }
    uint32_t GetFormatFlags() const { return formatFlags; }
    int32_t GetClipLeft() const { return clipLeft; }
    int32_t GetClipTop() const { return clipTop; }
    int32_t GetClipRight() const { return clipRight; }
    int32_t GetClipBottom() const { return clipBottom; }
    HPALETTE GetPaletteHandle() const { return paletteHandle; }
    HBITMAP GetBitmap() const { return bitmap; }

    // Colours are pixel values at the page's depth; absolute: the origin is already applied.
    void PutPixel(int32_t x, int32_t y, uint32_t colour, bool absolute = false);
    // Ignores the clip; 0 outside the page.
    uint32_t GetPixel(int32_t x, int32_t y);
    void HLine(int32_t x1, int32_t x2, int32_t y, uint32_t colour, bool absolute = false);
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute = false);
    void RawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute = false);
    uint8_t OutCode(int32_t x, int32_t y) const;
    void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, bool absolute = false);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    void Ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void EllipseLarge(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    void FillEllipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t colour);
    // 15- and 16-bit pages only; all three work on the 5-5-5 channel layout.
    void Darken(int32_t x, int32_t y, uint32_t steps);
    void Brighten(int32_t x, int32_t y, uint32_t steps);
    void HalvePixel(int32_t x, int32_t y);

    uint32_t PackColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const;
    uint32_t MakeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) const;
    uint32_t ColorRefToPixel(uint32_t colour) const;
    uint32_t RGBToPixel(uint32_t colour) const;

protected:
    bool HasPixelAt(int32_t x, int32_t y) const;
    // Corners with the origin applied (unless absolute) and ordered top-left to bottom-right.
    void AbsoluteBox(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, bool absolute) const;

    uint8_t* pixels;
    int32_t originX;
    int32_t originY;
    uint8_t depth;
    uint32_t formatFlags;
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t clipLeft;
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
    HDC dc;
    HWND window;
    HPALETTE paletteHandle;
    HBITMAP bitmap;
    HGDIOBJ previousBitmap;
};

}  // namespace QV::Graphic
