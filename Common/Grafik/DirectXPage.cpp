// DirectXPage: the shared display object, the lock bracket, the palette upload and flipping.
#include "Grafik/DirectXPage.h"

#include "Grafik/Palette.h"
#include "core/Log.h"

#include <cstring>
#include <utility>

namespace QV::Graphic {

namespace {

// The one display object of the process, counted by the pages that use it: releasing one page
// must not take it from the others. This system has no display object to create.
struct SharedDisplay {
    // Set by the first page, so later pages do not try again until the user count returns to zero.
    bool attempted = false;
    void* device = nullptr;
    // Pages now holding the display; the last one to release clears the record.
    int users = 0;
};

SharedDisplay& Display()
{
    // Function-local static: one record per process.
    static SharedDisplay display;
    return display;
}

}  // namespace

// Each constructed page counts as a user. holdsDisplay makes its Release give that count back only
// once, even when the destructor calls Release again.
DirectXPage::DirectXPage()
    : paletteDirty(0),
      locked(0),
      drawingState(0),
      holdsDisplay(true),
      pagePalette{},
      shownPalette{},
      hasDisplayPalette(false)
{
    SharedDisplay& display = Display();
    if (!display.attempted) {
        display.attempted = true;
        display.device = nullptr;  // no exclusive full-screen display here
        if (!display.device)
            MessageBoxA(nullptr, "Couldn\xB4t create DirectDraw Object.", "Fehler/Error", MB_OK);
    }
    ++display.users;
}

DirectXPage::~DirectXPage()
{
    Release();
}

int DirectXPage::SharedUsers()
{
    return Display().users;
}

bool DirectXPage::Release()
{
    // The lock is dropped before the surfaces go, so pixels no longer points into them.
    GFXEnd();
    primary.reset();
    backBuffer.reset();
    hasDisplayPalette = false;
    if (holdsDisplay) {
        holdsDisplay = false;
        SharedDisplay& display = Display();
        if (--display.users == 0) {
            display.device = nullptr;
            display.attempted = false;
        }
    }
    Reset();
    return true;
}

// Accepts depths 8, 15, 16, 24 and 32 and logs the others, but returns false for every depth;
// pages get their surfaces through UseMemorySurfaces.
bool DirectXPage::Create(HWND, int32_t, int32_t, uint8_t newDepth)
{
    if (newDepth != 8 && newDepth != 15 && newDepth != 16 && newDepth != 24 && newDepth != 32) {
        Log("Fehler: DirectXPage.Create Unsupported Bit Depth.");
        return false;
    }
    // There is no display object here, so no exclusive mode, display mode or surfaces either.
    return false;
}

bool DirectXPage::UseMemorySurfaces(int32_t newWidth, int32_t newHeight, uint8_t newDepth)
{
    GFXPage::Create(nullptr, newWidth, newHeight, newDepth);
    if (newDepth == 15)
        SetFormatFlags(0xC0000000u);
    else if (newDepth == 16)
        SetFormatFlags(0xA0000000u);
    else
        SetFormatFlags(0x80000000u);
    // Both surfaces take pitch as the base Create left it; a negative height gives empty ones.
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(newHeight > 0 ? newHeight : 0);
    primary = std::make_unique<tPageSurface>();
    backBuffer = std::make_unique<tPageSurface>();
    // Both surfaces get the same size and pitch, so the memory swap in GFXUpdate leaves either one
    // usable as the back buffer.
    for (tPageSurface* s : {primary.get(), backBuffer.get()}) {
        s->memory.assign(bytes, 0);
        s->pitch = pitch;
    }
    // 8-bit pages start with entry i = (i, 0, i), already marked as shown. Other depths have no
    // display palette, so GFXUpdate never uploads one for them.
    if (newDepth == 8) {
        for (int i = 0; i < 256; ++i) {
            pagePalette[3 * i] = static_cast<uint8_t>(i);
            pagePalette[3 * i + 1] = 0;
            pagePalette[3 * i + 2] = static_cast<uint8_t>(i);
        }
        std::memcpy(shownPalette, pagePalette, sizeof shownPalette);
        hasDisplayPalette = true;
    }
    // No pixels until GFXBegin locks the back buffer.
    pixels = nullptr;
    return true;
}

// On success, points pixels and the page pitch at the back buffer's memory. A lost surface returns
// false and leaves the lock off.
bool DirectXPage::LockBackBuffer()
{
    tPageSurface& s = *backBuffer;
    // Still drawing: try again until the surface answers.
    while (s.busyLocks > 0)
        --s.busyLocks;
    if (s.lost)
        return false;
    s.locked = true;
    pixels = s.memory.data();
    SetPitch(s.pitch);
    return true;
}

bool DirectXPage::GFXBegin()
{
    // Already locked: nested calls succeed without locking again.
    if (locked)
        return true;
    if (!backBuffer) {
        Log("Fehler: DirectXPage.GFXBegin Irgendwas ist nicht in Ordnung.");
        return false;
    }
    if (!LockBackBuffer()) {
        // The surfaces were lost (for example to another full-screen program): restore, lock again.
        if (!primary->restorable)
            return false;
        primary->lost = false;
        if (!backBuffer->restorable) {
            Log("Fehler: DirectXPage.GFXBegin Couldn\xB4t restore back Screen.");
            return false;
        }
        backBuffer->lost = false;
        if (!LockBackBuffer()) {
            Log("Fehler: DirectXPage.GFXBegin Irgendwas ist nicht in Ordnung.");
            return false;
        }
    }
    locked = 1;
    return true;
}

bool DirectXPage::GFXEnd()
{
    // Does nothing when unlocked, so Release can call it at any time.
    if (locked) {
        if (backBuffer)
            backBuffer->locked = false;
        locked = 0;
        // Drawing while unlocked must not reach the surface: the page has no pixels then.
        pixels = nullptr;
    }
    return true;
}

bool DirectXPage::GFXUpdate()
{
    // The palette upload runs before the checks, so it happens even when the flip below fails.
    if (paletteDirty && hasDisplayPalette) {
        paletteDirty = 0;
        std::memcpy(shownPalette, pagePalette, sizeof shownPalette);
    }
    // Flipping while locked is refused; GFXEnd must come first.
    if (!primary || !backBuffer || locked) {
        Log("Fehler: DirectXPage.GFXUpdate Irgendwas ist nicht in Ordnung.");
        return false;
    }
    if (primary->lost || backBuffer->lost) {
        if (!primary->restorable)
            return false;
        primary->lost = false;
        if (!backBuffer->restorable) {
            Log("Fehler: DirectXPage.GFXUpdate Couldn\xB4t restore back Screen.");
            return false;
        }
        backBuffer->lost = false;
    }
    // The flip swaps the two memory vectors rather than copying, so the next frame is drawn over
    // the former front contents.
    std::swap(primary->memory, backBuffer->memory);
    return true;
}

void DirectXPage::BeginDraw()
{
    // drawingState 1 means the caller already held the lock, 2 that BeginDraw took it. EndDraw
    // releases only in the second case, so drawing inside a GFXBegin/GFXEnd bracket keeps the
    // outer lock. A failed GFXBegin still records 2.
    if (locked) {
        drawingState = 1;
    } else {
        GFXBegin();
        drawingState = 2;
    }
}

void DirectXPage::EndDraw()
{
    if (drawingState == 2)
        GFXEnd();
    drawingState = 0;
}

void DirectXPage::SetPalette(Palette* palette)
{
    if (!palette || !palette->GetData())
        return;
    for (uint32_t i = 0; i < 256; ++i) {
        pagePalette[3 * i] = palette->GetRed(i);
        pagePalette[3 * i + 1] = palette->GetGreen(i);
        pagePalette[3 * i + 2] = palette->GetBlue(i);
    }
    // Only marks the palette; the next GFXUpdate copies it to the shown one.
    paletteDirty = 1;
}

void DirectXPage::GetPalette(Palette* palette)
{
    if (!palette)
        return;
    // Reads the page palette, which may hold changes not yet shown.
    uint32_t n = palette->GetCount() < 256 ? palette->GetCount() : 256;
    for (uint32_t i = 0; i < n; ++i)
        palette->SetColor(i, pagePalette[3 * i], pagePalette[3 * i + 1], pagePalette[3 * i + 2]);
}

}  // namespace QV::Graphic
