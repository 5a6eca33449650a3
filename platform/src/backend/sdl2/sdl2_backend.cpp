// The SDL2 backend: each shown top-level window is an SDL window showing its client area;
// keyboard, mouse, focus, size, position, exposure and close requests become the model's input.
//
// Frames reach the screen through SDL's window surface with its framebuffer acceleration off:
// on X11 that is a shared-memory image the server copies from. Measured under Xvfb with a
// 640x480 frame, that costs about 1 ms of CPU a frame (5 ms at 1920x1080), and the game's
// whole process stays at 22 MB (35 MB at 1920x1080). SDL's accelerated paths, its default
// window surface or a streaming texture with its OpenGL renderer, run on Mesa's software
// OpenGL where the X server has no GPU: 3-4 ms of CPU a frame (10-20 ms at 1920x1080), and
// over 100 MB more. The frame arrives already scaled to the client area (the renderer
// stretches it through StretchDIBits), so the copy here is a plain one.
//
// Pacing: that road has no vertical sync, so Present then waits out the rest of the display's
// refresh period (60 Hz when SDL does not know it), as a page flip would. Never on the fake
// clock (PIMBLE_FIXED_DT or a test's); QV_PRESENT_PACING=0 turns it off for measuring.
//
// A display that goes away ends the program (x11_display.h); from then on nothing here calls
// SDL, whose every call would meet the broken connection again.
//
// Full screen: a window without caption or sizing frame whose client area covers the screen
// (what a program makes with WS_POPUP and SetWindowPos to the screen's size) is shown as SDL's
// desktop full screen, which a window manager keeps above its panels; any other style or size
// brings the window back. Under a window manager both ways are the manager's: it keeps the
// window's place, size and maximised state meanwhile and puts them back (placing the window
// again from here would miss by its decorations, which come back later). Without one the
// window is sized to the model's frame both ways.
#include "backend/backend.h"

#include "backend/sdl2/frame_pacer.h"
#include "backend/sdl2/x11_display.h"
#include "time/clock.h"
#include "window/input.h"
#include "window/termination.h"

#include "plat/time.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <map>
#include <string>

