// The in-process window model: classes, creation and destruction, window longs, procedures,
// synchronous messages, text and the relations between windows.
#include "window/window_model.h"

#include "backend/backend.h"
#include "gdi/gdi_model.h"
#include "window/hook_chain.h"
#include "window/input.h"
#include "process/library_model.h"
#include "system/last_error.h"

#include "plat/error.h"
#include "plat/hook.h"
#include "plat/message.h"
#include "plat/process.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace plat {

// The main thread is recognised by a thread id equal to the process id. Only the first offending
// call in the process is printed. Every offending call sets the last error and returns true, so
// that the caller returns its failure value.
bool OffMainThread(const char* function)
{
    if (GetCurrentThreadId() == GetCurrentProcessId())
        return false;
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true))
        std::fprintf(stderr,
                     "platform: %s called off the main thread; windows and messages belong to the main thread\n",
                     function);
    plat::SetLastError(ERROR_INVALID_THREAD_ID);
    return true;
}

// A null text gives an empty string. Each byte is lowered through unsigned char, so "MyClass"
// becomes "myclass".
std::string FoldCase(const char* text)
{
    std::string folded = text ? text : "";
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

namespace {

// Bumped whenever a top-level window may newly match a search by class and title: one is
// created, retitled or made top-level. FindWindowA remembers its last miss until then, so a
// search repeated for a window that is not there (the logger's, once a line) costs a compare.
// Process-wide and never reset, unlike the model's tables.
uint64_t matchGeneration = 1;

// The search as it was asked, letter case and all, so that a repeat is known before its class
// name is folded.
struct FindMiss {
    // Starts at 0 while matchGeneration starts at 1, so a FindMiss that was never filled in can
    // never count as a repeat.
    uint64_t generation = 0;
    bool anyClass = false;
    bool anyTitle = false;
    std::string className;
    std::string title;
};

FindMiss lastMiss;

// Nullness must agree, and names are compared exactly. A search for "Logger" after a miss for
// "logger" is therefore searched again, even though both fold to the same key.
bool IsLastMiss(LPCSTR className, LPCSTR windowName)
{
    return lastMiss.generation == matchGeneration && lastMiss.anyClass == !className &&
           lastMiss.anyTitle == !windowName && (!className || lastMiss.className == className) &&
           (!windowName || lastMiss.title == windowName);
}

void RememberMiss(LPCSTR className, LPCSTR windowName)
{
    lastMiss.generation = matchGeneration;
    lastMiss.anyClass = !className;
    lastMiss.anyTitle = !windowName;
    lastMiss.className = className ? className : "";
    lastMiss.title = windowName ? windowName : "";
}

}  // namespace

void WindowsMayMatchAnew()
{
    ++matchGeneration;
}

WindowModel& WindowModel::Instance()
{
    // Immortal: windows may still be looked up by other statics' destructors at exit.
    static WindowModel* model = new WindowModel;
    return *model;
}

// A null handle is never looked up. Callers look the window up again after every message they
// send, because a window procedure may destroy the window.
Window* WindowModel::Find(HWND handle)
{
    if (!handle)
        return nullptr;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : &it->second;
}

// The front of zOrder is where FindWindowA, EnumWindows and GetWindow begin their walks.
void WindowModel::Raise(HWND handle)
{
    auto it = std::find(zOrder.begin(), zOrder.end(), handle);
    if (it != zOrder.end())
        zOrder.erase(it);
    zOrder.push_front(handle);
}

// Follows parents only, never owners. The result is null if the handle, or any parent along the
// chain, is not in the model.
HWND TopLevelOf(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    while (window && window->parent) {
        handle = window->parent;
        window = model.Find(handle);
    }
    return window ? handle : nullptr;
}

// Strict: the window itself does not count as its own descendant, and a null ancestor never
// matches.
bool IsDescendant(HWND ancestor, HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    while (window && window->parent) {
        if (window->parent == ancestor)
            return true;
        window = model.Find(window->parent);
    }
    return false;
}

// Every window from this one up to its top-level must carry WS_VISIBLE. A chain that ends at a
// missing parent counts as not visible.
bool IsVisibleOnScreen(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    for (Window* window = model.Find(handle); window; window = model.Find(window->parent)) {
        if (!(window->style & WS_VISIBLE))
            return false;
        if (!window->parent)
            return true;
    }
    return false;
}

}  // namespace plat

