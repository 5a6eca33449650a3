// Presenting frames to windows and writing them as TGA files.
#include "FrameOutput.h"

#include "raster/Pixel.h"

#include "app/FramePlacement.h"
#include "io/AtomicFile.h"

#include "plat/error.h"
#include "plat/gdi.h"
#include "plat/window.h"

#include <algorithm>
#include <cstdint>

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
        pixels.size() != size_t(width) * size_t(height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Image type 2 (uncompressed true colour), 24 bits, rows top-down (descriptor bit 5): some
    // readers keep a bottom-up origin as a tag that later steps drop.
    std::vector<unsigned char> file(18 + pixels.size() * 3);
    const unsigned char header[18] = {0,
                                      0,
                                      2,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0,
                                      (unsigned char)(width & 0xFF),
                                      (unsigned char)(width >> 8),
                                      (unsigned char)(height & 0xFF),
                                      (unsigned char)(height >> 8),
                                      24,
                                      0x20};
    std::copy(header, header + 18, file.begin());
    unsigned char* out = file.data() + 18;
    for (uint16_t pixel : pixels) {
        Raster::Rgba c = Raster::Unpack565(pixel);
        *out++ = (unsigned char)Raster::ClampByte(c.b);
        *out++ = (unsigned char)Raster::ClampByte(c.g);
        *out++ = (unsigned char)Raster::ClampByte(c.r);
    }
    // The picture replaces an older shot of the same name in one step, or not at all: a run
    // killed while saving leaves the old file (or none), never a torn one.
    if (file.size() > UINT32_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A failure says why through the last error, as the interface promises its caller.
    QV::IO::AtomicFile shot(path);
    bool saved = shot.IsGood() && shot.WriteBlock(file.data(), uint32_t(file.size())) == file.size() && shot.Commit();
    SetLastError(!saved ? shot.Error() : shot.MayNotLast() ? ERROR_LOST_WRITEBEHIND_DATA : ERROR_SUCCESS);
    return saved;
}

}  // namespace Renderer
