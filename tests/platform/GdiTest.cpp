// Drawing over memory: bitmap layouts, transfers between monochrome and colour, raster
// operations, stretching, DIB bits, regions and icons.
#include "plat/gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct MemoryCanvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
    MemoryCanvas(HBITMAP made) : dc(CreateCompatibleDC(nullptr)), bitmap(made), previous(SelectObject(dc, made)) {}
    ~MemoryCanvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

HBITMAP ColourBitmap(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// A region of one rectangle, made from region data as the engine makes its regions.
HRGN RectRegion(int left, int top, int right, int bottom)
{
    // A header followed by one RECT, laid out contiguously as RGNDATA expects. The fields are
    // size, type, a count of 1, the buffer size and a bounding box equal to the rectangle.
    struct {
        RGNDATAHEADER header;
        RECT rect;
    } data{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), {left, top, right, bottom}},
           {left, top, right, bottom}};
    return ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<RGNDATA*>(&data));
}

BITMAPINFO Header(int width, int height, int bits, DWORD compression = BI_RGB)
{
    // Zero-initialised, so the palette and image-size fields are 0. A positive height makes the
    // DIB bottom-up.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = compression;
    return info;
}

}  // namespace

TEST(Gdi, MonochromeAndColourTransfersFollowTheContextColours)
{
    const COLORREF key = RGB(255, 0, 255);
    MemoryCanvas colour(ColourBitmap(4, 1));
    SetPixel(colour.dc, 0, 0, key);
    SetPixel(colour.dc, 1, 0, RGB(10, 20, 30));
    SetPixel(colour.dc, 2, 0, key);
    SetPixel(colour.dc, 3, 0, RGB(200, 100, 50));
    MemoryCanvas mask(CreateBitmap(4, 1, 1, 1, nullptr));

    // Colour to monochrome: the source's background colour becomes white.
    SetBkColor(colour.dc, key);
    // The mask becomes white where the source matches its background colour (the key) and black
    // everywhere else.
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 1, colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mask.dc, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mask.dc, 2, 0), RGB(255, 255, 255));

    // Monochrome to colour: 1 takes the target's background, 0 its text colour; AND clears
    // the keyed pixels and keeps the others.
    SetBkColor(colour.dc, RGB(0, 0, 0));
    SetTextColor(colour.dc, RGB(255, 255, 255));
    // Mask 1 maps to the black background, so AND clears that pixel. Mask 0 maps to the white text
    // colour, so AND keeps it.
    ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 4, 1, mask.dc, 0, 0, SRCAND));
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(colour.dc, 1, 0), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(colour.dc, 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(colour.dc, 3, 0), RGB(200, 100, 50));
}

TEST(Gdi, RasterOperationsCombineSourceTargetAndBrush)
{
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // The three colours have mixed bit patterns so that AND, OR and XOR give distinct results in
    // every channel.
    const COLORREF source = RGB(0xF0, 0x0F, 0x33), target = RGB(0x3C, 0x3C, 0x0F), brush = RGB(0x81, 0x42, 0x24);
    const Case cases[] = {
        {SRCCOPY, source},
        {SRCAND, source & target},
        {SRCPAINT, source | target},
        {SRCINVERT, source ^ target},
        {NOTSRCCOPY, ~source & 0xFFFFFF},
        {DSTINVERT, ~target & 0xFFFFFF},
        {PATCOPY, brush},
        {PATINVERT, brush ^ target},
        {MERGECOPY, brush & source},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
    };
    MemoryCanvas from(ColourBitmap(1, 1));
    MemoryCanvas to(ColourBitmap(1, 1));
    // The brush selected into the target supplies the pattern for PATCOPY, PATINVERT and
    // MERGECOPY.
    HBRUSH solid = CreateSolidBrush(brush);
    HGDIOBJ oldBrush = SelectObject(to.dc, solid);
    SetPixel(from.dc, 0, 0, source);
    for (const Case& c : cases) {
        // Each operation overwrites the target, so it is reset before every case.
        SetPixel(to.dc, 0, 0, target);
        ASSERT_TRUE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, c.rop));
        EXPECT_EQ(GetPixel(to.dc, 0, 0), c.expected) << std::hex << c.rop;
    }
    // SRCCOPY reads a source, so a null source context makes the transfer fail.
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));  // needs a source
    SelectObject(to.dc, oldBrush);
    DeleteObject(solid);
}

