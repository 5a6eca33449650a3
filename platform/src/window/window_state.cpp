// Window state: visibility, minimised and maximised windows, enabling, activation, focus,
// capture, scroll bars, the caret, message boxes and the cursor.
#include "window/window_model.h"

#include "backend/backend.h"

#include "plat/message.h"

#include <algorithm>

namespace plat {

// Clears activation only when handle is the active window. The model is cleared before WM_ACTIVATE
// is sent, so a handler calling GetActiveWindow already sees no active window. Focus held by
// handle or by one of its descendants is dropped the same way: the model first, then WM_KILLFOCUS.
void DeactivateWindow(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    if (model.activeWindow != handle)
        return;
    model.activeWindow = nullptr;
    SendMessageA(handle, WM_ACTIVATE, WA_INACTIVE, 0);
    HWND focus = model.focusWindow;
    if (focus && (focus == handle || IsDescendant(handle, focus))) {
        model.focusWindow = nullptr;
        SendMessageA(focus, WM_KILLFOCUS, 0, 0);
    }
}

// Only an existing top-level window that is not being destroyed can become active, and a repeat
// call on the active window does nothing. WM_ACTIVATE carries how in the low word, 1 in the high
// word when the window is minimised, and the previously active window as lParam.
void ActivateWindow(HWND handle, WORD how)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window || window->parent || window->destroying || model.activeWindow == handle)
        return;
    HWND previous = model.activeWindow;
    if (previous)
        DeactivateWindow(previous);
    // Deactivating the previous window sends messages whose handlers may destroy windows, so the
    // pointer fetched above can't be relied on and handle is looked up again.
    window = model.Find(handle);
    if (!window)
        return;
    model.activeWindow = handle;
    model.Raise(handle);
    SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(how, window->minimized ? 1 : 0), reinterpret_cast<LPARAM>(previous));
}

// After a top-level window left the screen: the topmost other visible one becomes active.
static void ActivateNextTopLevel(HWND leaving)
{
    WindowModel& model = WindowModel::Instance();
    // The first qualifying entry in zOrder wins. Compose walks zOrder in reverse to draw bottom
    // first, so the front of zOrder is the top. Children, hidden, minimised and dying windows are
    // skipped.
    for (HWND handle : model.zOrder) {
        Window* window = model.Find(handle);
        if (handle != leaving && window && !window->parent && (window->style & WS_VISIBLE) && !window->minimized &&
            !window->destroying) {
            ActivateWindow(handle, WA_ACTIVE);
            return;
        }
    }
}

// Only children count here: their pixels reach the screen through their top-level window's
// composed frame, so that window is flagged for the next PresentDirtyWindows. Top-level windows
// are left untouched.
static void MarkParentDirty(const Window& window)
{
    if (!window.parent)
        return;
    Window* top = WindowModel::Instance().Find(TopLevelOf(window.handle));
    if (top)
        top->surfaceDirty = true;
}

}  // namespace plat

using plat::Window;
using plat::WindowModel;

