// Plain copies of true-colour pixels (SRCCOPY from 32-bit or 5-6-5 DIB bits onto a 32-bit
// bitmap) take a road of their own, row by row with a column table. Whatever the stretch,
// clipping or row order, they must give the pixels of the general transfer: SRCINVERT onto
// black gives the source through that one, so the two are compared pixel for pixel.
#include "plat/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Case {
    const char* what;
    int bits;  // of the source: 16 (5-6-5) or 32
    int sourceWidth, sourceHeight;
    bool bottomUp;
    int x, y, width, height;  // target rectangle
    int sourceX, sourceY, sourceCopyWidth, sourceCopyHeight;
    int targetWidth, targetHeight;
};

struct Dib {
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    std::vector<uint16_t> narrow;
    std::vector<uint32_t> wide;

    explicit Dib(const Case& c)
    {
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = c.sourceWidth;
        info.header.biHeight = c.bottomUp ? c.sourceHeight : -c.sourceHeight;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(c.bits);
        info.header.biCompression = c.bits == 16 ? BI_BITFIELDS : BI_RGB;
        info.masks[0] = 0xF800;
        info.masks[1] = 0x07E0;
        info.masks[2] = 0x001F;
        size_t count = size_t(c.sourceWidth) * size_t(c.sourceHeight);  // widths even: rows need no padding
        for (size_t i = 0; i < count; ++i) {
            uint32_t mixed = uint32_t(i) * 2654435761u;
            narrow.push_back(count == 65536 ? uint16_t(i) : uint16_t(mixed >> 16));
            wide.push_back(mixed >> 8);
        }
    }
    const void* Bits(int bits) const { return bits == 16 ? static_cast<const void*>(narrow.data()) : wide.data(); }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

}  // namespace

TEST(Stretch, PlainCopiesGiveThePixelsOfTheGeneralTransfer)
{
    const Case cases[] = {
        {"every 5-6-5 value as it is", 16, 256, 256, false, 0, 0, 256, 256, 0, 0, 256, 256, 256, 256},
        {"5-6-5 stretched by no whole factor", 16, 8, 5, false, 1, 2, 30, 17, 0, 0, 8, 5, 40, 32},
        {"5-6-5 bottom-up and shrunk", 16, 40, 30, true, 0, 0, 13, 9, 0, 0, 40, 30, 40, 32},
        {"5-6-5 part of the source over the target's edges", 16, 20, 20, false, -5, -3, 50, 45, 4, 2, 12, 11, 40, 32},
        {"5-6-5 stretched in height only", 16, 12, 5, false, 0, 0, 12, 23, 0, 0, 12, 5, 40, 32},
        {"32-bit stretched", 32, 9, 7, false, 3, 1, 25, 21, 0, 0, 9, 7, 40, 32},
        {"32-bit source rectangle beyond the source", 32, 10, 10, false, 0, 0, 30, 30, -3, -2, 16, 14, 40, 32},
        {"32-bit bottom-up as it is, over the target's corner", 32, 16, 16, true, 30, 20, 16, 16, 0, 0, 16, 16, 40, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dib source(c);
        Canvas fast(c.targetWidth, c.targetHeight), general(c.targetWidth, c.targetHeight);
        for (const auto& [canvas, rop] : {std::make_pair(&fast, SRCCOPY), std::make_pair(&general, SRCINVERT)})
            StretchDIBits(canvas->dc, c.x, c.y, c.width, c.height, c.sourceX, c.sourceY, c.sourceCopyWidth,
                          c.sourceCopyHeight, source.Bits(c.bits), source.Info(), DIB_RGB_COLORS, rop);
        int different = 0, drawn = 0;
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                COLORREF got = GetPixel(fast.dc, x, y), wanted = GetPixel(general.dc, x, y);
                different += got != wanted;
                drawn += got != 0;
                if (got != wanted && different <= 3)
                    ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << wanted;
            }
        EXPECT_EQ(0, different);
        EXPECT_GT(drawn, 0);
    }
}

TEST(Stretch, FiveSixFiveChannelsWidenToTheNearestByte)
{
    // 5 bits 1, 3, 16 and 31; 6 bits 11, 32, 48 and 63, in red, green and blue; three times, so
    // that the eight-at-once and the one-by-one widening are seen (rows of 16 and more go
    // sixteen at once where the processor can, as in the 256-wide case above).
    const uint16_t four[4] = {uint16_t(1 << 11 | 11 << 5 | 3), uint16_t(16 << 11 | 32 << 5 | 31),
                              uint16_t(31 << 11 | 48 << 5 | 16), uint16_t(3 << 11 | 63 << 5 | 1)};
    const COLORREF wanted[4] = {RGB(8, 45, 25), RGB(132, 130, 255), RGB(255, 194, 132), RGB(25, 255, 8)};
    const int count = 12;
    uint16_t pixels[count];
    for (int x = 0; x < count; ++x)
        pixels[x] = four[x % 4];
    Case shape{"", 16, count, 1, false, 0, 0, count, 1, 0, 0, count, 1, count, 1};
    Dib source(shape);
    Canvas canvas(count, 1);
    StretchDIBits(canvas.dc, 0, 0, count, 1, 0, 0, count, 1, pixels, source.Info(), DIB_RGB_COLORS, SRCCOPY);
    for (int x = 0; x < count; ++x)
        EXPECT_EQ(wanted[x % 4], GetPixel(canvas.dc, x, 0)) << x;
}
