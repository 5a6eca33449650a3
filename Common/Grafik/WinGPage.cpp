// WinGPage: DIB-section pages, their palettes and the copy into a window.
#include "Grafik/WinGPage.h"

#include "Grafik/Palette.h"
#include "core/Log.h"

#include <cstring>
#include <vector>

namespace QV::Graphic {

WinGPage::WinGPage() : paletteVersion(0x300), paletteCount(256)
{
    // Every entry starts black with PC_NOCOLLAPSE, so it asks for its own slot in the system
    // palette.
    for (PALETTEENTRY& e : paletteEntries)
        e = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    HDC screen = ::GetDC(nullptr);
    HPALETTE created = MakePalette();
    // The palette is realized on the screen only for a moment: the previous one is selected back
    // and the temporary handle deleted.
    HPALETTE previous = SelectPalette(screen, created, FALSE);
    RealizePalette(screen);
    SelectPalette(screen, previous, FALSE);
    DeleteObject(created);
    // On a palette device the static colours at both ends are kept.
    if (GetDeviceCaps(screen, NUMCOLORS) != -1) {
        GetSystemPaletteEntries(screen, 0, 10, paletteEntries);
        GetSystemPaletteEntries(screen, 246, 10, paletteEntries + 246);
    }
    ReleaseDC(nullptr, screen);
}

WinGPage::~WinGPage()
{
    Reset();
}

HPALETTE WinGPage::MakePalette() const
{
    // The buffer holds 256 entries, since LOGPALETTE already carries one, but only paletteCount of
    // them are copied.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 255);
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = paletteVersion;
    log->palNumEntries = paletteCount;
    std::memcpy(log->palPalEntry, paletteEntries, sizeof(PALETTEENTRY) * paletteCount);
    return CreatePalette(log);
}

bool WinGPage::Create(HWND newWindow, int32_t newWidth, int32_t newHeight, uint8_t newDepth)
{
    // Only a 0 × 0 request becomes 1 × 1; a single zero dimension is passed on unchanged.
    if (newWidth == 0 && newHeight == 0)
        newWidth = newHeight = 1;
    if (newDepth != 1 && newDepth != 4 && newDepth != 8 && newDepth != 15 && newDepth != 16 && newDepth != 24 &&
        newDepth != 32) {
        Log("WinGPage::Create Unsupported Bit Depth %d.", newDepth);
        return false;
    }
    GFXPage::Create(newWindow, newWidth, newHeight, newDepth);

    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
    header->biSize = 40;
    header->biWidth = newWidth;
    // A negative height makes the DIB top-down, so row 0 is first in memory.
    header->biHeight = -newHeight;
    header->biPlanes = 1;
    // A 15-bit page uses a 16-bit BI_RGB DIB, which Windows lays out as 5-5-5.
    header->biBitCount = static_cast<WORD>(newDepth == 15 ? 16 : newDepth);
    header->biCompression = BI_RGB;
    // DIB_PAL_COLORS: the table holds palette indices 0, 1, 2, ...
    WORD* indices = reinterpret_cast<WORD*>(block.data() + sizeof(BITMAPINFOHEADER));
    for (WORD i = 0; i < 256; ++i)
        indices[i] = i;

    HDC screen = ::GetDC(nullptr);
    SetDC(CreateCompatibleDC(screen));
    ReleaseDC(nullptr, screen);
    void* bits = nullptr;
    SetBitmap(CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_PAL_COLORS, &bits, nullptr, 0));
    // On failure the DC and a null bitmap handle are already set, but pixels is cleared.
    if (!bitmap || !bits) {
        // No memory for the page: it stays empty rather than pointing nowhere.
        pixels = nullptr;
        return false;
    }
    pixels = static_cast<uint8_t*>(bits);
    previousBitmap = SelectObject(dc, bitmap);

