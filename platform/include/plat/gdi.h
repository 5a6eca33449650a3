// Drawing over memory: device contexts on windows and bitmaps, device-dependent bitmaps,
// DIB sections, brushes, block transfers with raster operations, pixels, regions and icons.
// Colours are COLORREF 0x00BBGGRR; window pixels are 32 bits per pixel.
#pragma once

#include "plat/export.h"

#include "plat/window.h"

typedef DWORD COLORREF;
typedef void* HGDIOBJ;
QV_DECLARE_HANDLE(HBITMAP);
QV_DECLARE_HANDLE(HPEN);
QV_DECLARE_HANDLE(HPALETTE);

#define RGB(r, g, b)                                                                                  \
    (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
// clang-format off
#define GetRValue(c) (static_cast<BYTE>((c) & 0xFF))
// clang-format on
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFFu

// Raster operations (the ternary code is bits 16-23).
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define TRANSPARENT 1
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_SINGLELINE 0x0020
#define DT_CALCRECT 0x0400
#define OPAQUE 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// GetDeviceCaps.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104

// DIBs.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// CopyImage.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_COPYDELETEORG 0x0008
#define LR_CREATEDIBSECTION 0x2000

// Regions.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RDH_RECTANGLES 1

#define BS_SOLID 0
#define BS_NULL 1

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER layout");

struct BITMAPCOREHEADER {
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12, "BITMAPCOREHEADER layout");

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
static_assert(sizeof(RGNDATAHEADER) == 32, "RGNDATAHEADER layout");

struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};

// Objects.
QV_EXPORT HGDIOBJ GetStockObject(int index);
QV_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
// Fails for an object that is selected into a device context; stock objects stay.
QV_EXPORT BOOL DeleteObject(HGDIOBJ object);
QV_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
QV_EXPORT int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);

// Device contexts.
QV_EXPORT HDC CreateCompatibleDC(HDC dc);
QV_EXPORT BOOL DeleteDC(HDC dc);
QV_EXPORT int GetDeviceCaps(HDC dc, int index);
QV_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
QV_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
QV_EXPORT int SetBkMode(HDC dc, int mode);
QV_EXPORT int SetStretchBltMode(HDC dc, int mode);

// Bitmaps. Device-dependent colour bitmaps have 32 bits per pixel; 1-bit bitmaps are
// monochrome. CreateCompatibleBitmap on a memory context follows the bitmap selected in it.
QV_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
QV_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
QV_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                   DWORD offset);
QV_EXPORT UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
QV_EXPORT UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
QV_EXPORT HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);

// Transfers. A monochrome source drawn on colour takes the target's text colour for 0 bits and
// its background colour for 1 bits; a colour source drawn on monochrome gives 1 where it equals
// the source's background colour.
QV_EXPORT BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
QV_EXPORT BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight, DWORD rop);
QV_EXPORT int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                            int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
QV_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Text in the context's text colour (on its background colour when the mode is OPAQUE), in
// the rectangle with the DT_ alignment flags. Every font is the stock GUI font, drawn with
// FreeType from DejaVu Sans; characters are ISO-8859-1. Returns the text's height, 0 on failure.
QV_EXPORT int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);
QV_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
QV_EXPORT COLORREF GetPixel(HDC dc, int x, int y);

// Logical palettes. The screen is a true-colour device: realising maps no entries and it has
// no system palette to read.
QV_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
QV_EXPORT HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
QV_EXPORT UINT RealizePalette(HDC dc);
QV_EXPORT UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
QV_EXPORT UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// Regions.
// The transformation must be null; the rectangles are united.
QV_EXPORT HRGN ExtCreateRegion(const XFORM* transform, DWORD size, const RGNDATA* data);
QV_EXPORT int CombineRgn(HRGN target, HRGN a, HRGN b, int mode);
QV_EXPORT int GetRgnBox(HRGN region, RECT* rect);
QV_EXPORT BOOL PtInRegion(HRGN region, int x, int y);

// Icons: a mask and a colour bitmap; the icon keeps copies of both, and GetIconInfo hands out
// new copies that the caller deletes.
QV_EXPORT HICON CreateIconIndirect(ICONINFO* info);
QV_EXPORT BOOL GetIconInfo(HICON icon, ICONINFO* info);
QV_EXPORT BOOL DestroyIcon(HICON icon);
