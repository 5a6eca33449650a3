/*
 * Tests WinGPage, an off-screen page drawn through the plat gdi layer: Create's sizes, depths and
 * palettes, how palettes reach the GDI palette and the DIB colour table, and Blit into a window.
 * MessageRecorder supplies the window, and plat::test::SurfacePixel reads back what reached it.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/Palette.h"
#include "Grafik/WinGPage.h"
#include "support/LogViewer.h"
#include "support/RecordingWindow.h"

#include "plat/gdi.h"
#include "plat/testhooks_window.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;

TEST(WinGPage, CreateSizesDepthsAndFlags)
{
    WinGPage tiny;
    // A 0 by 0 request becomes 1 by 1, and an 8-bit page gets a palette handle whose logical
    // palette has version 0x300.
    ASSERT_TRUE(tiny.Create(nullptr, 0, 0, 8));
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(tiny.GetHeight(), 1);
    EXPECT_NE(tiny.GetData(), nullptr);
    EXPECT_NE(tiny.GetPaletteHandle(), nullptr);
    EXPECT_EQ(tiny.GetLogPaletteVersion(), 0x300);

    WinGPage sixteen;
    // Asking for 16 bits gives a 15-bit page without a palette handle. Its pitch is 5*2=10 bytes
    // rounded up to 12, a multiple of 4 as DIB rows need.
    ASSERT_TRUE(sixteen.Create(nullptr, 5, 3, 16));
    EXPECT_EQ(sixteen.GetDepth(), 15);
    EXPECT_EQ(sixteen.GetFormatFlags(), 0x40000000u);
    EXPECT_EQ(sixteen.GetPitch(), 12);
    EXPECT_EQ(sixteen.GetPaletteHandle(), nullptr);

    LogViewer viewer;
    WinGPage odd;
    // Depth 12 fails and logs the depth.
    EXPECT_FALSE(odd.Create(nullptr, 4, 4, 12));
    EXPECT_TRUE(viewer.Contains("WinGPage::Create Unsupported Bit Depth 12."));

    // Every depth gives memory a drawing context can use end to end.
    Palette blackAndWhite;
    // A new palette has 256 black entries, so only entry 1 becomes white here.
    blackAndWhite.SetColor(1, 255, 255, 255);
    for (uint8_t depth : {1, 4, 8, 15, 16, 24, 32}) {
        WinGPage page;
        ASSERT_TRUE(page.Create(nullptr, 9, 4, depth)) << int(depth);
        ContextDescriptor view(&page, &blackAndWhite);
        // The box reaches past every edge, so the last pixel (8,3) must be set at every depth,
        // which shows the page memory is covered end to end.
        view.FillBox(-1, -1, 20, 20, 0x00FFFFFF);
        EXPECT_NE(page.GetPixel(8, 3), 0u) << int(depth);
    }
}

TEST(WinGPage, FourBitPaletteRoundTrip)
{
    WinGPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 4, 4));
    // A 4-bit page has 16 logical palette entries.
    EXPECT_EQ(page.GetLogPaletteCount(), 16);
    Palette colours;
    colours.Create(16);
    for (uint32_t i = 0; i < 16; ++i)
        colours.SetColor(i, static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i));
    // SetPalette must reach both the palette handle, with PC_NOCOLLAPSE on each entry, and the
    // colour table of the selected DIB, and GetPalette must read the same colours back.
    page.SetPalette(&colours);
    PALETTEENTRY entries[16];
    ASSERT_EQ(GetPaletteEntries(page.GetPaletteHandle(), 0, 16, entries), 16u);
    RGBQUAD table[16];
    ASSERT_EQ(GetDIBColorTable(page.GetDC(), 0, 16, table), 16u);
    Palette back;
    back.Create(16);
    page.GetPalette(&back);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(entries[i].peRed, colours.GetRed(i));
        EXPECT_EQ(entries[i].peFlags, PC_NOCOLLAPSE);
        EXPECT_EQ(table[i].rgbGreen, colours.GetGreen(i));
        EXPECT_EQ(table[i].rgbBlue, colours.GetBlue(i));
    }
    EXPECT_TRUE(back.Equals(colours));
}

TEST(WinGPage, BlitCopiesThePageIntoTheWindow)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("page", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10);
    WinGPage page;
    ASSERT_TRUE(page.Create(window, 30, 6, 8));
    Palette colours;
    colours.SetColor(1, 255, 0, 0);
    colours.SetColor(2, 0, 0, 255);
    page.SetPalette(&colours);
    page.FillBox(0, 0, 29, 5, 1);
    page.PutPixel(19, 5, 2);
    HDC dc = GetDC(window);
    // The window is 20 by 10 and the page 30 by 6, so columns 0 to 19 and rows 0 to 5 are copied.
    // (19,5) shows entry 2 as blue, and (5,6) lies below the page and stays 0.
    ASSERT_TRUE(page.Blit(false, true, window, dc, true));
    ReleaseDC(window, dc);
    // At most the page's height and the client's width are copied.
    EXPECT_EQ(plat::test::SurfacePixel(window, 0, 0), 0xFF0000u);
    EXPECT_EQ(plat::test::SurfacePixel(window, 19, 5), 0x0000FFu);
    EXPECT_EQ(plat::test::SurfacePixel(window, 5, 6), 0u);

    // Stretched over the whole client area.
    WinGPage small;
    ASSERT_TRUE(small.Create(window, 2, 1, 32));
    small.PutPixel(0, 0, 0x0000FF00);
    small.PutPixel(1, 0, 0x00FFFFFF);
    dc = GetDC(window);
    // The 2 by 1 page is stretched to 20 by 10: columns 0 to 9 take the green pixel and 10 to 19
    // the white one.
    small.Blit(true, true, window, dc, true);
    ReleaseDC(window, dc);
    EXPECT_EQ(plat::test::SurfacePixel(window, 9, 9), 0x00FF00u);
    EXPECT_EQ(plat::test::SurfacePixel(window, 10, 0), 0xFFFFFFu);
}

TEST(WinGPage, BlitStartsAtTheScrollPosition)
{
    MessageRecorder recorder;
    // With the scroll positions at 3 and 2, the 8 by 8 white page lands at client offset (3,2).
    // Column 2 therefore stays 0, while (3,2) and (7,7) are white.
    HWND window = recorder.Create("scrolled", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 64, 64);
    SetScrollRange(window, SB_HORZ, 0, 10, FALSE);
    SetScrollRange(window, SB_VERT, 0, 10, FALSE);
    SetScrollPos(window, SB_HORZ, 3, FALSE);
    SetScrollPos(window, SB_VERT, 2, FALSE);
    WinGPage page;
    ASSERT_TRUE(page.Create(window, 8, 8, 32));
    page.FillBox(0, 0, 7, 7, 0x00FFFFFF);
    HDC dc = GetDC(window);
    page.Blit(false, true, window, dc, true);
    ReleaseDC(window, dc);
    EXPECT_EQ(plat::test::SurfacePixel(window, 2, 5), 0u);
    EXPECT_EQ(plat::test::SurfacePixel(window, 3, 2), 0xFFFFFFu);
    EXPECT_EQ(plat::test::SurfacePixel(window, 7, 7), 0xFFFFFFu);
}
