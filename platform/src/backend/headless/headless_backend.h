// Internal: the backend without a display. Windows are shown nowhere; their presented frames
// are kept for tests and input comes from the test hooks. The message clock is GetTickCount's,
// and a wait for time sleeps, so that with the fake clock of the time hooks it passes at once.
#pragma once

#include "backend/backend.h"

#include <functional>
#include <vector>

namespace plat {

struct HeadlessFrame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    unsigned presentCount = 0;
};

class HeadlessBackend : public Backend {
public:
    const char* Name() const override { return "headless"; }
    bool Start() override { return true; }
    void ScreenSize(int* width, int* height) override;
    void ShowWindow(Window& window) override;
    void HideWindow(Window&) override {}
    void DestroyWindow(Window& window) override;
    void MoveWindow(Window&) override {}
    void SetWindowTitle(Window&) override {}
    void MinimizeWindow(Window&) override {}
    void RestoreWindow(Window&) override {}
    void Present(Window& window, const uint32_t* pixels, int width, int height) override;
    void PumpEvents() override {}
    bool WaitForEvents(int timeoutMs) override;
    DWORD NowMs() override;
    void SetCursorVisible(bool visible) override { cursorVisible = visible; }
    POINT CursorPosition() override { return cursor; }
    void WarpCursor(POINT screenPosition) override { cursor = screenPosition; }
    void ClipCursor(const RECT*) override {}
    int MessageBox(HWND, const char* text, const char* caption, unsigned type) override;

    int screenWidth = 1024;
    int screenHeight = 768;
    POINT cursor{0, 0};
    bool cursorVisible = true;
    std::function<bool()> idle;
    std::vector<std::string> messageBoxes;
};

// The headless backend in use, or null when another one runs.
HeadlessBackend* Headless();

}  // namespace plat
