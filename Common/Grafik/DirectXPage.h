// DirectXPage: the full-screen drawing page. Its pixels live in a back buffer that is locked
// around drawing and presented by flipping; an 8-bit page keeps a 256-entry palette uploaded
// before each flip. This system has no exclusive full-screen display modes, so Create always
// fails; the lock and present state machine runs over memory surfaces.
#pragma once

#include "Grafik/GFXPage.h"

#include <memory>
#include <vector>

namespace QV::Graphic {

// A surface the page draws into: memory that can be locked, lost and restored.
struct tPageSurface {
    std::vector<uint8_t> memory;
    int32_t pitch = 0;
    bool locked = false;
    bool lost = false;
    int32_t busyLocks = 0;  // locks answered "still drawing" before one succeeds
    bool restorable = true;
};

class DirectXPage : public GFXPage {
public:
    DirectXPage();
    ~DirectXPage() override;

    bool Release();
    bool Create(HWND window, int32_t width, int32_t height, uint8_t depth);
    bool GFXBegin();
    bool GFXEnd();
    bool GFXUpdate();
    void BeginDraw() override;
    void EndDraw() override;
    // The first 768 bytes of the palette become the page palette, uploaded at the next update.
    void SetPalette(Palette* palette) override;
    void GetPalette(Palette* palette) override;

    bool IsLocked() const { return locked != 0; }
    uint8_t GetDrawingState() const { return drawingState; }
    bool IsPaletteDirty() const { return paletteDirty != 0; }
    // The colours the display shows: the palette as last uploaded.
    const uint8_t* GetShownPalette() const { return shownPalette; }
    // Pages alive that share the process's display object.
    static int SharedUsers();

protected:
    // Gives the page memory surfaces (front and back) of its size, as a display would.
    bool UseMemorySurfaces(int32_t width, int32_t height, uint8_t depth);

    std::unique_ptr<tPageSurface> primary;
    std::unique_ptr<tPageSurface> backBuffer;

private:
    bool LockBackBuffer();

    uint8_t paletteDirty;
    uint8_t locked;
    uint8_t drawingState;
    bool holdsDisplay;
    uint8_t pagePalette[768];
    uint8_t shownPalette[768];
    bool hasDisplayPalette;
};

}  // namespace QV::Graphic
