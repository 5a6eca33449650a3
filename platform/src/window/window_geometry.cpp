// Window geometry: the virtual frame around client areas, window and client rectangles,
// moving and sizing, z-order, hit tests, system metrics and rectangle helpers.
#include "window/window_model.h"

#include "backend/backend.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace plat {

// Frame thicknesses of the model. The display backend shows the client area only; the frame
// exists so that outer and client rectangles relate as programs expect.
const int kThickFrame = 4;
const int kDialogFrame = 3;
const int kThinBorder = 1;
const int kCaptionHeight = 20;
const int kMenuHeight = 20;
const int kScrollBarSize = 16;

// Only one frame kind counts, checked in the order thick, dialog, thin border, and a client edge
// adds 2 on top of it; the caption and menu then add to the top, and the scroll bars to the right
// and bottom. Example: WS_THICKFRAME | WS_CAPTION with a menu gives {4, 44, 4, 4}.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu)
{
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = kThickFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = kDialogFrame;
    else if (style & WS_BORDER)
        edge = kThinBorder;
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    RECT insets{edge, edge, edge, edge};
    // Both caption bits must be set, since WS_CAPTION includes WS_DLGFRAME; a style with
    // WS_DLGFRAME alone gets a dialog frame but no caption height.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += kCaptionHeight;
    if (hasMenu)
        insets.top += kMenuHeight;
    if (style & WS_VSCROLL)
        insets.right += kScrollBarSize;
    if (style & WS_HSCROLL)
        insets.bottom += kScrollBarSize;
    return insets;
}

RECT ClientRectOf(const Window& window)
{
    // A menu adds height only for windows without a parent; the size is the outer size minus the
    // insets, clamped at zero. Example: 6 pixels wide with a thick frame gives 6 - 8 = -2, so 0.
    RECT insets = NonClientInsets(window.style, window.exStyle, window.menu && !window.parent);
    int width = (window.rect.right - window.rect.left) - insets.left - insets.right;
    int height = (window.rect.bottom - window.rect.top) - insets.top - insets.bottom;
    return RECT{0, 0, std::max(0, width), std::max(0, height)};
}

// Screen position of the window's outer top-left corner.
static POINT OuterOriginOnScreen(const Window& window)
{
    POINT origin{window.rect.left, window.rect.top};
    // A child's rectangle is in its parent's client coordinates, so the parent's client origin is
    // added, recursing up through ClientOriginOnScreen; if the parent handle is not found, the
    // rectangle is taken as screen coordinates.
    if (window.parent) {
        Window* parent = WindowModel::Instance().Find(window.parent);
        if (parent) {
            POINT parentOrigin = ClientOriginOnScreen(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

POINT ClientOriginOnScreen(const Window& window)
{
    POINT origin = OuterOriginOnScreen(window);
    RECT insets = NonClientInsets(window.style, window.exStyle, window.menu && !window.parent);
    origin.x += insets.left;
    origin.y += insets.top;
    return origin;
}

// Moves the window within its siblings' order.
static void PlaceInZOrder(HWND handle, HWND insertAfter)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return;
    // HWND_TOPMOST acts like HWND_TOP because the model keeps no separate topmost layer, and
    // HWND_NOTOPMOST leaves the order unchanged.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST) {
        model.Raise(handle);
        return;
    }
    if (insertAfter == HWND_NOTOPMOST)
        return;
    // The handle is removed first so that it moves rather than appearing twice; an insertAfter
    // that is not a known window sends it to the bottom.
    model.zOrder.remove(handle);
    if (insertAfter == HWND_BOTTOM || !model.Find(insertAfter)) {
        model.zOrder.push_back(handle);
        return;
    }
    auto it = std::find(model.zOrder.begin(), model.zOrder.end(), insertAfter);
    // The window is inserted directly below insertAfter.
    model.zOrder.insert(++it, handle);
}

// Applies a new outer rectangle; the backend is told unless the change came from it.
bool ApplyWindowRect(HWND handle, const RECT& rect, bool fromBackend, bool redraw)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return false;
    // Resizing is judged by the client size from the same style before and after, so a change that
    // leaves both sizes clamped at zero sends no WM_SIZE.
    RECT before = ClientRectOf(*window);
    RECT oldRect = window->rect;
    window->rect = rect;
    RECT after = ClientRectOf(*window);
    // The pixel buffer is resized before any message so that WM_MOVE and WM_SIZE handlers already
    // see a buffer matching the new client size.
    ResizeSurface(*window);
    bool moved = oldRect.left != rect.left || oldRect.top != rect.top;
    bool resized = before.right != after.right || before.bottom != after.bottom;
    // Only top-level windows with backend data have a backend window to move, and a change
    // reported by the backend is not sent back to it.
    if (!window->parent && window->native && !fromBackend && (moved || resized))
        CurrentBackend()->MoveWindow(*window);
    if (resized && redraw)
        InvalidateRect(handle, nullptr, TRUE);
    if (moved) {
        POINT client{rect.left, rect.top};
        RECT insets = NonClientInsets(window->style, window->exStyle, window->menu && !window->parent);
        client.x += insets.left;
        client.y += insets.top;
        // WM_MOVE carries the client origin in the same coordinates as rect. Example: a top-level
        // window at (100, 50) with a thick frame and a caption reports (104, 74).
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(client.x, client.y));
        // The WM_MOVE handler may have destroyed the window, so it is looked up again; the new
        // rectangle was still applied, hence true.
        window = model.Find(handle);
        if (!window)
            return true;
    }
    if (resized) {
        // Maximized takes precedence over minimized when both flags are set.
        WPARAM kind = window->maximized ? SIZE_MAXIMIZED : window->minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessageA(handle, WM_SIZE, kind, MAKELPARAM(after.right, after.bottom));
    }
    // Children have no backend window of their own, so a moved child reaches the screen only when
    // the dirty top-level windows are presented.
    if (moved && window && window->parent)
        PresentDirtyWindows();
    return true;
}

}  // namespace plat