using plat::Window;
using plat::WindowModel;

namespace {

const char* const kDialogClassName = "#32770";

// Child ids and menus share the creation argument.
bool IsChildStyle(DWORD style)
{
    return (style & WS_CHILD) != 0;
}

// WM_SIZE carries the client width and height, taken from the client rect's right and bottom.
// WM_MOVE carries the client origin, which is the outer corner plus the non-client insets. The
// outer rect is copied before WM_SIZE, and the window is looked up again after it, because the
// procedure may move or destroy the window.
void SendSizeAndMove(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return;
    RECT client = plat::ClientRectOf(*window);
    RECT outer = window->rect;
    SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    window = WindowModel::Instance().Find(handle);
    if (!window)
        return;
    RECT insets = plat::NonClientInsets(window->style, window->exStyle, window->menu && !window->parent);
    SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(outer.left + insets.left, outer.top + insets.top));
}

// Removes a window that never became complete: no messages beyond what was already sent.
void DiscardWindow(HWND handle)
{
    // Used only where the window has had no WM_DESTROY, so nothing beyond the model's two tables
    // needs undoing.
    WindowModel& model = WindowModel::Instance();
    model.zOrder.remove(handle);
    model.windows.erase(handle);
}

}  // namespace

// Classes are keyed by folded name, so two names that differ only in case collide, and the second
// registration returns 0. The class and menu names are copied into the entry, and the stored
// WNDCLASSA is pointed at those copies rather than at the caller's strings. A menu given as an
// ordinal is kept as the pointer value.
ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    WindowModel& model = WindowModel::Instance();
    std::string key = plat::FoldCase(windowClass->lpszClassName);
    if (key.empty() || model.classes.count(key))
        return 0;
    plat::WindowClass& entry = model.classes[key];
    entry.info = *windowClass;
    entry.name = windowClass->lpszClassName;
    entry.menuIsId = windowClass->lpszMenuName && IS_INTRESOURCE(windowClass->lpszMenuName);
    if (windowClass->lpszMenuName && !entry.menuIsId)
        entry.menuName = windowClass->lpszMenuName;
    entry.info.lpszClassName = entry.name.c_str();
    if (windowClass->lpszMenuName && !entry.menuIsId)
        entry.info.lpszMenuName = entry.menuName.c_str();
    // Atoms count up from 0xC000 across all registrations and are never given back, not even by
    // UnregisterClassA.
    static ATOM nextAtom = 0xC000;
    return nextAtom++;
}

// Refuses while any window, even one that is being destroyed, still uses the class. The instance
// argument is ignored.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowModel& model = WindowModel::Instance();
    std::string key = plat::FoldCase(className);
    for (auto& entry : model.windows)
        if (entry.second.classKey == key)
            return FALSE;  // still in use
    return model.classes.erase(key) ? TRUE : FALSE;
}

