// WinGPage: a drawing page backed by a DIB section selected into a memory device context, with
// a logical palette for depths up to 8 bits, copied into a window with BitBlt or StretchBlt.
#pragma once

#include "Grafik/GFXPage.h"

namespace QV::Graphic {

class WinGPage : public GFXPage {
public:
    WinGPage();
    ~WinGPage() override;

    // A width and height of 0 make a 1 x 1 page; depth 16 becomes 15 (5-5-5 pixels).
    bool Create(HWND window, int32_t width, int32_t height, uint8_t depth);
    // Depths up to 8: the first 2^depth entries go into the colour table and the GDI palette.
    void SetPalette(Palette* palette) override;
    void GetPalette(Palette* palette) override;
    // Copies the page into a window: stretched over the client area, or from the scroll position.
    bool Blit(bool stretch, bool givenWindow, HWND targetWindow, HDC targetDC, bool givenDC);

    // The logical palette: version 0x300 and 2, 16 or 256 entries.
    WORD GetLogPaletteVersion() const { return paletteVersion; }
    WORD GetLogPaletteCount() const { return paletteCount; }
    const PALETTEENTRY& GetLogPaletteEntry(int i) const { return paletteEntries[i & 255]; }

private:
    // A GDI palette made from the first paletteCount logical entries.
    HPALETTE MakePalette() const;

    WORD paletteVersion;
    WORD paletteCount;
    PALETTEENTRY paletteEntries[256];
};

}  // namespace QV::Graphic