namespace plat {

namespace {

struct NativeWindow {
    SDL_Window* window = nullptr;
    Uint32 id = 0;
    bool fullScreen = false;
    bool maximisedBefore = false;  // when full screen came, under a window manager
    int refreshRate = 0;           // of the window's display, 0 when unknown
    FramePacer pacer;
};

// The longest a wait for events goes without looking for a termination signal.
const int kWaitSliceMs = 100;

bool PacingWanted()
{
    const char* text = std::getenv("QV_PRESENT_PACING");
    return !(text && (!std::strcmp(text, "0") || !std::strcmp(text, "off")));
}

int RefreshRateOf(SDL_Window* window)
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

// Keeps SDL to the desktop the environment names, or to the driver SDL_VIDEODRIVER names;
// false when there is neither. Probing for a desktop that is not there leaves lines on stderr
// (Wayland's library complains of its runtime folder), while the program says on its own that
// it has no window.
bool ChooseVideoDriver()
{
    if (IsSet("SDL_VIDEODRIVER"))
        return true;
    bool x11 = IsSet("DISPLAY"), wayland = IsSet("WAYLAND_DISPLAY");
    if (!wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return x11 || wayland;
}

// Window titles are ISO-8859-1; SDL takes UTF-8.
std::string Utf8FromLatin1(const std::string& text)
{
    std::string result;
    for (unsigned char c : text) {
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

class Sdl2Backend : public Backend {
public:
    ~Sdl2Backend() override
    {
        // The process is ending: SDL's own state goes with it.
    }

    const char* Name() const override { return "sdl2"; }

    bool Start() override
    {
        if (!ChooseVideoDriver())
            return false;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // Without a display SDL falls back to drivers that show nothing; that counts as no
        // display unless such a driver was asked for by name.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* wanted = std::getenv("SDL_VIDEODRIVER");
        if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
            !(wanted && !std::strcmp(wanted, driver))) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (driver && !std::strcmp(driver, "x11"))
            WatchX11Connection();
        SDL_StopTextInput();
        pacing = PacingWanted();
        return true;
    }

    void ScreenSize(int* width, int* height) override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            *width = mode.w;
            *height = mode.h;
        } else {
            *width = 1024;
            *height = 768;
        }
    }

    void ShowWindow(Window& window) override
    {
        if (DisplayLost())
            return;
        NativeWindow* native = static_cast<NativeWindow*>(window.native);
        if (native) {
            SDL_ShowWindow(native->window);
            return;
        }
        POINT origin = ClientOriginOnScreen(window);
        RECT client = ClientRectOf(window);
        bool fullScreen = CoversScreen(window);
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (window.style & WS_THICKFRAME)
            flags |= SDL_WINDOW_RESIZABLE;
        if ((window.style & WS_CAPTION) != WS_CAPTION)
            flags |= SDL_WINDOW_BORDERLESS;
        if (fullScreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Window* created = SDL_CreateWindow(Utf8FromLatin1(window.title).c_str(), origin.x, origin.y,
                                               client.right > 0 ? client.right : 1,
                                               client.bottom > 0 ? client.bottom : 1, flags);
        if (!created) {
            SDL_Log("SDL window: %s", SDL_GetError());
            return;
        }
        native = new NativeWindow;
        native->window = created;
        native->id = SDL_GetWindowID(created);
        native->fullScreen = fullScreen;
        native->refreshRate = RefreshRateOf(created);
        window.native = native;
        byId[native->id] = window.handle;
        window.surfaceDirty = true;
    }

    void HideWindow(Window& window) override
    {
        if (DisplayLost())
            return;
        if (NativeWindow* native = static_cast<NativeWindow*>(window.native))
            SDL_HideWindow(native->window);
    }

    void DestroyWindow(Window& window) override
    {
        NativeWindow* native = static_cast<NativeWindow*>(window.native);
        if (!native)
            return;
        byId.erase(native->id);
        if (!DisplayLost())
            SDL_DestroyWindow(native->window);
        delete native;
        window.native = nullptr;
    }

    void MoveWindow(Window& window) override
    {
        NativeWindow* native = static_cast<NativeWindow*>(window.native);
        if (!native || DisplayLost())
            return;
        bool fullScreen = CoversScreen(window);
        if (fullScreen && native->fullScreen)
            return;
        // Full screen and back, under a window manager, are the manager's (see the top). SDL's
        // way back asks the manager to drop a maximised state, so that is asked for again.
        bool managed = (fullScreen || native->fullScreen) && WindowManagerRuns(native->window);
        if (!fullScreen && native->fullScreen && SDL_SetWindowFullscreen(native->window, 0) == 0) {
            native->fullScreen = false;
            if (managed) {
                if (native->maximisedBefore)
                    SDL_MaximizeWindow(native->window);
                return;
            }
        }
        if (fullScreen && managed) {
            native->maximisedBefore = (SDL_GetWindowFlags(native->window) & SDL_WINDOW_MAXIMIZED) != 0;
            if (SDL_SetWindowFullscreen(native->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
                native->fullScreen = true;
            return;
        }
        // The frame as the model has it, for full screen too: without a window manager nobody
        // else sizes the window (SDL's full screen then only asks one that is not there).
        POINT origin = ClientOriginOnScreen(window);
        RECT client = ClientRectOf(window);
        SDL_SetWindowBordered(native->window, (window.style & WS_CAPTION) == WS_CAPTION ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(native->window, (window.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowPosition(native->window, origin.x, origin.y);
        SDL_SetWindowSize(native->window, client.right > 0 ? client.right : 1, client.bottom > 0 ? client.bottom : 1);
        if (fullScreen && SDL_SetWindowFullscreen(native->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
            native->fullScreen = true;
    }

    void SetWindowTitle(Window& window) override
    {
        if (DisplayLost())
            return;
        if (NativeWindow* native = static_cast<NativeWindow*>(window.native))
            SDL_SetWindowTitle(native->window, Utf8FromLatin1(window.title).c_str());
    }

    void MinimizeWindow(Window& window) override
    {
        if (DisplayLost())
            return;
        if (NativeWindow* native = static_cast<NativeWindow*>(window.native))
            SDL_MinimizeWindow(native->window);
    }

    void RestoreWindow(Window& window) override
    {
        if (DisplayLost())
            return;
        if (NativeWindow* native = static_cast<NativeWindow*>(window.native))
            SDL_RestoreWindow(native->window);
    }

    void Present(Window& window, const uint32_t* pixels, int width, int height) override
    {
        NativeWindow* native = static_cast<NativeWindow*>(window.native);
        if (!native || width <= 0 || height <= 0 || DisplayLost())
            return;
        SDL_Surface* target = SDL_GetWindowSurface(native->window);
        if (!target)
            return;
        // Right after a resize the two sizes may differ for a moment: the common part is shown.
        int shownWidth = std::min(width, target->w), shownHeight = std::min(height, target->h);
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
            return;
        SDL_ConvertPixels(shownWidth, shownHeight, SDL_PIXELFORMAT_RGB888, pixels, width * 4, target->format->format,
                          target->pixels, target->pitch);
        if (SDL_MUSTLOCK(target))
            SDL_UnlockSurface(target);
        SDL_UpdateWindowSurface(native->window);
        if (pacing && RealTimeClock())
            native->pacer.Wait(native->refreshRate);
    }

    void PumpEvents() override
    {
        SDL_Event event;
        while (!DisplayLost() && SDL_PollEvent(&event))
            Handle(event);
    }

    bool WaitForEvents(int timeoutMs) override
    {
        if (DisplayLost())
            return false;
        // In slices, so that a termination signal is taken up soon.
        Uint32 start = SDL_GetTicks();
        for (;;) {
            int slice = kWaitSliceMs;
            if (timeoutMs >= 0) {
                int left = timeoutMs - static_cast<int>(SDL_GetTicks() - start);
                if (left <= 0)
                    return true;
                slice = std::min(slice, left);
            }
            if (SDL_WaitEventTimeout(nullptr, slice) || TerminationPending())
                return true;
        }
    }

    DWORD NowMs() override { return GetTickCount(); }

    void SetCursorVisible(bool visible) override
    {
        if (!DisplayLost())
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    POINT CursorPosition() override
    {
        int x = 0, y = 0;
        if (!DisplayLost())
            SDL_GetGlobalMouseState(&x, &y);
        return POINT{x, y};
    }

    void WarpCursor(POINT screenPosition) override
    {
        if (!DisplayLost())
            SDL_WarpMouseGlobal(screenPosition.x, screenPosition.y);
    }

    void ClipCursor(const RECT* screenRect) override
    {
        HWND active = GetActiveWindow();
        Window* window = WindowModel::Instance().Find(active);
        NativeWindow* native = window ? static_cast<NativeWindow*>(window->native) : nullptr;
        if (!native || DisplayLost())
            return;
        if (!screenRect) {
            SDL_SetWindowMouseRect(native->window, nullptr);
            return;
        }
        POINT origin = ClientOriginOnScreen(*window);
        SDL_Rect area{screenRect->left - origin.x, screenRect->top - origin.y, screenRect->right - screenRect->left,
                      screenRect->bottom - screenRect->top};
        SDL_SetWindowMouseRect(native->window, &area);
    }

    int MessageBox(HWND owner, const char* text, const char* caption, unsigned type) override
    {
        if (DisplayLost())
            return WriteMessageBox(text, caption, type);
        Window* window = WindowModel::Instance().Find(TopLevelOf(owner));
        NativeWindow* native = window ? static_cast<NativeWindow*>(window->native) : nullptr;
        Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                       : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                         : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, Utf8FromLatin1(caption).c_str(), Utf8FromLatin1(text).c_str(),
                                     native ? native->window : nullptr) != 0)
            return WriteMessageBox(text, caption, type);
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    }

private:
    // What a program makes of a full-screen window: no caption, no sizing frame, the client
    // area on the whole screen.
    bool CoversScreen(const Window& window)
    {
        if ((window.style & WS_CAPTION) == WS_CAPTION || (window.style & WS_THICKFRAME))
            return false;
        int width = 0, height = 0;
        ScreenSize(&width, &height);
        POINT origin = ClientOriginOnScreen(window);
        RECT client = ClientRectOf(window);
        return origin.x == 0 && origin.y == 0 && client.right == width && client.bottom == height;
    }

    static NativeWindow* NativeOf(HWND handle)
    {
        Window* window = WindowModel::Instance().Find(handle);
        return window ? static_cast<NativeWindow*>(window->native) : nullptr;
    }

    HWND WindowOf(Uint32 id)
    {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    }

    static int ButtonIndex(Uint8 button)
    {
        switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
        }
    }

    void Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const KeyInfo* key = KeyByUsb(event.key.keysym.scancode))
                InputKey(*key, event.type == SDL_KEYDOWN, event.key.repeat != 0);
            break;
        case SDL_MOUSEMOTION:
            if (HWND window = WindowOf(event.motion.windowID))
                InputMouseMove(window, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (HWND window = WindowOf(event.button.windowID))
                InputMouseButton(window, ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                 event.button.x, event.button.y);
            break;
        case SDL_MOUSEWHEEL:
            if (HWND window = WindowOf(event.wheel.windowID)) {
                int delta = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
                if (delta)
                    InputMouseWheel(window, delta);
            }
            break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
        default: break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& event)
    {
        HWND window = WindowOf(event.windowID);
        if (!window)
            return;
        switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED: InputExposed(window); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: InputFocus(window, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: InputFocus(window, false); break;
        case SDL_WINDOWEVENT_CLOSE: InputCloseRequest(window); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: InputClientResized(window, event.data1, event.data2); break;
        case SDL_WINDOWEVENT_MOVED: InputClientMoved(window, event.data1, event.data2); break;
        case SDL_WINDOWEVENT_MINIMIZED: InputMinimized(window, true); break;
        case SDL_WINDOWEVENT_RESTORED: InputMinimized(window, false); break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            if (NativeWindow* native = NativeOf(window))
                native->refreshRate = RefreshRateOf(native->window);
            break;
        default: break;
        }
    }

    std::map<Uint32, HWND> byId;
    bool pacing = true;
};

}  // namespace

std::unique_ptr<Backend> CreateSdl2Backend()
{
    return std::unique_ptr<Backend>(new Sdl2Backend);
}

}  // namespace plat