// The name pointers in the returned copy point into the model's own strings.
BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* windowClass)
{
    WindowModel& model = WindowModel::Instance();
    auto it = model.classes.find(plat::FoldCase(className));
    if (it == model.classes.end() || !windowClass)
        return FALSE;
    *windowClass = it->second.info;
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (plat::OffMainThread("CreateWindowExA"))
        return nullptr;
    WindowModel& model = WindowModel::Instance();
    auto cls = model.classes.find(plat::FoldCase(className));
    if (cls == model.classes.end())
        return nullptr;
    // A child needs an existing parent, and a top-level window needs a running backend.
    if (IsChildStyle(style) && !model.Find(parent))
        return nullptr;
    if (!IsChildStyle(style) && !plat::CurrentBackend())
        return nullptr;  // no display: top-level windows cannot exist

    // Top-level windows given CW_USEDEFAULT get a fixed place and size.
    if (x == CW_USEDEFAULT) {
        x = IsChildStyle(style) ? 0 : 32;
        y = IsChildStyle(style) ? 0 : 32;
    }
    if (width == CW_USEDEFAULT) {
        width = IsChildStyle(style) ? 0 : 640;
        height = IsChildStyle(style) ? 0 : 480;
    }

    // Each new window takes the next handle, and the counter moves on by 0x10.
    HWND handle = reinterpret_cast<HWND>(model.nextHandle);
    model.nextHandle += 0x10;
    Window& window = model.windows[handle];
    window.handle = handle;
    window.classKey = cls->first;
    window.className = cls->second.name;
    window.title = windowName ? windowName : "";
    plat::WindowsMayMatchAnew();
    window.procedure = cls->second.info.lpfnWndProc;
    // WS_VISIBLE is held back, so the window is shown by ShowWindow only after WM_CREATE and the
    // size and move messages.
    window.style = style & ~WS_VISIBLE;
    window.exStyle = exStyle;
    window.instance = instance;
    // A negative cbWndExtra gives no extra bytes. The extra bytes start zeroed.
    window.extraBytes.assign(static_cast<size_t>(std::max(0, cls->second.info.cbWndExtra)), 0);
    window.acceptsFiles = (exStyle & WS_EX_ACCEPTFILES) != 0;
    // For a child, the menu argument is its id and the child joins the back of zOrder. A top-level
    // window is owned by the top-level of the parent argument, so passing a child as parent makes
    // that child's top-level the owner; the new window goes to the front.
    if (IsChildStyle(style)) {
        window.parent = parent;
        window.id = reinterpret_cast<LONG_PTR>(menu);
        model.zOrder.push_back(handle);
    } else {
        window.owner = plat::TopLevelOf(parent);
        window.menu = menu;
        model.zOrder.push_front(handle);
    }
    // A negative width or height leaves an empty rect, while CREATESTRUCTA below still carries the
    // value as it was given.
    window.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    plat::ResizeSurface(window);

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

    CBT_CREATEWNDA cbt{&create, HWND_TOP};
    // A nonzero hook result vetoes the creation: the window is removed before any message reaches
    // it.
    if (plat::RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&cbt))) {
        DiscardWindow(handle);
        return nullptr;
    }

    LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    // On a refused WM_NCCREATE, the procedure gets WM_NCDESTROY but no WM_DESTROY, and the window
    // is discarded, unless the procedure already destroyed it.
    if (!SendMessageA(handle, WM_NCCREATE, 0, createParam)) {
        if (model.Find(handle)) {
            SendMessageA(handle, WM_NCDESTROY, 0, 0);
            DiscardWindow(handle);
        }
        return nullptr;
    }
    if (!model.Find(handle))
        return nullptr;
    // A WM_CREATE result of -1 runs the full DestroyWindow sequence, since WM_NCCREATE has already
    // succeeded.
    if (SendMessageA(handle, WM_CREATE, 0, createParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!model.Find(handle))
        return nullptr;
    SendSizeAndMove(handle);
    if (!model.Find(handle))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(handle, SW_SHOW);
    return model.Find(handle) ? handle : nullptr;
}

// The return value of the CBT hook is ignored, so the hook can observe the destruction but not
// stop it. The window is looked up again afterwards, because the hook may already have destroyed
// it.
BOOL DestroyWindow(HWND handle)
{
    if (plat::OffMainThread("DestroyWindow"))
        return FALSE;
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window || window->destroying)
        return FALSE;
    plat::RunCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(handle), 0);
    window = model.Find(handle);
    if (!window || window->destroying)
        return FALSE;
    // Set before any message is sent, so that nested DestroyWindow calls, FindWindowA, EnumWindows
    // and the sibling walks all pass this window over while it comes apart.
    window->destroying = true;

    // Owned top-level windows go first, as on their owner's end.
    std::vector<HWND> owned;
    for (auto& entry : model.windows)
        if (entry.second.owner == handle && !entry.second.destroying)
            owned.push_back(entry.first);
    for (HWND other : owned)
        DestroyWindow(other);

    window = model.Find(handle);
    // Only a top-level window with a native part has anything to hide in the backend.
    if (window && (window->style & WS_VISIBLE)) {
        window->style &= ~WS_VISIBLE;
        if (!window->parent && window->native)
            plat::CurrentBackend()->HideWindow(*window);
    }
    if (model.activeWindow == handle)
        plat::DeactivateWindow(handle);
    // Focus is dropped when it is held by this window or by any of its descendants, since the
    // children are about to go too.
    if (model.focusWindow == handle || plat::IsDescendant(handle, model.focusWindow))
        model.focusWindow = nullptr;
    if (model.captureWindow == handle)
        model.captureWindow = nullptr;

    SendMessageA(handle, WM_DESTROY, 0, 0);

    // Children after the parent's WM_DESTROY, each completely before the parent's WM_NCDESTROY.
    std::vector<HWND> children;
    for (HWND other : model.zOrder) {
        Window* child = model.Find(other);
        if (child && child->parent == handle && !child->destroying)
            children.push_back(other);
    }
    for (HWND child : children)
        DestroyWindow(child);

    SendMessageA(handle, WM_NCDESTROY, 0, 0);

    window = model.Find(handle);
    if (window) {
        if (window->native)
            plat::CurrentBackend()->DestroyWindow(*window);
        if (window->region)
            DeleteObject(window->region);
    }
    // Queued messages and timers for the handle are removed, so that nothing is delivered to it
    // after it is erased.
    plat::PurgeQueuedMessages(handle);
    plat::KillWindowTimers(handle);
    if (model.lockedWindow == handle)
        model.lockedWindow = nullptr;
    model.zOrder.remove(handle);
    model.windows.erase(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    return WindowModel::Instance().Find(handle) ? TRUE : FALSE;
}