using plat::Window;
using plat::WindowModel;

BOOL GetWindowRect(HWND handle, RECT* rect)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !rect)
        return FALSE;
    // The result is in screen coordinates even for a child; its size comes from the stored outer
    // rectangle.
    POINT origin = plat::OuterOriginOnScreen(*window);
    *rect = RECT{origin.x, origin.y, origin.x + (window->rect.right - window->rect.left),
                 origin.y + (window->rect.bottom - window->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !rect)
        return FALSE;
    *rect = plat::ClientRectOf(*window);
    return TRUE;
}

BOOL ClientToScreen(HWND handle, POINT* point)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !point)
        return FALSE;
    // ScreenToClient subtracts the same origin, so the two calls undo each other.
    POINT origin = plat::ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, POINT* point)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !point)
        return FALSE;
    POINT origin = plat::ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    if (!IsWindow(handle))
        return FALSE;
    // Negative sizes become zero, leaving an empty rectangle at (x, y).
    RECT rect{x, y, x + std::max(0, width), y + std::max(0, height)};
    return plat::ApplyWindowRect(handle, rect, false, repaint != FALSE) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowModel& model = WindowModel::Instance();
    Window* window = model.Find(handle);
    if (!window)
        return FALSE;
    // The z-order changes before the move, so it still takes effect if the later messages destroy
    // the window.
    if (!(flags & SWP_NOZORDER))
        plat::PlaceInZOrder(handle, insertAfter);
    RECT rect = window->rect;
    if (!(flags & SWP_NOMOVE)) {
        // A move keeps the size: right and bottom shift by the same amount. Example: {10, 10, 110,
        // 60} moved to x = 30 becomes {30, 10, 130, 60}.
        rect.right += x - rect.left;
        rect.bottom += y - rect.top;
        rect.left = x;
        rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        rect.right = rect.left + std::max(0, width);
        rect.bottom = rect.top + std::max(0, height);
    }
    // ApplyWindowRect compares client sizes computed with the current style, so a style change
    // alone would not register as a resize; the surface is resized here instead.
    if (flags & SWP_FRAMECHANGED)
        plat::ResizeSurface(*window);
    plat::ApplyWindowRect(handle, rect, false, !(flags & SWP_NOREDRAW));
    // Messages sent while applying the rectangle may have destroyed the window.
    window = model.Find(handle);
    if (!window)
        return TRUE;
    // A new style shows only now: the backend's border, and full screen, follow it.
    if ((flags & SWP_FRAMECHANGED) && !window->parent && window->native)
        plat::CurrentBackend()->MoveWindow(*window);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(handle, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(handle, SW_HIDE);
    window = model.Find(handle);
    // Only a visible top-level window is activated, and SWP_NOACTIVATE suppresses it.
    if (window && !(flags & SWP_NOACTIVATE) && !window->parent && (window->style & WS_VISIBLE))
        SetActiveWindow(handle);
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle)
{
    if (!rect)
        return FALSE;
    // Scroll bars are dropped from the style, so the rectangle grows only by the frame, caption
    // and menu. Example: {0, 0, 640, 480} with WS_THICKFRAME | WS_CAPTION and no menu becomes {-4,
    // -24, 644, 484}.
    RECT insets = plat::NonClientInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, hasMenu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

namespace {

// One recorded SetWindowPos call, replayed by EndDeferWindowPos.
struct DeferredPosition {
    HWND window;
    HWND insertAfter;
    int x, y, width, height;
    UINT flags;
};

std::set<void*>& DeferredLists()
{
    // The set of live HDWP handles is allocated and never destroyed, so it stays usable during
    // static destruction.
    static std::set<void*>* lists = new std::set<void*>;
    return *lists;
}

}  // namespace

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0)
        return nullptr;
    auto* list = new std::vector<DeferredPosition>;
    // A negative count fails, and the reservation is capped at 1024 entries so a large count does
    // not allocate a large block up front.
    list->reserve(static_cast<size_t>(std::min(count, 1024)));
    DeferredLists().insert(list);
    return reinterpret_cast<HDWP>(list);
}