// Returns whether the window was visible before the call. Hiding a window that is already hidden
// returns FALSE and sends nothing.
BOOL ShowWindow(HWND handle, int command)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return FALSE;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    bool topLevel = !window->parent;

    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
        // A WM_SHOWWINDOW handler may destroy the window. The window was visible, so TRUE is still
        // returned.
        window = model.Find(handle);
        if (!window)
            return TRUE;
        window->style &= ~WS_VISIBLE;
        plat::MarkParentDirty(*window);
        if (topLevel && window->native)
            plat::CurrentBackend()->HideWindow(*window);
        // Focus and activation move off the hidden window only after WS_VISIBLE is cleared, so the
        // search for the next top-level window skips this one.
        if (model.focusWindow && (model.focusWindow == handle || plat::IsDescendant(handle, model.focusWindow)))
            SetFocus(nullptr);
        if (model.activeWindow == handle) {
            plat::DeactivateWindow(handle);
            plat::ActivateNextTopLevel(handle);
        }
        plat::PresentDirtyWindows();
        return TRUE;
    }

    // Only top-level windows are activated, and never by the no-activate commands. For example,
    // SW_SHOWNA on a hidden top-level window shows it but leaves the active window unchanged.
    bool activate = topLevel && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE;
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    bool maximize = command == SW_MAXIMIZE;
    bool restore = command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT;

    // WM_SHOWWINDOW goes out before WS_VISIBLE is set. The whole client area is then invalidated
    // with erase, so the first paint covers all of it.
    if (!wasVisible) {
        SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
        window = model.Find(handle);
        if (!window)
            return FALSE;
        window->style |= WS_VISIBLE;
        if (topLevel)
            plat::CurrentBackend()->ShowWindow(*window);
        plat::MarkParentDirty(*window);
        InvalidateRect(handle, nullptr, TRUE);
    }
    // Checked again after the show path's messages. If the window is gone, the result still
    // reports its earlier visibility.
    window = model.Find(handle);
    if (!window)
        return wasVisible;

    // SW_MINIMIZE also hands activation to the next top-level window and cancels the activation
    // below. SW_SHOWMINIMIZED keeps activate, so the minimised window stays or becomes active.
    // WM_SIZE reports SIZE_MINIMIZED with an lParam of 0.
    if (minimize && !window->minimized) {
        window->minimized = true;
        if (topLevel && window->native)
            plat::CurrentBackend()->MinimizeWindow(*window);
        SendMessageA(handle, WM_SIZE, SIZE_MINIMIZED, 0);
        if (command == SW_MINIMIZE && model.activeWindow == handle) {
            plat::DeactivateWindow(handle);
            plat::ActivateNextTopLevel(handle);
        }
        activate = activate && command != SW_MINIMIZE;
    } else if ((restore || maximize) && (window->minimized || window->maximized != maximize)) {
        bool wasMinimized = window->minimized;
        window->minimized = false;
        if (topLevel && window->native && wasMinimized)
            plat::CurrentBackend()->RestoreWindow(*window);
        // The outer rectangle reaches beyond the screen by the non-client insets, so the client
        // area covers the screen exactly. With a 1024x768 screen and insets {4,23,4,4}, full is
        // {-4,-23,1028,772}. A child window given SW_MAXIMIZE takes the else branch and stays
        // unmaximised.
        if (maximize && topLevel) {
            window->maximized = true;
            int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
            RECT insets = plat::NonClientInsets(window->style, window->exStyle, window->menu != nullptr);
            RECT full{-insets.left, -insets.top, width + insets.right, height + insets.bottom};
            plat::ApplyWindowRect(handle, full, false, true);
        } else {
            window->maximized = false;
            RECT client = plat::ClientRectOf(*window);
            SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
    }
    // Activation comes last, after all state changes and their messages. The window is looked up
    // again because those handlers may have destroyed it.
    if (activate && model.Find(handle))
        plat::ActivateWindow(handle, WA_ACTIVE);
    plat::PresentDirtyWindows();
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle)
{
    return plat::IsVisibleOnScreen(handle) ? TRUE : FALSE;
}

// Returns TRUE when the window was disabled before the call. If the requested state already holds,
// the function returns early and sends no WM_ENABLE.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return FALSE;
    bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable == !wasDisabled)
        return wasDisabled ? TRUE : FALSE;
    if (enable)
        window->style &= ~WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    // When disabling, focus inside the window's subtree is dropped before WM_ENABLE is sent.
    if (!enable && (model.focusWindow == handle || plat::IsDescendant(handle, model.focusWindow)))
        SetFocus(nullptr);
    SendMessageA(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    return window && window->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    return window && window->maximized ? TRUE : FALSE;
}

// Only top-level windows can be minimised this way. Children and unknown handles return FALSE.
BOOL CloseWindow(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || window->parent)
        return FALSE;
    ShowWindow(handle, SW_MINIMIZE);
    return TRUE;
}