    switch (newDepth) {
    case 1:
    case 4:
        // 1-bit pages get 2 entries and 4-bit pages 16, all black.
        paletteCount = static_cast<WORD>(newDepth == 1 ? 2 : 16);
        for (int i = 0; i < paletteCount; ++i)
            paletteEntries[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
        SetPaletteHandle(MakePalette());
        break;
    case 8:
        for (int i = 0; i < 256; ++i) {
            // Entries 0-9 and 246-255 keep the static colours read in the constructor and lose
            // PC_NOCOLLAPSE. The other entries are reset to black.
            if (i < 10 || i >= 246)
                paletteEntries[i].peFlags = 0;
            else
                paletteEntries[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
        }
        paletteCount = 256;
        SetPaletteHandle(MakePalette());
        break;
    case 15:
    case 16: SetFormatFlags(0x40000000u); break;
    default: break;
    }
    // The new page starts filled with value 0.
    FillBox(0, 0, width - 1, height - 1, 0);
    return true;
}

void WinGPage::SetPalette(Palette* palette)
{
    if (depth > 8 || !palette)
        return;
    // Example: a 4-bit page takes the first 16 palette entries. Entries the palette lacks read as
    // 0, which is black.
    int n = 1 << depth;
    RGBQUAD table[256];
    for (int i = 0; i < n; ++i) {
        uint8_t r = palette->GetRed(static_cast<uint32_t>(i)), g = palette->GetGreen(static_cast<uint32_t>(i)),
                b = palette->GetBlue(static_cast<uint32_t>(i));
        // RGBQUAD stores blue first.
        table[i] = RGBQUAD{b, g, r, 0};
        paletteEntries[i] = PALETTEENTRY{r, g, b, PC_NOCOLLAPSE};
    }
    // Both the DIB colour table and the logical palette get the same colours, so the pixel colours
    // and what a palette device realizes agree.
    if (dc)
        SetDIBColorTable(dc, 0, static_cast<UINT>(n), table);
    SetPaletteHandle(MakePalette());
}

void WinGPage::GetPalette(Palette* palette)
{
    if (depth > 8 || !palette)
        return;
    int n = 1 << depth;
    // SetColor refuses indices at or past the target palette's count, so those entries are
    // skipped.
    for (int i = 0; i < n; ++i)
        palette->SetColor(static_cast<uint32_t>(i), paletteEntries[i].peRed, paletteEntries[i].peGreen,
                          paletteEntries[i].peBlue);
}

bool WinGPage::Blit(bool stretch, bool givenWindow, HWND targetWindow, HDC targetDC, bool givenDC)
{
    PAINTSTRUCT paint;
    // With neither a window nor a DC given, the page paints its own window through BeginPaint,
    // which Win32 provides only while handling WM_PAINT.
    bool painting = !givenWindow && !givenDC;
    if (painting)
        targetDC = BeginPaint(window, &paint);
    HPALETTE previous = nullptr;
    if (paletteHandle) {
        previous = SelectPalette(targetDC, paletteHandle, FALSE);
        RealizePalette(targetDC);
    }
    HWND measured = givenWindow ? targetWindow : window;
    RECT client{0, 0, 0, 0};
    GetClientRect(measured, &client);
    int sx = GetScrollPos(measured, SB_HORZ);
    int sy = GetScrollPos(measured, SB_VERT);
    if (stretch) {
        SetStretchBltMode(targetDC, COLORONCOLOR);
        // Stretching scales the whole page to the client area and ignores the scroll position.
        StretchBlt(targetDC, client.left, client.top, client.right - client.left, client.bottom - client.top, dc, 0, 0,
                   width, height, SRCCOPY);
    } else {
        int w = width < client.right - client.left + 1 ? width : client.right - client.left + 1;
        int h = height < client.bottom - client.top + 1 ? height : client.bottom - client.top + 1;
        // The scroll position is used for both source and destination, so the page's area at that
        // position lands at the same place in the window.
        BitBlt(targetDC, sx, sy, w, h, dc, sx, sy, SRCCOPY);
    }
    // The page's palette is not left selected into a context it does not own.
    if (paletteHandle)
        SelectPalette(targetDC, previous, FALSE);
    if (painting)
        EndPaint(window, &paint);
    // Returns true whatever the GDI calls report.
    return true;
}

}  // namespace QV::Graphic
