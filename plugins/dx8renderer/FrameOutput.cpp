// Presenting frames to windows and writing them as TGA files.
#include "FrameOutput.h"

#include "raster/Pixel.h"

#include "app/FramePlacement.h"

#include "plat/gdi.h"
#include "plat/window.h"

#include <cstdio>

namespace Renderer {

bool PresentToWindow(HWND window, const uint16_t* pixels, int width, int height)
{
    RECT client{};
    if (!window || !pixels || width <= 0 || height <= 0 || !GetClientRect(window, &client))
        return false;
    int clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
    if (clientWidth <= 0 || clientHeight <= 0)
        return false;
    // The frame as it stands: 16-bit 5-6-5 rows, top-down; the platform widens and stretches it
    // on the way into the window in one pass.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    tFramePlacement place = PlaceFrame(clientWidth, clientHeight, width, height);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{0, 0, clientWidth, place.top},
                         {0, place.top + place.height, clientWidth, clientHeight},
                         {0, place.top, place.left, place.top + place.height},
                         {place.left + place.width, place.top, clientWidth, place.top + place.height}};
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top)
            FillRect(dc, &bar, black);
    int copied = StretchDIBits(dc, place.left, place.top, place.width, place.height, 0, 0, width, height, pixels,
                               reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
    return copied != 0;
}

bool WriteTgaFile(const char* path, const std::vector<uint16_t>& pixels, int width, int height)
{
    if (!path || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        pixels.size() != size_t(width) * size_t(height))
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    // Image type 2 (uncompressed true colour), 24 bits, rows top-down (descriptor bit 5): some
    // readers keep a bottom-up origin as a tag that later steps drop.
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                (unsigned char)(width & 0xFF), (unsigned char)(width >> 8),
                                (unsigned char)(height & 0xFF), (unsigned char)(height >> 8), 24, 0x20};
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Raster::Rgba c = Raster::Unpack565(pixels[size_t(y) * size_t(width) + size_t(x)]);
            row[size_t(x) * 3] = (unsigned char)Raster::ClampByte(c.b);
            row[size_t(x) * 3 + 1] = (unsigned char)Raster::ClampByte(c.g);
            row[size_t(x) * 3 + 2] = (unsigned char)Raster::ClampByte(c.r);
        }
        ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path);  // no half-written screenshot left behind
    return ok;
}

}  // namespace Renderer