// Records at most one locked window. Null always unlocks. A second lock while one is held, or a
// lock on an unknown handle, fails without changing anything.
BOOL LockWindowUpdate(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    if (!handle) {
        model.lockedWindow = nullptr;
        return TRUE;
    }
    if (model.lockedWindow || !model.Find(handle))
        return FALSE;
    model.lockedWindow = handle;
    return TRUE;
}

// The acceptsFiles flag and the WS_EX_ACCEPTFILES bit are always set together.
void DragAcceptFiles(HWND handle, BOOL accept)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return;
    window->acceptsFiles = accept != FALSE;
    if (accept)
        window->exStyle |= WS_EX_ACCEPTFILES;
    else
        window->exStyle &= ~WS_EX_ACCEPTFILES;
}

HWND GetActiveWindow()
{
    return WindowModel::Instance().activeWindow;
}

// Activates the top-level ancestor of handle rather than handle itself. A missing or disabled
// ancestor returns null and leaves activation alone. Otherwise it returns the window that was
// active before the call, even if it is the same window.
HWND SetActiveWindow(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    HWND previous = model.activeWindow;
    HWND top = plat::TopLevelOf(handle);
    if (!top || !IsWindowEnabled(top))
        return nullptr;
    plat::ActivateWindow(top, WA_ACTIVE);
    return previous;
}

// Foreground and active window are the same model field.
HWND GetForegroundWindow()
{
    return WindowModel::Instance().activeWindow;
}

BOOL SetForegroundWindow(HWND handle)
{
    if (!IsWindow(handle))
        return FALSE;
    SetActiveWindow(handle);
    return TRUE;
}

HWND GetFocus()
{
    return WindowModel::Instance().focusWindow;
}

