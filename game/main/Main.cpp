// The program entry. The one application object is made during static initialisation (it
// loads the asset project); main opens the 640x480 main window and runs the game. The exit
// code is 0 after a normal quit and non-zero when the window or the start-up failed.
#include "Pimbleland.h"

#include "core/Log.h"

namespace {

CPimbleland pimbleland;

// Visible, with a system menu and a sizing frame; the application adds the caption.
const DWORD WINDOW_STYLE = 0x100C0000;

}  // namespace

int main()
{
    if (!pimbleland.CreateAppWindow(WINDOW_STYLE, 640, 480, "Pimbleland", 0, 0, 0)) {
        LogError("Pimbleland: start-up failed: the main window cannot be opened; is there a display (DISPLAY)?");
        return 1;
    }
    return pimbleland.Run();
}
