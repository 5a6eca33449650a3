// Test hooks of the window model over the headless backend.
#include "plat/testhooks_window.h"

#include "backend/headless/headless_backend.h"
#include "window/input.h"

#include "plat/message.h"

namespace plat::test {

namespace {

// Selects the headless backend when no backend is running yet, and calls CurrentBackend before
// Headless() is read. A null result is taken by the callers to mean that no headless backend is in
// use: they then skip its fields but still pass their input to the window model.
HeadlessBackend* Ensure()
{
    if (!RunningBackend())
        SelectBackend("headless");
    CurrentBackend();
    return Headless();
}

// The window's native pointer is cast to a HeadlessFrame only while Headless() is non-null.
// Unknown handles and windows without a native part give null, which the readers below turn into
// false, 0 or the all-ones pixel.
const HeadlessFrame* FrameOf(HWND topLevel)
{
    Ensure();
    Window* window = WindowModel::Instance().Find(topLevel);
    if (!window || !window->native || !Headless())
        return nullptr;
    return static_cast<const HeadlessFrame*>(window->native);
}

// An unknown key, given as a null KeyInfo, is dropped. The third argument is true only for a down
// of a key that KeyIsDownNow already reports as down.
void Key(const KeyInfo* key, bool down)
{
    Ensure();
    if (key)
        InputKey(*key, down, down && KeyIsDownNow(key->virtualKey));
}

}  // namespace

std::string BackendName()
{
    Ensure();
    Backend* backend = RunningBackend();
    return backend ? backend->Name() : "";
}

void SetScreenSize(int width, int height)
{
    if (HeadlessBackend* headless = Ensure()) {
        headless->screenWidth = width;
        headless->screenHeight = height;
    }
}

void KeyDown(int virtualKey)
{
    Key(KeyByVirtualKey(virtualKey), true);
}
void KeyUp(int virtualKey)
{
    Key(KeyByVirtualKey(virtualKey), false);
}

void PressKey(int virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void KeyByScan(int scanCode, bool extended, bool down)
{
    Key(plat::KeyByScan(scanCode, extended), down);
}

// The headless cursor is kept in screen coordinates, from ClientToScreen, while InputMouseMove
// takes the client coordinates as given. The input goes through even when no headless backend is
// running.
void MouseMove(HWND topLevel, int x, int y)
{
    if (HeadlessBackend* headless = Ensure()) {
        POINT screen{x, y};
        ClientToScreen(topLevel, &screen);
        headless->cursor = screen;
    }
    InputMouseMove(topLevel, x, y);
}

void MouseButton(HWND topLevel, int button, bool down, int x, int y)
{
    if (HeadlessBackend* headless = Ensure()) {
        POINT screen{x, y};
        ClientToScreen(topLevel, &screen);
        headless->cursor = screen;
    }
    InputMouseButton(topLevel, button, down, x, y);
}

void MouseWheel(HWND topLevel, int notches)
{
    Ensure();
    InputMouseWheel(topLevel, notches);
}

void RequestClose(HWND topLevel)
{
    Ensure();
    InputCloseRequest(topLevel);
}

void ResizeClient(HWND topLevel, int width, int height)
{
    Ensure();
    InputClientResized(topLevel, width, height);
}

void MoveClient(HWND topLevel, int screenX, int screenY)
{
    Ensure();
    InputClientMoved(topLevel, screenX, screenY);
}

void Focus(HWND topLevel, bool gained)
{
    Ensure();
    InputFocus(topLevel, gained);
}

void Expose(HWND topLevel)
{
    Ensure();
    InputExposed(topLevel);
}

// Returns false until the window has presented at least once. Each out-pointer is optional, and
// the pixels are copied out of the frame.
bool PresentedFrame(HWND topLevel, std::vector<uint32_t>* pixels, int* width, int* height)
{
    const HeadlessFrame* frame = FrameOf(topLevel);
    if (!frame || frame->presentCount == 0)
        return false;
    if (pixels)
        *pixels = frame->pixels;
    if (width)
        *width = frame->width;
    if (height)
        *height = frame->height;
    return true;
}

// Pixels are stored row by row, width to a row: in a 640-wide frame, (3, 2) is element 2 * 640 + 3
// = 1283. An unknown window or a point outside the frame gives all ones.
uint32_t PresentedPixel(HWND topLevel, int x, int y)
{
    const HeadlessFrame* frame = FrameOf(topLevel);
    if (!frame || x < 0 || y < 0 || x >= frame->width || y >= frame->height)
        return 0xFFFFFFFFu;
    return frame->pixels[static_cast<size_t>(y) * frame->width + x];
}

unsigned PresentCount(HWND topLevel)
{
    const HeadlessFrame* frame = FrameOf(topLevel);
    return frame ? frame->presentCount : 0;
}

// Reads the window model's own surface rather than the presented frame, so it also works for child
// windows. It does not call Ensure.
uint32_t SurfacePixel(HWND handle, int x, int y)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || x < 0 || y < 0 || x >= window->surfaceWidth || y >= window->surfaceHeight)
        return 0xFFFFFFFFu;
    return window->pixels[static_cast<size_t>(y) * window->surfaceWidth + x];
}

void SetIdleHandler(std::function<bool()> handler)
{
    if (HeadlessBackend* headless = Ensure())
        headless->idle = std::move(handler);
}

POINT CursorPosition()
{
    HeadlessBackend* headless = Ensure();
    return headless ? headless->cursor : POINT{0, 0};
}

bool CursorVisible()
{
    HeadlessBackend* headless = Ensure();
    return headless && headless->cursorVisible;
}

std::vector<std::string> MessageBoxes()
{
    HeadlessBackend* headless = Ensure();
    return headless ? headless->messageBoxes : std::vector<std::string>{};
}

}  // namespace plat::test
