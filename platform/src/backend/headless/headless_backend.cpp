// The backend without a display.
#include "backend/headless/headless_backend.h"

#include "window/termination.h"

#include "plat/time.h"

#include <cstring>

namespace plat {

std::unique_ptr<Backend> CreateHeadlessBackend()
{
    // The caller takes ownership; nothing is started until Start is called.
    return std::unique_ptr<Backend>(new HeadlessBackend);
}

// Null unless a backend already runs and names itself "headless"; it never starts one. The
// downcast relies on that name to tell the type.
HeadlessBackend* Headless()
{
    Backend* backend = RunningBackend();
    if (!backend || std::strcmp(backend->Name(), "headless") != 0)
        return nullptr;
    return static_cast<HeadlessBackend*>(backend);
}

void HeadlessBackend::ScreenSize(int* width, int* height)
{
    *width = screenWidth;
    *height = screenHeight;
}

// The frame is made on the first show only, so a later show keeps its pixels and present count.
void HeadlessBackend::ShowWindow(Window& window)
{
    if (!window.native)
        window.native = new HeadlessFrame;
}

void HeadlessBackend::DestroyWindow(Window& window)
{
    // Clearing the pointer makes a second destroy delete null, which does nothing.
    delete static_cast<HeadlessFrame*>(window.native);
    window.native = nullptr;
}

void HeadlessBackend::Present(Window& window, const uint32_t* pixels, int width, int height)
{
    auto* frame = static_cast<HeadlessFrame*>(window.native);
    // A window never shown has no frame, so its frames are dropped.
    if (!frame)
        return;
    // The sizes are widened before multiplying: 640 x 480 copies 307200 pixels.
    frame->pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    frame->width = width;
    frame->height = height;
    ++frame->presentCount;
}

bool HeadlessBackend::WaitForEvents(int timeoutMs)
{
    // Returns at once when the idle hook reports work or a termination is waiting. With no limit
    // it gives false, because nothing outside can arrive; otherwise it sleeps the whole timeout.
    if ((idle && idle()) || TerminationPending())
        return true;
    if (timeoutMs < 0)
        return false;
    Sleep(static_cast<DWORD>(timeoutMs));
    return true;
}

DWORD HeadlessBackend::NowMs()
{
    return GetTickCount();
}

int HeadlessBackend::MessageBox(HWND, const char* text, const char* caption, unsigned type)
{
    // Recorded as "caption: text" for tests, then answered like a display-less box: IDYES for
    // MB_YESNO, IDOK otherwise.
    messageBoxes.push_back(std::string(caption) + ": " + text);
    return WriteMessageBox(text, caption, type);
}

}  // namespace plat
