// The window frame: holds the main window handle and sends tRenderFrameEvent to whoever
// subscribed (the GUI displayer learns the screen size this way).
#pragma once

#include "core/EventProducer.h"
#include "core/RenderFrameEvent.h"

#include "plat/types.h"

namespace QV {

class IRenderFrame : public EventProducer<tRenderFrameEvent> {
public:
    HWND GetWindow() const { return window; }

protected:
    // Set when the main window is created, never cleared.
    HWND window = nullptr;
};

}  // namespace QV
