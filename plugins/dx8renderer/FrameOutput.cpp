// Presenting frames to windows and writing them as TGA files.
#include "FrameOutput.h"

#include "raster/Pixel.h"

#include "plat/gdi.h"
#include "plat/window.h"

#include <cstdio>

namespace Renderer {

bool PresentToWindow(HWND window, const std::vector<uint16_t>& pixels, int width, int height)
{
    RECT client{};
    if (!window || width <= 0 || height <= 0 || !GetClientRect(window, &client))
        return false;
    int clientWidth = client.right - client.left, clientHeight = client.bottom - client.top;
    if (clientWidth <= 0 || clientHeight <= 0)
        return false;
    std::vector<uint32_t> rgb(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        rgb[i] = Raster::ToArgb(Raster::Unpack565(pixels[i])) & 0x00FFFFFFu;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    int copied = StretchDIBits(dc, 0, 0, clientWidth, clientHeight, 0, 0, width, height, rgb.data(), &info,
                               DIB_RGB_COLORS, SRCCOPY);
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
