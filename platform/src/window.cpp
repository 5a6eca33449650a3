// The in-process window model: classes, windows and synchronous message delivery.
#include "window_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace plat {

// Returns a lower-case copy of text, and an empty string for null. Each char goes through unsigned
// char before std::tolower, because a negative char value is not a valid argument to it.
static std::string FoldCase(const char* text)
{
    std::string folded = text ? text : "";
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

WindowModel& WindowModel::Instance()
{
    // Immortal: windows may still be looked up by other statics' destructors at exit.
    static WindowModel* model = new WindowModel;
    return *model;
}

// Returns null for a handle the model does not hold, which includes a window that has already been
// destroyed and erased.
Window* WindowModel::Find(HWND handle)
{
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : &it->second;
}

}  // namespace plat

using plat::Window;
using plat::WindowModel;

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    // A class needs a name and a window procedure, since CreateWindowExA copies the procedure into
    // each window.
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    WindowModel& model = WindowModel::Instance();
    // Class names are keyed case-insensitively, so "MyWnd" and "mywnd" are the same class and the
    // second registration fails below.
    std::string key = plat::FoldCase(windowClass->lpszClassName);
    if (model.classes.count(key))
        return 0;
    plat::WindowClass& entry = model.classes[key];
    entry.info = *windowClass;
    entry.name = windowClass->lpszClassName;
    entry.menuName = windowClass->lpszMenuName ? windowClass->lpszMenuName : "";
    // The stored WNDCLASSA is re-pointed at the entry's own strings, so it does not keep pointers
    // into the caller's buffers. A null menu name stays null rather than becoming an empty string.
    entry.info.lpszClassName = entry.name.c_str();
    entry.info.lpszMenuName = windowClass->lpszMenuName ? entry.menuName.c_str() : nullptr;
    // The returned value is the number of registered classes after this one is added, so the third
    // class registered gets 3.
    return static_cast<ATOM>(model.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    // Uses the same case folding as registration. Unregistering a name that is not registered
    // returns FALSE.
    return WindowModel::Instance().classes.erase(plat::FoldCase(className)) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowModel& model = WindowModel::Instance();
    // An unknown class gives null before any handle is used or any entry is made.
    auto cls = model.classes.find(plat::FoldCase(className));
    if (cls == model.classes.end())
        return nullptr;

    // Each window takes the next counter value, 4 above the previous one. The counter never goes
    // down, so a destroyed window's handle is not given out again.
    HWND handle = reinterpret_cast<HWND>(model.nextHandle);
    model.nextHandle += 4;
    // The entry goes into the model before any message is sent, so Find and SendMessageA already
    // see the window while it handles WM_NCCREATE and WM_CREATE.
    Window& window = model.windows[handle];
    window.handle = handle;
    window.className = cls->second.name;
    window.title = windowName ? windowName : "";
    window.procedure = cls->second.info.lpfnWndProc;
    window.parent = parent;
    window.style = style;
    window.exStyle = exStyle;
    window.instance = instance;

    CREATESTRUCTA create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // The window is torn down if WM_NCCREATE returns 0 or WM_CREATE returns -1. A procedure that
    // forwards WM_NCCREATE to DefWindowProcA gets TRUE and passes the first test. The
    // CREATESTRUCTA lives on this stack frame, so it is valid only during these two calls.
    if (!SendMessageA(handle, WM_NCCREATE, 0, createParam) || SendMessageA(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    // The destroying flag makes a nested DestroyWindow on the same window return FALSE. This
    // covers a procedure that calls it from WM_DESTROY and a child that is reached twice.
    if (!window || window->destroying)
        return FALSE;
    window->destroying = true;

    // Children go first, as their parent's destruction takes them along.
    std::vector<HWND> children;
    // Handles are collected first because each recursive DestroyWindow erases from model.windows.
    // Erasing while this loop walks the container would break its iteration.
    for (auto& entry : model.windows)
        if (entry.second.parent == handle)
            children.push_back(entry.first);
    for (HWND child : children)
        DestroyWindow(child);

    SendMessageA(handle, WM_DESTROY, 0, 0);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    // The entry is erased only after WM_NCDESTROY, so the procedure can still look up its window
    // and title while handling both messages.
    model.windows.erase(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return WindowModel::Instance().Find(handle) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = WindowModel::Instance().Find(handle);
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SETTEXT:
        if (!window)
            return FALSE;
        // A null lParam sets an empty title.
        window->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case WM_GETTEXTLENGTH:
        return window ? static_cast<LRESULT>(window->title.size()) : 0;
    case WM_GETTEXT: {
        if (!window || wParam == 0 || !lParam)
            return 0;
        // Leaves room for the terminating zero. A title "Hello" with wParam 4 copies "Hel", writes
        // the zero at index 3 and returns 3.
        size_t count = std::min(window->title.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), window->title.data(), count);
        reinterpret_cast<char*>(lParam)[count] = 0;
        return static_cast<LRESULT>(count);
    }
    default:
        return 0;
    }
}

LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !window->procedure)
        return 0;
    // Delivery is a direct, synchronous call of the window's procedure on the caller's thread; no
    // queue is involved. An unknown handle gives 0.
    return window->procedure(handle, message, wParam, lParam);
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    std::string wantedClass = plat::FoldCase(className);
    for (auto& entry : WindowModel::Instance().windows) {
        const Window& window = entry.second;
        // Only top-level windows that are not being destroyed can match. A null class or title
        // matches any window, the class is compared case-insensitively and the title exactly. The
        // first match in the model's iteration order wins.
        if (window.parent || window.destroying)
            continue;
        if (className && plat::FoldCase(window.className.c_str()) != wantedClass)
            continue;
        if (windowName && window.title != windowName)
            continue;
        return window.handle;
    }
    return nullptr;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    // Reports TRUE only when the procedure returns nonzero for WM_SETTEXT, as DefWindowProcA does
    // for a live window.
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int capacity)
{
    if (capacity <= 0 || !buffer)
        return 0;
    // The result is the number of characters copied, without the terminator, and 0 for an unknown
    // window.
    return static_cast<int>(SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle)
{
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

HMODULE GetModuleHandleA(LPCSTR)
{
    // The program's own module; modules loaded later get their own handles.
    static int programModule;
    // Any name, including null, gets this same handle.
    return reinterpret_cast<HMODULE>(&programModule);
}
