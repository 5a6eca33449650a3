/*
 * Switches a window between its framed state and a borderless popup that covers the primary
 * screen, and puts back the style and rectangle it had before. EnterFullScreen saves both before
 * changing anything, and LeaveFullScreen restores them. A non-null fullScreenWindow is the only
 * mode flag, and Toggle chooses between the two calls by it.
 */
#include "WindowMode.h"

#include "plat/window.h"

namespace Renderer {

bool WindowMode::EnterFullScreen(HWND window)
{
    // A second entry is refused while a window is full screen, so the saved style and rectangle
    // are never overwritten.
    if (fullScreenWindow || !window || !GetWindowRect(window, &windowedRect))
        return false;
    windowedStyle = GetWindowLongA(window, GWL_STYLE);
    fullScreenWindow = window;
    SetWindowLongA(window, GWL_STYLE, (windowedStyle & ~LONG_PTR(WS_CAPTION | WS_THICKFRAME)) | LONG_PTR(WS_POPUP));
    SetWindowPos(window, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_FRAMECHANGED);
    return true;
}

bool WindowMode::Toggle(HWND window)
{
    if (!fullScreenWindow)
        return EnterFullScreen(window);
    LeaveFullScreen();
    return true;
}

void WindowMode::LeaveFullScreen()
{
    HWND window = fullScreenWindow;
    // Cleared before the checks, so the mode ends even when the window has since been destroyed
    // and there is nothing to restore.
    fullScreenWindow = nullptr;
    if (!window || !IsWindow(window))
        return;
    SetWindowLongA(window, GWL_STYLE, windowedStyle);
    SetWindowPos(window, nullptr, windowedRect.left, windowedRect.top, windowedRect.right - windowedRect.left,
                 windowedRect.bottom - windowedRect.top, SWP_NOZORDER | SWP_FRAMECHANGED);
}

}  // namespace Renderer
