// Internal: the process-wide tables behind the window functions: classes, windows with their
// geometry, state and pixels, the z-order, activation, focus and capture.
#pragma once

#include "plat/window.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace plat {

class Backend;

struct WindowClass {
    WNDCLASSA info{};
    std::string name;
    std::string menuName;
    bool menuIsId = false;
};

struct ScrollBar {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    bool shown = false;
    bool enabled = true;
};

struct Window {
    HWND handle = nullptr;
    std::string classKey;  // folded name of the class
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    DLGPROC dialogProcedure = nullptr;  // dialogs only
    LONG_PTR dialogResult = 0;
    HWND parent = nullptr;  // WS_CHILD windows only
    HWND owner = nullptr;   // top-level windows created with a parent handle
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;  // top-level windows
    LONG_PTR id = 0;       // child windows: the control id
    LONG_PTR userData = 0;
    std::vector<unsigned char> extraBytes;
    RECT rect{};  // outer rectangle: screen coordinates, or the parent's client coordinates for children
    bool destroying = false;
    bool minimized = false;
    bool maximized = false;
    bool acceptsFiles = false;

    // Painting: one update rectangle, the bounding box of everything invalidated.
    bool updatePending = false;
    bool eraseNeeded = false;
    RECT updateRect{};

    HFONT font = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    void* region = nullptr;  // HRGN owned by the window
    ScrollBar scroll[2];

    // The client area's pixels, 0x00RRGGBB, top-down, width x height.
    std::vector<uint32_t> pixels;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    bool surfaceDirty = false;

    void* native = nullptr;  // the backend's own data for a top-level window
};

struct WindowModel {
    std::map<std::string, WindowClass> classes;  // by folded name
    std::map<HWND, Window> windows;
    std::list<HWND> zOrder;  // every window, topmost first; siblings keep their relative order
    uintptr_t nextHandle = 0x10000;

    HWND activeWindow = nullptr;
    HWND focusWindow = nullptr;
    HWND captureWindow = nullptr;
    HWND lockedWindow = nullptr;
    HCURSOR cursor = nullptr;
    bool cursorClipped = false;
    RECT cursorClip{};

    static WindowModel& Instance();
    Window* Find(HWND handle);
    void Raise(HWND handle);  // to the top of its siblings
};

// True when called from a thread other than the process's main thread, which owns the window
// model and the message queue; sets ERROR_INVALID_THREAD_ID and reports the first such call.
bool OffMainThread(const char* function);

// The folded key of a class or other case-insensitive name.
std::string FoldCase(const char* text);

// To be called when a top-level window may newly match FindWindowA's class and title search.
void WindowsMayMatchAnew();

// Frame sizes of the virtual non-client area (border, caption, menu bar).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
// Client rectangle of the window in its own client coordinates (0, 0, w, h).
RECT ClientRectOf(const Window& window);
// Screen position of the window's client origin.
POINT ClientOriginOnScreen(const Window& window);
// The top-level window that holds handle (itself when top-level).
HWND TopLevelOf(HWND handle);
bool IsDescendant(HWND ancestor, HWND handle);
bool IsVisibleOnScreen(HWND handle);  // visible with every ancestor visible
// The deepest visible window under a screen point, null for none.
HWND WindowAtPoint(POINT screen);

// Rectangle arithmetic; the right and bottom edges lie outside.
bool PointInRect(const RECT& rect, POINT point);
// The overlap of a and b; false, and an empty result, when they do not overlap.
bool IntersectRects(RECT& result, const RECT& a, const RECT& b);
// The bounding box of a and b, an empty one counting for nothing.
RECT UniteRects(const RECT& a, const RECT& b);

// Moves and sizes a window to an outer rectangle, with WM_MOVE and WM_SIZE; the backend is told
// unless the change came from it.
bool ApplyWindowRect(HWND handle, const RECT& rect, bool fromBackend, bool redraw);

// Surface: keeps the pixel buffer in step with the client size.
void ResizeSurface(Window& window);
// Composes the top-level window and its visible children and hands the frame to the backend.
void PresentWindow(HWND topLevel);
// Presents every top-level window whose surface, or a child's, changed since it was last shown.
void PresentDirtyWindows();

// Activation and focus as the model performs them (messages included).
void ActivateWindow(HWND handle, WORD how);
void DeactivateWindow(HWND handle);
// Called by DestroyWindow and the message queue: forget everything about a window.
void PurgeQueuedMessages(HWND handle);
void KillWindowTimers(HWND handle);

// Backend in use, started on first need; null when none could start.
Backend* CurrentBackend();

}  // namespace plat
