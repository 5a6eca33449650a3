// Window pixels: the client-area surfaces, update rectangles and paint, device contexts on
// windows, presentation of composed frames to the backend, and the system colours.
#include "gdi/gdi_model.h"
#include "window/window_model.h"

#include "backend/backend.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Surfaces larger than this are cut: pixels beyond cannot be drawn.
const int kSurfaceSideLimit = 4096;

// Moves the window's zero-based client rectangle by the gap between its screen client origin and
// the top-level window's. For example, a child client at screen (110,80) under a top-level client
// at (100,50) turns {0,0,40,20} into {10,30,50,50}.
RECT ClientRectInTopLevel(const Window& window, const Window& topLevel)
{
    POINT origin = ClientOriginOnScreen(window);
    POINT topOrigin = ClientOriginOnScreen(topLevel);
    RECT client = ClientRectOf(window);
    OffsetRect(&client, origin.x - topOrigin.x, origin.y - topOrigin.y);
    return client;
}

// Draws window's surface and its visible children, bottom first, into frame within clip.
void Compose(const Window& window, const Window& topLevel, RECT clip, std::vector<uint32_t>& frame, int frameWidth)
{
    // Only pixels inside both the clip and the window's surface are copied. The surface is capped
    // at kSurfaceSideLimit per side, so area can be larger than the stored pixels.
    WindowModel& model = WindowModel::Instance();
    RECT area = ClientRectInTopLevel(window, topLevel);
    RECT visible;
    if (!IntersectRects(visible, area, clip))
        return;
    for (int y = visible.top; y < visible.bottom; ++y) {
        int sy = y - area.top;
        // Rows below the stored surface are left as they are in frame.
        if (sy >= window.surfaceHeight)
            break;
        // For example, area.left 10, a visible span of 10..200 and a surface 100 wide copy only
        // columns 10..110.
        int from = visible.left, to = std::min<int>(visible.right, area.left + window.surfaceWidth);
        if (from < to)
            std::memcpy(&frame[static_cast<size_t>(y) * frameWidth + from],
                        &window.pixels[static_cast<size_t>(sy) * window.surfaceWidth + (from - area.left)],
                        4 * static_cast<size_t>(to - from));
    }
    // Children are drawn after the parent, walking zOrder backwards so entries nearer the front
    // land on top. Each child is clipped to its parent's visible rectangle, so it never draws
    // outside the parent's client area.
    for (auto it = model.zOrder.rbegin(); it != model.zOrder.rend(); ++it) {
        const Window* child = model.Find(*it);
        if (child && child->parent == window.handle && (child->style & WS_VISIBLE))
            Compose(*child, topLevel, visible, frame, frameWidth);
    }
}

// Recurses through visible descendants only. A dirty hidden child does not trigger a present.
bool TreeDirty(const Window& window)
{
    if (window.surfaceDirty)
        return true;
    WindowModel& model = WindowModel::Instance();
    for (HWND handle : model.zOrder) {
        const Window* child = model.Find(handle);
        if (child && child->parent == window.handle && (child->style & WS_VISIBLE) && TreeDirty(*child))
            return true;
    }
    return false;
}

// Clears all descendants, hidden ones included, after a present.
void ClearDirty(Window& window)
{
    window.surfaceDirty = false;
    WindowModel& model = WindowModel::Instance();
    for (HWND handle : model.zOrder) {
        Window* child = model.Find(handle);
        if (child && child->parent == window.handle)
            ClearDirty(*child);
    }
}

// Looks at direct children only. When there are none, PresentWindow can hand the surface over
// without composing a copy.
bool HasVisibleChildren(const Window& window)
{
    WindowModel& model = WindowModel::Instance();
    for (HWND handle : model.zOrder) {
        const Window* child = model.Find(handle);
        if (child && child->parent == window.handle && (child->style & WS_VISIBLE))
            return true;
    }
    return false;
}

// A null handle gives a screen context. The stock brush, pen, font and palette are the defaults.
// The context lives in GdiModel until ReleaseDC erases it.
HDC NewWindowDC(HWND handle)
{
    DeviceContext context;
    context.kind = handle ? DeviceContext::Window : DeviceContext::Screen;
    context.window = handle;
    context.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    context.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    context.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    context.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    return GdiModel::Instance().AddDC(context);
}

}  // namespace

// The new size is the client size capped at 4096 per side. The overlapping top-left block is kept,
// new area is zeroed, and the window is marked dirty. For example, going from 100x50 to 80x60
// keeps 80x50, and rows 50–59 are zero.
void ResizeSurface(Window& window)
{
    RECT client = ClientRectOf(window);
    int width = std::min<int>(client.right, kSurfaceSideLimit);
    int height = std::min<int>(client.bottom, kSurfaceSideLimit);
    if (width == window.surfaceWidth && height == window.surfaceHeight)
        return;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    int keepWidth = std::min(width, window.surfaceWidth), keepHeight = std::min(height, window.surfaceHeight);
    for (int y = 0; y < keepHeight; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    &window.pixels[static_cast<size_t>(y) * window.surfaceWidth], 4 * static_cast<size_t>(keepWidth));
    window.pixels.swap(pixels);
    window.surfaceWidth = width;
    window.surfaceHeight = height;
    window.surfaceDirty = true;
}