HDWP DeferWindowPos(HDWP positions, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Only handles still in the set are accepted, so a handle that has already been ended or
    // discarded yields null.
    if (!DeferredLists().count(positions))
        return nullptr;
    // An invalid window discards the whole list; the handle becomes invalid and later calls with
    // it fail.
    if (!IsWindow(window)) {
        DeferredLists().erase(positions);
        delete reinterpret_cast<std::vector<DeferredPosition>*>(positions);
        return nullptr;
    }
    reinterpret_cast<std::vector<DeferredPosition>*>(positions)->push_back(
        {window, insertAfter, x, y, width, height, flags});
    return positions;
}

BOOL EndDeferWindowPos(HDWP positions)
{
    if (!DeferredLists().count(positions))
        return FALSE;
    DeferredLists().erase(positions);
    // The handle is removed and the list freed when this function returns; entries are applied in
    // the order recorded, each as a separate SetWindowPos with its own messages.
    std::unique_ptr<std::vector<DeferredPosition>> list(reinterpret_cast<std::vector<DeferredPosition>*>(positions));
    for (const DeferredPosition& entry : *list)
        SetWindowPos(entry.window, entry.insertAfter, entry.x, entry.y, entry.width, entry.height, entry.flags);
    return TRUE;
}

static bool ScreenRectContains(HWND handle, POINT point)
{
    RECT rect;
    return GetWindowRect(handle, &rect) && plat::PointInRect(rect, point);
}

HWND plat::WindowAtPoint(POINT point)
{
    WindowModel& model = WindowModel::Instance();
    HWND found = nullptr;
    // zOrder is topmost first, so the first visible top-level window containing the point is the
    // one on top.
    for (HWND handle : model.zOrder) {
        Window* window = model.Find(handle);
        if (window && !window->parent && (window->style & WS_VISIBLE) && ScreenRectContains(handle, point)) {
            found = handle;
            break;
        }
    }
    // Down to the deepest visible child under the point.
    while (found) {
        HWND deeper = nullptr;
        for (HWND handle : model.zOrder) {
            Window* window = model.Find(handle);
            if (window && window->parent == found && (window->style & WS_VISIBLE) &&
                ScreenRectContains(handle, point)) {
                deeper = handle;
                break;
            }
        }
        if (!deeper)
            break;
        found = deeper;
    }
    return found;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        int width = 0, height = 0;
        // The screen size is zero when no backend could start.
        if (plat::Backend* backend = plat::CurrentBackend())
            backend->ScreenSize(&width, &height);
        return index == SM_CXSCREEN ? width : height;
    }
    // Frame metrics come from the same constants NonClientInsets uses, so sizes computed from them
    // agree with the model's rectangles; any unlisted index returns 0.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return plat::kScrollBarSize;
    case SM_CYCAPTION: return plat::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return plat::kThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return plat::kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return plat::kThickFrame;
    case SM_CYMENU: return plat::kMenuHeight;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    default: return 0;
    }
}

BOOL BringWindowToTop(HWND handle)
{
    // SWP_NOACTIVATE is not passed, so a visible top-level window is also activated.
    return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect)
{
    // A null pointer counts as empty, and so does zero width or height.
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL OffsetRect(RECT* rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

namespace plat {

bool PointInRect(const RECT& rect, POINT point)
{
    // The left and top edges are inside and the right and bottom edges outside, so {0, 0, 10, 10}
    // contains (9, 9) but not (10, 0).
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

bool IntersectRects(RECT& result, const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // No overlap gives {0, 0, 0, 0}. Example: {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10,
    // 10} and true.
    result = IsRectEmpty(&r) ? RECT{} : r;
    return !IsRectEmpty(&r);
}

RECT UniteRects(const RECT& a, const RECT& b)
{
    // An empty rectangle is ignored whatever its coordinates, and two empty inputs give {0, 0, 0,
    // 0}.
    if (IsRectEmpty(&a))
        return IsRectEmpty(&b) ? RECT{} : b;
    if (IsRectEmpty(&b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace plat