// Null clears focus and returns the old focus. Unknown or disabled windows return null. When the
// window's top-level ancestor is not active, it is activated first. Then WM_KILLFOCUS goes to the
// old window with the new handle in wParam, and WM_SETFOCUS goes to the new window with the old
// handle in wParam.
HWND SetFocus(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    HWND previous = model.focusWindow;
    if (!handle) {
        if (previous) {
            model.focusWindow = nullptr;
            SendMessageA(previous, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    Window* window = model.Find(handle);
    if (!window || (window->style & WS_DISABLED))
        return nullptr;
    HWND top = plat::TopLevelOf(handle);
    if (model.activeWindow != top) {
        plat::ActivateWindow(top, WA_ACTIVE);
        // Activation may have changed focus: deactivation may clear it, or a WM_ACTIVATE handler
        // may set it. If focus already landed on handle, nothing more is sent.
        previous = model.focusWindow;
        if (previous == handle)
            return previous;
    }
    if (!model.Find(handle) || previous == handle)
        return previous;
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The WM_KILLFOCUS handler may destroy the target. In that case focus stays cleared or
    // unchanged, and no WM_SETFOCUS is sent.
    if (!model.Find(handle))
        return previous;
    model.focusWindow = handle;
    SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetCapture()
{
    return WindowModel::Instance().captureWindow;
}

// Only an existing window is recorded. An unknown handle leaves capture as it was, yet the
// previous capture is still returned. No messages are sent either way.
HWND SetCapture(HWND handle)
{
    WindowModel& model = WindowModel::Instance();
    HWND previous = model.captureWindow;
    if (model.Find(handle))
        model.captureWindow = handle;
    return previous;
}

BOOL ReleaseCapture()
{
    WindowModel::Instance().captureWindow = nullptr;
    return TRUE;
}

// bar doubles as the index into window->scroll, so only SB_HORZ and SB_VERT are accepted. SB_BOTH
// or anything else yields null, and the callers fail.
static plat::ScrollBar* ScrollBarOf(HWND handle, int bar)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || (bar != SB_HORZ && bar != SB_VERT))
        return nullptr;
    return &window->scroll[bar];
}

BOOL GetScrollRange(HWND handle, int bar, int* minimum, int* maximum)
{
    plat::ScrollBar* scroll = ScrollBarOf(handle, bar);
    if (!scroll || !minimum || !maximum)
        return FALSE;
    *minimum = scroll->minimum;
    *maximum = scroll->maximum;
    return TRUE;
}

BOOL SetScrollRange(HWND handle, int bar, int minimum, int maximum, BOOL)
{
    plat::ScrollBar* scroll = ScrollBarOf(handle, bar);
    if (!scroll)
        return FALSE;
    scroll->minimum = minimum;
    scroll->maximum = maximum;
    // The upper bound is max(minimum, maximum), so an inverted range pins the position to minimum.
    // For example, with minimum 10 and maximum 5 the position becomes 10. Position 50 under a new
    // range of 0..20 becomes 20.
    scroll->position = std::min(std::max(scroll->position, minimum), std::max(minimum, maximum));
    return TRUE;
}

int GetScrollPos(HWND handle, int bar)
{
    plat::ScrollBar* scroll = ScrollBarOf(handle, bar);
    return scroll ? scroll->position : 0;
}

int SetScrollPos(HWND handle, int bar, int position, BOOL)
{
    plat::ScrollBar* scroll = ScrollBarOf(handle, bar);
    if (!scroll)
        return 0;
    int previous = scroll->position;
    // Uses the same clamp as SetScrollRange. For example, SetScrollPos(…, 150, …) on 0..100 stores
    // 100 and returns the old position.
    scroll->position = std::min(std::max(position, scroll->minimum), std::max(scroll->minimum, scroll->maximum));
    return previous;
}

BOOL EnableScrollBar(HWND handle, UINT bars, UINT arrows)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return FALSE;
    // Any arrows value other than ESB_DISABLE_BOTH enables the bar. Only the flag changes, and no
    // message is sent.
    bool enable = arrows != ESB_DISABLE_BOTH;
    if (bars == SB_HORZ || bars == SB_BOTH)
        window->scroll[SB_HORZ].enabled = enable;
    if (bars == SB_VERT || bars == SB_BOTH)
        window->scroll[SB_VERT].enabled = enable;
    return TRUE;
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return FALSE;
    DWORD style = window->style;
    DWORD bits = (bar == SB_HORZ   ? WS_HSCROLL
                  : bar == SB_VERT ? WS_VSCROLL
                  : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL)
                                   : 0);
    // An unknown bar value fails before any state changes.
    if (!bits)
        return FALSE;
    style = show ? (style | bits) : (style & ~bits);
    if (style != window->style) {
        // Adding or removing a scroll bar style changes the client size. The surface is resized to
        // match, and WM_SIZE is sent only when width or height actually moved.
        RECT before = plat::ClientRectOf(*window);
        window->style = style;
        plat::ResizeSurface(*window);
        RECT after = plat::ClientRectOf(*window);
        if (before.right != after.right || before.bottom != after.bottom)
            SendMessageA(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(after.right, after.bottom));
    }
    return TRUE;
}

namespace {

// Holds the single caret of the process. hideCount starts at 1, so a new caret is hidden until one
// ShowCaret brings the count to 0. The position is not stored, so SetCaretPos only reports whether
// a caret exists.
struct Caret {
    HWND owner = nullptr;
    int width = 0;
    int height = 0;
    int hideCount = 1;
};

Caret& TheCaret()
{
    static Caret caret;
    return caret;
}

}  // namespace

BOOL CreateCaret(HWND handle, void*, int width, int height)
{
    if (!IsWindow(handle))
        return FALSE;
    // Replaces any existing caret, whoever owned it, and starts it hidden again.
    TheCaret() = Caret{handle, width, height, 1};
    return TRUE;
}