void PresentWindow(HWND topLevel)
{
    Window* window = WindowModel::Instance().Find(topLevel);
    Backend* backend = RunningBackend();
    // Presents only visible native top-level windows, and only while a backend is running.
    if (!window || window->parent || !window->native || !backend || !(window->style & WS_VISIBLE))
        return;
    if (!HasVisibleChildren(*window)) {
        backend->Present(*window, window->pixels.data(), window->surfaceWidth, window->surfaceHeight);
    } else {
        // Children are drawn into a copy, so the window's own pixels stay free of child content.
        std::vector<uint32_t> frame = window->pixels;
        RECT all{0, 0, window->surfaceWidth, window->surfaceHeight};
        Compose(*window, *window, all, frame, window->surfaceWidth);
        backend->Present(*window, frame.data(), window->surfaceWidth, window->surfaceHeight);
    }
    // Dirty flags are cleared after every present, whether or not the tree was dirty.
    ClearDirty(*window);
}

void PresentDirtyWindows()
{
    WindowModel& model = WindowModel::Instance();
    // Handles are gathered before any backend call, so presenting works from a fixed list rather
    // than while walking the live map.
    std::vector<HWND> due;
    for (auto& entry : model.windows) {
        Window& window = entry.second;
        if (!window.parent && window.native && (window.style & WS_VISIBLE) && TreeDirty(window))
            due.push_back(entry.first);
    }
    for (HWND handle : due)
        PresentWindow(handle);
}

}  // namespace plat

using plat::Window;
using plat::WindowModel;

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    WindowModel& model = WindowModel::Instance();
    // A null handle invalidates every window's whole client area.
    if (!handle) {
        for (auto& entry : model.windows)
            InvalidateRect(entry.first, nullptr, erase);
        return TRUE;
    }
    Window* window = model.Find(handle);
    if (!window)
        return FALSE;
    RECT client = plat::ClientRectOf(*window);
    RECT area = client;
    // The area is clipped to the client. A rectangle wholly outside it, or an empty one, changes
    // nothing and still returns TRUE.
    if (rect && !plat::IntersectRects(area, *rect, client))
        return TRUE;
    if (IsRectEmpty(&area))
        return TRUE;
    // Pending areas grow as a union. Erase stays requested until BeginPaint or ValidateRect clears
    // it.
    if (window->updatePending)
        window->updateRect = plat::UniteRects(window->updateRect, area);
    else
        window->updateRect = area;
    window->updatePending = true;
    window->eraseNeeded = window->eraseNeeded || erase;
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return handle ? FALSE : TRUE;
    // Only a null rectangle, or one covering the whole update rectangle, clears the pending
    // update. A partial rectangle leaves it untouched.
    if (!rect || (rect->left <= window->updateRect.left && rect->top <= window->updateRect.top &&
                  rect->right >= window->updateRect.right && rect->bottom >= window->updateRect.bottom)) {
        window->updatePending = false;
        window->eraseNeeded = false;
        window->updateRect = RECT{};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return FALSE;
    if (rect) {
        if (window->updatePending)
            *rect = window->updateRect;
        else
            *rect = RECT{};
    }
    return window->updatePending ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window)
        return FALSE;
    // WM_PAINT is sent synchronously, and only when an update is pending and the window is on
    // screen.
    if (window->updatePending && plat::IsVisibleOnScreen(handle))
        SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = WindowModel::Instance().Find(handle);
    if (!window || !paint)
        return nullptr;
    std::memset(paint, 0, sizeof *paint);
    HDC dc = plat::NewWindowDC(handle);
    paint->hdc = dc;
    if (window->updatePending)
        paint->rcPaint = window->updateRect;
    bool erase = window->eraseNeeded;
    // The update state is cleared before any handler runs, so invalidations made while painting
    // stay pending for the next paint.
    window->updatePending = false;
    window->eraseNeeded = false;
    window->updateRect = RECT{};
    HideCaret(handle);
    if (erase)
        paint->fErase = SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint)
{
    if (!paint)
        return FALSE;
    // Releasing the window DC presents dirty windows. ShowCaret then balances the HideCaret in
    // BeginPaint.
    ReleaseDC(handle, paint->hdc);
    ShowCaret(handle);
    return TRUE;
}

HDC GetDC(HWND handle)
{
    // The desktop window is treated as the screen, which gives a context of kind Screen.
    if (handle == GetDesktopWindow())
        handle = nullptr;
    if (handle && !IsWindow(handle))
        return nullptr;
    return plat::NewWindowDC(handle);
}

int ReleaseDC(HWND, HDC dc)
{
    plat::GdiModel& gdi = plat::GdiModel::Instance();
    plat::DeviceContext* context = gdi.FindDC(dc);
    // Unknown contexts and memory contexts are refused and return 0. The window argument is
    // ignored.
    if (!context || context->kind == plat::DeviceContext::Memory)
        return 0;
    HWND window = context->window;
    gdi.contexts.erase(dc);
    // Releasing a window DC is the moment drawing reaches the screen, through PresentDirtyWindows.
    if (window)
        plat::PresentDirtyWindows();
    return 1;
}

DWORD GetSysColor(int index)
{
    static const COLORREF kColors[] = {RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
                                       RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
                                       RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
                                       RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
                                       RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
                                       RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
                                       RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 0, 128),     RGB(166, 202, 240),
                                       RGB(192, 192, 192), RGB(49, 106, 197),  RGB(212, 208, 200)};
    // Indices outside the table return 0.
    if (index < 0 || index >= static_cast<int>(sizeof kColors / sizeof kColors[0]))
        return 0;
    return kColors[index];
}
