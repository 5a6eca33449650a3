// Internal: GDI objects and device contexts. A bitmap is a block of pixels in one of the DIB
// layouts (1, 4, 8, 16, 24 or 32 bits per pixel, rows in either order); a window's client
// area is drawn through a bitmap view on its surface.
#pragma once

#include "plat/gdi.h"

#include <map>
#include <utility>
#include <vector>

namespace plat {

struct Bitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    int pitch = 0;          // bytes per row
    bool bottomUp = false;  // row 0 of storage is the bottom row
    bool dibSection = false;
    unsigned char* bits = nullptr;
    std::vector<unsigned char> storage;
    std::vector<RGBQUAD> colors;  // 1, 4 and 8 bits per pixel
    DWORD masks[3] = {0, 0, 0};   // red, green, blue of 16 and 32 bits per pixel
    HDC selectedInto = nullptr;
    HWND window = nullptr;  // a view on a window's surface

    bool Monochrome() const { return bitsPerPixel == 1; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    unsigned char* Row(int y) const { return bits + static_cast<size_t>(bottomUp ? height - 1 - y : y) * pitch; }
    // Palette index of an indexed pixel; the pixel's colour otherwise.
    unsigned Index(int x, int y) const;
    COLORREF Get(int x, int y) const;
    void Set(int x, int y, COLORREF color);
    unsigned NearestIndex(COLORREF color) const;
};

// Allocates a bitmap's storage: rows padded to 4 bytes (DIBs) or 2 bytes (device-dependent).
bool AllocateBitmap(Bitmap& bitmap, int width, int height, int bitsPerPixel, bool dword, bool bottomUp);
// Reads a BITMAPINFO's layout into bitmap (without storage); false for one not supported.
bool DescribeDib(const BITMAPINFO* info, UINT usage, Bitmap& bitmap);

// A region: bands of equal height, each with sorted, disjoint spans [left, right).
struct RegionBand {
    int top;
    int bottom;
    std::vector<std::pair<int, int>> spans;
};
struct Region {
    std::vector<RegionBand> bands;
};
Region RegionFromRects(const std::vector<RECT>& rects);
Region CombineRegions(const Region& a, const Region& b, int mode);
int RegionKind(const Region& region);
RECT RegionBounds(const Region& region);

struct Icon {
    bool isIcon = true;
    int hotX = 0;
    int hotY = 0;
    HBITMAP mask = nullptr;   // owned
    HBITMAP color = nullptr;  // owned, may be null
    bool shared = false;      // a system icon: never destroyed
};

enum class GdiKind { Bitmap, Brush, Pen, Font, Palette, Region, Icon };

struct GdiObject {
    explicit GdiObject(GdiKind what) : kind(what) {}
    GdiKind kind;
    bool stock = false;
    Bitmap bitmap;
    COLORREF color = 0;  // brush and pen
    bool hollow = false;
    Region region;
    Icon icon;
    std::vector<PALETTEENTRY> entries;  // palette
};

struct DeviceContext {
    enum Kind { Memory, Window, Screen } kind = Memory;
    HWND window = nullptr;
    HBITMAP bitmap = nullptr;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    int backgroundMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
};

struct GdiModel {
    std::map<void*, GdiObject> objects;
    std::map<HDC, DeviceContext> contexts;
    uintptr_t nextHandle = 0x20000000;

    static GdiModel& Instance();
    GdiObject* Find(void* handle, GdiKind kind);
    DeviceContext* FindDC(HDC dc);
    void* Add(GdiObject object);
    HDC AddDC(DeviceContext dc);
};

// The bitmap a context draws on: its selected bitmap, or a view on its window's surface (in
// view, which must outlive the result). Null for the screen context.
Bitmap* TargetOf(HDC dc, Bitmap& view);
// Marks the window behind a context as changed, so that it is presented.
void TouchTarget(HDC dc);
// The colour of a brush handle (stock, solid or system colour + 1); false for a hollow brush.
bool BrushColor(HBRUSH brush, COLORREF* color);
// A new bitmap object holding a copy of source (stretched to width x height when given).
HBITMAP CopyBitmap(const Bitmap& source, int width, int height, bool asDibSection);
// The system icon for IDI_* ids, made on first use.
HICON SystemIcon(uintptr_t id);

}  // namespace plat