// The GWL indices are handled first. Any other non-negative index reads the extra bytes when a
// whole LONG_PTR fits: with 16 extra bytes and an 8-byte LONG_PTR, index 8 reads bytes 8 to 15,
// while index 9 would need byte 16 and gives 0. DWLP_MSGRESULT is answered only when the extra
// bytes do not cover it and the window has a dialog procedure.
LONG_PTR GetWindowLongA(HWND handle, int index)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return 0;
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(window->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_ID: return window->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
    case GWL_USERDATA: return window->userData;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extraBytes.size()) {
            LONG_PTR value;
            std::memcpy(&value, window->extraBytes.data() + index, sizeof value);
            return value;
        }
        if (index == DWLP_MSGRESULT && window->dialogProcedure)
            return window->dialogResult;
        return 0;
    }
}

// The previous value is read through GetWindowLongA before the change, so it follows the same
// index rules. A null procedure is refused with 0 and nothing changes. For a child, GWL_HWNDPARENT
// changes nothing but still returns the previous value. A style change resizes the surface,
// because the non-client insets follow the style.
LONG_PTR SetWindowLongA(HWND handle, int index, LONG_PTR value)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return 0;
    LONG_PTR previous = GetWindowLongA(handle, index);
    switch (index) {
    case GWL_WNDPROC:
        if (!value)
            return 0;
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_HINSTANCE: window->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_HWNDPARENT:
        if (!window->parent)
            window->owner = reinterpret_cast<HWND>(value);
        break;
    case GWL_ID: window->id = value; break;
    case GWL_STYLE: {
        // Visibility changes only through ShowWindow; the bit itself follows the value.
        window->style = static_cast<DWORD>(value);
        plat::ResizeSurface(*window);
        break;
    }
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        plat::ResizeSurface(*window);
        break;
    case GWL_USERDATA: window->userData = value; break;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extraBytes.size()) {
            std::memcpy(window->extraBytes.data() + index, &value, sizeof value);
            break;
        }
        if (index == DWLP_MSGRESULT && window->dialogProcedure) {
            window->dialogResult = value;
            break;
        }
        return 0;
    }
    return previous;
}

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE: return TRUE;
    // Closing by default means destroying.
    case WM_CLOSE: DestroyWindow(handle); return 0;
    case WM_SETTEXT:
        window->title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        plat::WindowsMayMatchAnew();
        // Only a top-level window with a native part has a title in the backend.
        if (!window->parent && window->native)
            plat::CurrentBackend()->SetWindowTitle(*window);
        return TRUE;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(window->title.size());
    // wParam is the buffer size including the terminator. With the title "Hello" and wParam 4, the
    // copy is "Hel", null-terminated, and the result is 3.
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam)
            return 0;
        size_t count = std::min(window->title.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), window->title.data(), count);
        reinterpret_cast<char*>(lParam)[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(handle, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(window->font);
    case WM_SETICON: {
        // Any wParam other than ICON_BIG selects the small icon slot.
        HICON& slot = wParam == ICON_BIG ? window->bigIcon : window->smallIcon;
        HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->bigIcon : window->smallIcon);
    // A point outside the outer rect gives HTNOWHERE, and a point in the client area, moved to
    // screen coordinates, gives HTCLIENT. A point above the client area of a window with a full
    // caption gives HTCAPTION; every other point inside is border.
    case WM_NCHITTEST: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT outer;
        GetWindowRect(handle, &outer);
        if (!plat::PointInRect(outer, point))
            return HTNOWHERE;
        POINT origin = plat::ClientOriginOnScreen(*window);
        RECT client = plat::ClientRectOf(*window);
        OffsetRect(&client, origin.x, origin.y);
        if (plat::PointInRect(client, point))
            return HTCLIENT;
        if ((window->style & WS_CAPTION) == WS_CAPTION && point.y < client.top)
            return HTCAPTION;
        return HTBORDER;
    }
    case WM_SETCURSOR:
        // Only the client area is handled. A nonzero answer from the parent wins. The window is
        // looked up again after that send before the class cursor is read.
        if (LOWORD(lParam) == HTCLIENT) {
            // The child's parent may choose first, then the class cursor applies.
            if (window->parent && SendMessageA(window->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
            window = model.Find(handle);
            auto cls = window ? model.classes.find(window->classKey) : model.classes.end();
            if (cls != model.classes.end() && cls->second.info.hCursor) {
                SetCursor(cls->second.info.hCursor);
                return TRUE;
            }
        }
        return FALSE;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_ACTIVATE:
        // Focus follows activation unless the window is minimized.
        if (LOWORD(wParam) != WA_INACTIVE && !window->minimized)
            SetFocus(handle);
        return 0;
    case WM_PAINT: {
        // An empty BeginPaint and EndPaint pair still validates the region, so WM_PAINT does not
        // keep coming back.
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    // Fills with the class brush and returns 1. A class without a brush returns 0, leaving the
    // erase undone.
    case WM_ERASEBKGND: {
        auto cls = model.classes.find(window->classKey);
        HBRUSH brush = cls != model.classes.end() ? cls->second.info.hbrBackground : nullptr;
        if (!brush)
            return 0;
        RECT client;
        GetClientRect(handle, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before the compare.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lParam is the context code, set while Alt is held, so this handles Alt+F4. The
        // close command is posted rather than handled at once.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            PostMessageA(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null procedure gives 0 instead of a call.
    if (!procedure)
        return 0;
    return procedure(handle, message, wParam, lParam);
}

// The window procedure is called directly, with no queue and no hooks in between. An unknown
// window, or one without a procedure, gives 0.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (plat::OffMainThread("SendMessageA"))
        return 0;
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !window->procedure)
        return 0;
    return window->procedure(handle, message, wParam, lParam);
}

// The repeat check comes before any folding, so a remembered miss costs no allocation. Only
// top-level windows that are not being destroyed are considered, walked from the front of zOrder.
// The class compares case-insensitively and the title exactly, and a null argument matches
// anything.
HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    if (plat::OffMainThread("FindWindowA"))
        return nullptr;
    if (plat::IsLastMiss(className, windowName))
        return nullptr;
    WindowModel& model = WindowModel::Instance();
    std::string wantedClass = plat::FoldCase(className);
    for (HWND handle : model.zOrder) {
        const Window* window = model.Find(handle);
        if (!window || window->parent || window->destroying)
            continue;
        if (className && window->classKey != wantedClass)
            continue;
        if (windowName && window->title != windowName)
            continue;
        return window->handle;
    }
    plat::RememberMiss(className, windowName);
    return nullptr;
}

// The callback runs over a snapshot, may create or destroy windows, and skips handles already
// gone. The result is TRUE even when the callback stops the walk early.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter)
{
    if (!callback)
        return FALSE;
    WindowModel& model = WindowModel::Instance();
    std::vector<HWND> topLevel;
    for (HWND handle : model.zOrder) {
        const Window* window = model.Find(handle);
        if (window && !window->parent && !window->destroying)
            topLevel.push_back(handle);
    }
    for (HWND handle : topLevel)
        if (model.Find(handle) && !callback(handle, parameter))
            break;
    return TRUE;
}

BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    if (!IsWindow(handle))
        return FALSE;
    return SendMessageA(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND handle, LPSTR buffer, int capacity)
{
    if (capacity <= 0 || !buffer)
        return 0;
    // Cleared first, so an unknown handle, for which SendMessageA returns 0, leaves an empty
    // string.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessageA(handle, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND handle)
{
    return static_cast<int>(SendMessageA(handle, WM_GETTEXTLENGTH, 0, 0));
}

// Copies the name as registered, case kept, truncated to capacity - 1 characters.
int GetClassNameA(HWND handle, LPSTR buffer, int capacity)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !buffer || capacity <= 0)
        return 0;
    size_t count = std::min(window->className.size(), static_cast<size_t>(capacity) - 1);
    std::memcpy(buffer, window->className.data(), count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

// The owner is given only for WS_POPUP top-levels; other top-levels give null.
HWND GetParent(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return nullptr;
    if (window->parent)
        return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(child);
    // Refuses an unknown new parent, the window itself, and any of its descendants, so no parent
    // chain can loop.
    if (!window || (newParent && !model.Find(newParent)) || newParent == child || plat::IsDescendant(child, newParent))
        return nullptr;
    // A window without a parent reports the desktop handle as its previous parent.
    HWND previous = window->parent ? window->parent : GetDesktopWindow();
    bool wasTopLevel = !window->parent;
    // The native part of a formerly top-level window is removed before the parent changes. The
    // window keeps its owner and its place in zOrder.
    if (wasTopLevel && window->native) {
        plat::CurrentBackend()->DestroyWindow(*window);
    }
    window->parent = newParent;
    plat::WindowsMayMatchAnew();
    if (newParent)
        window->style |= WS_CHILD;
    else
        window->style &= ~WS_CHILD;
    if (!newParent && (window->style & WS_VISIBLE))
        plat::CurrentBackend()->ShowWindow(*window);
    return previous;
}

HWND GetWindow(HWND handle, UINT relation)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return nullptr;
    // Siblings share the same parent; all top-level windows share a null parent and are siblings
    // to each other.
    auto sameLevel = [&](HWND other) {
        Window* candidate = model.Find(other);
        return candidate && candidate->parent == window->parent && !candidate->destroying;
    };
    switch (relation) {
    case GW_CHILD:
        for (HWND other : model.zOrder) {
            Window* candidate = model.Find(other);
            if (candidate && candidate->parent == handle && !candidate->destroying)
                return other;
        }
        return nullptr;
    case GW_OWNER: return window->parent ? nullptr : window->owner;
    case GW_HWNDFIRST:
        for (HWND other : model.zOrder)
            if (sameLevel(other))
                return other;
        return nullptr;
    case GW_HWNDLAST: {
        HWND last = nullptr;
        for (HWND other : model.zOrder)
            if (sameLevel(other))
                last = other;
        return last;
    }
    // NEXT moves toward the back of zOrder and PREV toward the front. Neither wraps around at the
    // ends.
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        std::vector<HWND> siblings;
        for (HWND other : model.zOrder)
            if (sameLevel(other))
                siblings.push_back(other);
        auto it = std::find(siblings.begin(), siblings.end(), handle);
        if (it == siblings.end())
            return nullptr;
        if (relation == GW_HWNDNEXT)
            return ++it == siblings.end() ? nullptr : *it;
        return it == siblings.begin() ? nullptr : *(--it);
    }
    default: return nullptr;
    }
}

HWND GetDesktopWindow()
{
    // A handle no window of the model uses; it stands for the whole screen.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));
}

// Top-level windows report 0, since their creation argument was a menu.
int GetDlgCtrlID(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !window->parent)
        return 0;
    return static_cast<int>(window->id);
}