TEST(Gdi, DibSectionsKeepTheirLayoutAndStretchMirrors)
{
    BITMAPINFO info = Header(3, 2, 32);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    MemoryCanvas canvas(section);
    // With 3 pixels of 4 bytes per row, the top row starts at index 3. The stored value 0x010203
    // puts red in the high byte and blue in the low one.
    SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3));  // the top row is stored last (bottom-up)
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    EXPECT_EQ(pixels[3], 0x010203u);
    DIBSECTION described;
    ASSERT_EQ(GetObjectA(section, sizeof described, &described), static_cast<int>(sizeof described));
    EXPECT_EQ(described.dsBm.bmBits, bits);
    EXPECT_EQ(described.dsBmih.biHeight, 2);
    // 3 pixels * 4 bytes = 12, already a multiple of 4, so there is no row padding.
    EXPECT_EQ(described.dsBm.bmWidthBytes, 12);

    // A mirrored stretch: negative width turns left and right round.
    SetPixel(canvas.dc, 1, 0, RGB(4, 5, 6));
    SetPixel(canvas.dc, 2, 0, RGB(7, 8, 9));
    MemoryCanvas wide(ColourBitmap(6, 1));
    // The target starts at x 6 with width -6, which mirrors it. 3 source pixels become 6, so each
    // doubles: source pixel 2 lands at 0 and 1, and pixel 0 lands at 5.
    ASSERT_TRUE(StretchBlt(wide.dc, 6, 0, -6, 1, canvas.dc, 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(GetPixel(wide.dc, 0, 0), RGB(7, 8, 9));
    EXPECT_EQ(GetPixel(wide.dc, 1, 0), RGB(7, 8, 9));
    EXPECT_EQ(GetPixel(wide.dc, 5, 0), RGB(1, 2, 3));

    // Bits of a 16-bit 5-6-5 DIB drawn through StretchDIBits, bottom-up rows.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } fields{};
    // BI_BITFIELDS reads three masks right after the header, taken here in the order red, green,
    // blue.
    fields.header = Header(2, 2, 16, BI_BITFIELDS).bmiHeader;
    fields.masks[0] = 0xF800;
    fields.masks[1] = 0x07E0;
    fields.masks[2] = 0x001F;
    // The first two values fill row y=1 (blue, green), the last two fill row y=0 (red, white). The
    // call returns the 2 scan lines copied.
    const uint16_t rows[4] = {0x001F, 0x07E0, 0xF800, 0xFFFF};  // bottom row first
    MemoryCanvas square(ColourBitmap(2, 2));
    EXPECT_EQ(StretchDIBits(square.dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, reinterpret_cast<BITMAPINFO*>(&fields),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    EXPECT_EQ(GetPixel(square.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(square.dc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(square.dc, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(square.dc, 1, 1), RGB(0, 255, 0));

    // A zero width is refused. 100000 * 100000 * 4 bytes is refused as too large to allocate.
    BITMAPINFO bad = Header(0, 2, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    bad = Header(100000, 100000, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(Gdi, SelectedBitmapsCannotBeDeletedOrSharedBetweenContexts)
{
    HBITMAP bitmap = ColourBitmap(2, 2);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HGDIOBJ original = SelectObject(first, bitmap);
    ASSERT_NE(original, nullptr);
    // A bitmap selected in one context cannot be selected into another. Selecting the original
    // back returns the bitmap, after which it can be deleted.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(first, original), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    // Deleting a stock object reports success, yet GetObjectA still describes the brush
    // afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // stock objects stay
    LOGBRUSH stock;
    EXPECT_EQ(GetObjectA(GetStockObject(BLACK_BRUSH), sizeof stock, &stock), static_cast<int>(sizeof stock));
    // A context holding the initial monochrome bitmap makes monochrome compatibles.
    HBITMAP compatible = CreateCompatibleBitmap(first, 4, 4);
    BITMAP shape;
    GetObjectA(compatible, sizeof shape, &shape);
    EXPECT_EQ(shape.bmBitsPixel, 1);
    DeleteObject(compatible);
    DeleteDC(first);
    DeleteDC(second);
}

TEST(Gdi, RegionsUniteSubtractAndReportTheirRectangles)
{
    HRGN result = RectRegion(0, 0, 0, 0);
    HRGN a = RectRegion(0, 0, 10, 10);
    HRGN b = RectRegion(5, 5, 15, 15);
    RECT box;
    // The zero-sized rectangle gives an empty region.
    EXPECT_EQ(GetRgnBox(result, &box), NULLREGION);
    // The union of two overlapping squares is not one rectangle, so it is complex, and its
    // bounding box reaches 15.
    EXPECT_EQ(CombineRgn(result, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(GetRgnBox(result, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 15);
    // Three bands: the top one of a alone, the overlap, the bottom one of b alone.
    EXPECT_TRUE(PtInRegion(result, 2, 2));
    // (12,2) lies in the top band, where only a's 0..10 is covered. (14,7) lies in the middle
    // band, 0..15. (2,12) lies in the bottom band, where only b's 5..15 is covered. Right edges
    // are excluded.
    EXPECT_FALSE(PtInRegion(result, 12, 2));
    EXPECT_TRUE(PtInRegion(result, 14, 7));
    EXPECT_TRUE(PtInRegion(result, 0, 7));
    EXPECT_FALSE(PtInRegion(result, 15, 7));
    EXPECT_TRUE(PtInRegion(result, 12, 12));
    EXPECT_FALSE(PtInRegion(result, 2, 12));

    // The intersection is the single square from 5 to 10.
    EXPECT_EQ(CombineRgn(result, a, b, RGN_AND), SIMPLEREGION);
    GetRgnBox(result, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(CombineRgn(result, a, a, RGN_DIFF), NULLREGION);

    // Region data from rectangles; a count larger than the data is refused.
    struct {
        RGNDATAHEADER header;
        RECT rects[2];
    } made{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 32, {0, 0, 0, 0}}, {{0, 0, 2, 1}, {2, 0, 4, 1}}};
    HRGN joined = ExtCreateRegion(nullptr, sizeof made, reinterpret_cast<RGNDATA*>(&made));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(GetRgnBox(joined, &box), SIMPLEREGION);  // adjacent runs merge
    // A count of 3 claims more rectangles than the buffer of sizeof made holds.
    made.header.nCount = 3;
    EXPECT_EQ(ExtCreateRegion(nullptr, sizeof made, reinterpret_cast<RGNDATA*>(&made)), nullptr);
    for (HRGN region : {result, a, b, joined})
        DeleteObject(region);
}

TEST(Gdi, IconsKeepCopiesAndHandOutNewOnes)
{
    HBITMAP colour = ColourBitmap(8, 6);
    HBITMAP mask = CreateBitmap(8, 6, 1, 1, nullptr);
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, colour);
        SetPixel(dc, 3, 2, RGB(9, 8, 7));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    // This is an icon with a zero hotspot, which is reported back as the centre: 8/2 = 4 and 6/2 =
    // 3. The icon keeps its own copies, so deleting the originals at 538 leaves it intact.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(colour);
    DeleteObject(mask);

    ICONINFO back;
    // GetIconInfo hands out new bitmaps that the caller must delete. The colour one goes with
    // readBack's destructor and the mask one at 548.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_EQ(back.xHotspot, 4u);
    EXPECT_EQ(back.yHotspot, 3u);
    EXPECT_NE(back.hbmColor, colour);
    MemoryCanvas readBack(back.hbmColor);
    EXPECT_EQ(GetPixel(readBack.dc, 3, 2), RGB(9, 8, 7));
    DeleteObject(back.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is already gone, so a second destroy fails.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    // The test's own module has no icon resource 1.
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), nullptr);
}