BOOL ShowCaret(HWND handle)
{
    Caret& caret = TheCaret();
    // A null handle matches any owner. Showing at count 0 fails, so the count never goes below
    // zero.
    if (!caret.owner || (handle && handle != caret.owner) || caret.hideCount == 0)
        return FALSE;
    --caret.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND handle)
{
    Caret& caret = TheCaret();
    // Hides stack without limit, and each one needs its own ShowCaret. BeginPaint and EndPaint use
    // this pairing.
    if (!caret.owner || (handle && handle != caret.owner))
        return FALSE;
    ++caret.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int, int)
{
    return TheCaret().owner ? TRUE : FALSE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    plat::Backend* backend = plat::CurrentBackend();
    // A null text becomes an empty string and a null caption becomes "Error". Without a current
    // backend, the static WriteMessageBox is used instead.
    return backend ? backend->MessageBox(owner, text ? text : "", caption ? caption : "Error", type)
                   : plat::Backend::WriteMessageBox(text ? text : "", caption ? caption : "Error", type);
}

// Cursors: the system's shared cursors are handles without an image.
namespace {

// Accepts only integer resource ids within a fixed range. The handle is the id plus a constant
// offset, so each id always maps to the same distinct non-null handle that has no image behind it.
HCURSOR SystemCursor(LPCSTR name)
{
    if (!IS_INTRESOURCE(name))
        return nullptr;
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    if (id < 32512 || id > 32651)
        return nullptr;
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7F000000) + id);
}

// The backend shows the pointer exactly when the model holds a non-null cursor.
void UpdateCursorVisibility()
{
    plat::Backend* backend = plat::CurrentBackend();
    if (backend)
        backend->SetCursorVisible(WindowModel::Instance().cursor != nullptr);
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only the shared system cursors can be loaded, so any non-null instance yields null.
    if (instance)
        return nullptr;  // no cursor resources
    return SystemCursor(name);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    WindowModel& model = WindowModel::Instance();
    HCURSOR previous = model.cursor;
    model.cursor = cursor;
    // The backend hears only about switches between null and non-null cursors. Swapping one cursor
    // for another changes just the model.
    if ((previous == nullptr) != (cursor == nullptr))
        UpdateCursorVisibility();
    return previous;
}

HCURSOR GetCursor()
{
    return WindowModel::Instance().cursor;
}

BOOL GetCursorPos(POINT* point)
{
    plat::Backend* backend = plat::CurrentBackend();
    if (!point || !backend)
        return FALSE;
    *point = backend->CursorPosition();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    plat::Backend* backend = plat::CurrentBackend();
    if (!backend)
        return FALSE;
    WindowModel& model = WindowModel::Instance();
    // Right and bottom are exclusive, so the largest reachable x is right - 1. For example, with
    // clip {0,0,640,480}, SetCursorPos(700,-5) warps to (639,0).
    if (model.cursorClipped) {
        x = std::min(std::max(x, static_cast<int>(model.cursorClip.left)),
                     static_cast<int>(model.cursorClip.right) - 1);
        y = std::min(std::max(y, static_cast<int>(model.cursorClip.top)),
                     static_cast<int>(model.cursorClip.bottom) - 1);
    }
    backend->WarpCursor(POINT{x, y});
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    WindowModel& model = WindowModel::Instance();
    // A null or empty rectangle removes the clip. The backend then receives null; otherwise it
    // receives a pointer to the model's stored copy.
    model.cursorClipped = rect != nullptr && !IsRectEmpty(rect);
    model.cursorClip = model.cursorClipped ? *rect : RECT{};
    if (plat::Backend* backend = plat::CurrentBackend())
        backend->ClipCursor(model.cursorClipped ? &model.cursorClip : nullptr);
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect)
        return FALSE;
    WindowModel& model = WindowModel::Instance();
    // Without a clip, the whole screen from the system metrics is reported.
    if (model.cursorClipped) {
        *rect = model.cursorClip;
    } else {
        *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    return TRUE;
}