// The first child in zOrder with the id wins. Children that are being destroyed are still found.
HWND GetDlgItem(HWND dialog, int id)
{
    WindowModel& model = WindowModel::Instance();
    for (HWND other : model.zOrder) {
        Window* candidate = model.Find(other);
        if (candidate && candidate->parent == dialog && static_cast<int>(candidate->id) == id)
            return other;
    }
    return nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

// Only visible, enabled WS_TABSTOP children count, and the walk wraps around. With stops A, B, C:
// next after C is A, and previous before A is C. A control that is not a stop, null included,
// gives the first stop, or the last when going backwards.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    WindowModel& model = WindowModel::Instance();
    std::vector<HWND> stops;
    for (HWND other : model.zOrder) {
        Window* candidate = model.Find(other);
        if (candidate && candidate->parent == dialog && (candidate->style & WS_TABSTOP) &&
            (candidate->style & WS_VISIBLE) && !(candidate->style & WS_DISABLED))
            stops.push_back(other);
    }
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end())
        return previous ? stops.back() : stops.front();
    if (previous)
        return it == stops.begin() ? stops.back() : *(it - 1);
    return (it + 1) == stops.end() ? stops.front() : *(it + 1);
}

HMENU GetMenu(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    return window && !window->parent ? window->menu : nullptr;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    // The program's own module; modules loaded later get their own handles.
    static int programModule;
    // The handle is the address of a static, so it stays the same for the whole run.
    if (!moduleName)
        return reinterpret_cast<HMODULE>(&programModule);
    return plat::FindLoadedModule(moduleName);
}

