// The renderer's window in full screen and back: full screen takes the caption and sizing frame
// off the window and lays it over the whole screen (the platform shows that as the desktop's
// full screen); back restores the style and place it had. Present keeps the frame's aspect at
// any size, so nothing else changes.
#pragma once

#include "plat/types.h"

namespace Renderer {

class WindowMode {
public:
    // False when the window's style or place cannot be read.
    bool EnterFullScreen(HWND window);
    void LeaveFullScreen();
    bool Toggle(HWND window);
    bool FullScreen() const { return fullScreenWindow != nullptr; }

private:
    HWND fullScreenWindow = nullptr;
    LONG_PTR windowedStyle = 0;
    RECT windowedRect{};
};

}  // namespace Renderer
