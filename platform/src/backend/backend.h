// Internal: a display backend shows top-level windows, turns the outside world's events into
// the model's input (see input.h) and keeps the message clock. One implementation a folder,
// chosen by name when first needed.
#pragma once

#include "window/window_model.h"

#include <memory>

namespace plat {

class Backend {
public:
    virtual ~Backend() {}
    virtual const char* Name() const = 0;
    // False when the backend cannot run here (no display, for instance).
    virtual bool Start() = 0;

    virtual void ScreenSize(int* width, int* height) = 0;

    // Top-level windows: the native side follows the model's window (client area only).
    // MoveWindow also brings over the style's look: border, sizing, full screen.
    virtual void ShowWindow(Window& window) = 0;
    virtual void HideWindow(Window& window) = 0;
    virtual void DestroyWindow(Window& window) = 0;
    virtual void MoveWindow(Window& window) = 0;
    virtual void SetWindowTitle(Window& window) = 0;
    virtual void MinimizeWindow(Window& window) = 0;
    virtual void RestoreWindow(Window& window) = 0;
    // A composed client-area frame of the window: 0x00RRGGBB, top-down, width x height. A
    // backend on a real display may hold the caller until the display takes the next frame.
    virtual void Present(Window& window, const uint32_t* pixels, int width, int height) = 0;

    // Turns waiting outside events into input without blocking.
    virtual void PumpEvents() = 0;
    // Blocks until an outside event may have arrived or timeoutMs passed (-1: no limit).
    // False when nothing can ever arrive, so that the caller does not wait forever.
    virtual bool WaitForEvents(int timeoutMs) = 0;
    // Milliseconds of the message clock.
    virtual DWORD NowMs() = 0;

    virtual void SetCursorVisible(bool visible) = 0;
    virtual POINT CursorPosition() = 0;
    virtual void WarpCursor(POINT screenPosition) = 0;
    virtual void ClipCursor(const RECT* screenRect) = 0;

    virtual int MessageBox(HWND owner, const char* text, const char* caption, unsigned type) = 0;
    // The message box of a program without a display: the text on stderr, answered with the
    // first button.
    static int WriteMessageBox(const char* text, const char* caption, unsigned type);
};

struct BackendEntry {
    const char* name;
    std::unique_ptr<Backend> (*create)();
};

std::unique_ptr<Backend> CreateHeadlessBackend();
std::unique_ptr<Backend> CreateSdl2Backend();

// Chooses the backend for the rest of the process; false when it is unknown or one already runs.
bool SelectBackend(const char* name);
// The backend running, or null; does not start one.
Backend* RunningBackend();

}  // namespace plat