// Dialogs.

namespace {

// The dialog class's procedure: the dialog's own procedure first, then the default handling.
LRESULT CALLBACK DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = WindowModel::Instance().Find(dialog);
    if (!window)
        return 0;
    DLGPROC procedure = window->dialogProcedure;
    // The result is cleared before each call, so a handled message returns only what the procedure
    // stored through DWLP_MSGRESULT during that call. For WM_INITDIALOG, the procedure's own
    // return is the answer, and a nonzero one makes the creator set focus.
    if (procedure) {
        window->dialogResult = 0;
        INT_PTR handled = procedure(dialog, message, wParam, lParam);
        window = WindowModel::Instance().Find(dialog);
        if (message == WM_INITDIALOG)
            return handled;
        if (handled)
            return window ? window->dialogResult : 0;
    }
    if (message == WM_INITDIALOG)
        return TRUE;
    return DefWindowProcA(dialog, message, wParam, lParam);
}

void RegisterDialogClass()
{
    WindowModel& model = WindowModel::Instance();
    // Registers at most once; the key is already lower case.
    if (model.classes.count(kDialogClassName))
        return;
    WNDCLASSA dialogClass{};
    dialogClass.lpfnWndProc = &DialogWindowProc;
    dialogClass.lpszClassName = kDialogClassName;
    // The brush is given as a system colour index plus one.
    dialogClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
    dialogClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&dialogClass);
}

// Reads a menu, class or title field of a template: 0, 0xFFFF + ordinal, or a string of units.
bool ReadTemplateField(const WORD*& cursor, const WORD* end, std::string* text, WORD* ordinal)
{
    if (cursor >= end)
        return false;
    if (*cursor == 0) {
        ++cursor;
        return true;
    }
    if (*cursor == 0xFFFF) {
        if (cursor + 2 > end)
            return false;
        if (ordinal)
            *ordinal = cursor[1];
        cursor += 2;
        return true;
    }
    while (cursor < end && *cursor) {
        if (text)
            *text += static_cast<char>(*cursor & 0xFF);
        ++cursor;
    }
    if (cursor >= end)
        return false;
    ++cursor;
    return true;
}

// Dialog units of the default dialog font: 8 x 16 pixels per 4 x 8 units.
int UnitsToPixelsX(int units)
{
    return units * 2;
}
int UnitsToPixelsY(int units)
{
    return units * 2;
}

// Templates larger than this are refused rather than read without bound.
const size_t kTemplateLimit = 1 << 20;

}  // namespace

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND parent, DLGPROC procedure,
                                LPARAM initParam)
{
    if (!dialogTemplate)
        return nullptr;
    RegisterDialogClass();
    const DLGTEMPLATE& head = *dialogTemplate;
    if (head.style == 0xFFFF0001u)
        return nullptr;  // the extended template form is not read
    // Fields begin right after the fixed header. The menu field is read and dropped; the class and
    // the title are kept.
    const WORD* cursor = reinterpret_cast<const WORD*>(reinterpret_cast<const unsigned char*>(dialogTemplate) +
                                                       sizeof(DLGTEMPLATE));
    // The bound is counted in WORDs: 1 << 20 bytes is 524288 units past the header.
    const WORD* end = cursor + kTemplateLimit / sizeof(WORD);
    std::string className, title;
    if (!ReadTemplateField(cursor, end, nullptr, nullptr) || !ReadTemplateField(cursor, end, &className, nullptr) ||
        !ReadTemplateField(cursor, end, &title, nullptr))
        return nullptr;

    struct Item {
        DLGITEMTEMPLATE head;
        std::string className;
        WORD classOrdinal = 0;
        std::string title;
    };
    std::vector<Item> items;
    for (int i = 0; i < head.cdit; ++i) {
        uintptr_t address = reinterpret_cast<uintptr_t>(cursor);
        // Each item starts on a 4-byte boundary: an address of 0x1006 is rounded up to 0x1008.
        cursor = reinterpret_cast<const WORD*>((address + 3) & ~static_cast<uintptr_t>(3));
        if (cursor + sizeof(DLGITEMTEMPLATE) / sizeof(WORD) > end)
            return nullptr;
        Item item;
        std::memcpy(&item.head, cursor, sizeof(DLGITEMTEMPLATE));
        cursor += sizeof(DLGITEMTEMPLATE) / sizeof(WORD);
        if (!ReadTemplateField(cursor, end, &item.className, &item.classOrdinal) ||
            !ReadTemplateField(cursor, end, &item.title, nullptr) || cursor >= end)
            return nullptr;
        // The extra count is in bytes and is skipped as whole WORDs, rounded up: 3 bytes skip 2
        // units. The next item aligns again.
        WORD extra = *cursor++;
        cursor += (extra + 1) / 2;
        // One unusable item, whether given by ordinal or by an unregistered class, refuses the
        // whole dialog before any window is made.
        if (item.classOrdinal || !WindowModel::Instance().classes.count(plat::FoldCase(item.className.c_str())))
            return nullptr;  // predefined control classes do not exist here
        items.push_back(item);
    }

    DWORD style = head.style & ~WS_VISIBLE;
    // The template gives the client size. AdjustWindowRectEx grows it to the outer size that
    // CreateWindowExA takes: cx 100 and cy 50 become a 200 x 100 client area plus the frame.
    RECT frame{0, 0, UnitsToPixelsX(head.cx), UnitsToPixelsY(head.cy)};
    AdjustWindowRectEx(&frame, style, FALSE, head.dwExtendedStyle);
    HWND dialog = CreateWindowExA(head.dwExtendedStyle, className.empty() ? kDialogClassName : className.c_str(),
                                  title.c_str(), style, UnitsToPixelsX(head.x), UnitsToPixelsY(head.y),
                                  frame.right - frame.left, frame.bottom - frame.top, parent, nullptr, instance,
                                  nullptr);
    Window* window = WindowModel::Instance().Find(dialog);
    if (!window)
        return nullptr;
    // Attached only after creation, so WM_NCCREATE, WM_CREATE and the first size and move messages
    // reach DialogWindowProc without a procedure and take the default handling.
    window->dialogProcedure = procedure;
    for (const Item& item : items) {
        // Controls are forced to WS_CHILD, and the template id goes in through the menu argument.
        // A failed control destroys the whole dialog.
        HWND control = CreateWindowExA(item.head.dwExtendedStyle, item.className.c_str(), item.title.c_str(),
                                       item.head.style | WS_CHILD, UnitsToPixelsX(item.head.x),
                                       UnitsToPixelsY(item.head.y), UnitsToPixelsX(item.head.cx),
                                       UnitsToPixelsY(item.head.cy), dialog,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(item.head.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    // Only controls already visible count as tab stops here.
    HWND firstStop = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), initParam) && firstStop)
        SetFocus(firstStop);
    // Shown after WM_INITDIALOG, and only when the dialog survived it and the template asked for
    // visibility.
    if (IsWindow(dialog) && (head.style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOW);
    return IsWindow(dialog) ? dialog : nullptr;
}

// Only windows with a dialog procedure, and only messages for the dialog or its descendants, are
// taken. A Tab key down moves focus, backwards with Shift, and is consumed. Every other message is
// translated and dispatched here and TRUE is returned, so the caller must not dispatch it again.
BOOL IsDialogMessageA(HWND dialog, MSG* message)
{
    Window* window = WindowModel::Instance().Find(dialog);
    if (!window || !window->dialogProcedure || !message)
        return FALSE;
    if (message->hwnd != dialog && !plat::IsDescendant(dialog, message->hwnd))
        return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == VK_TAB) {
        bool backwards = plat::KeyIsDown(VK_SHIFT);
        HWND next = GetNextDlgTabItem(dialog, GetFocus(), backwards ? TRUE : FALSE);
        if (next)
            SetFocus(next);
        return TRUE;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
