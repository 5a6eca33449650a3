// The main window's messages: the window procedure of "KFrameWndClass", which keeps the
// renderer in step with the window, tracks activation, paints when the loop does not, turns
// closing into an orderly shutdown, takes settings from other programs ("[set]"), toggles
// full screen on Alt+Enter and feeds the console.
#include "app/KFrameApp.h"

#include "plat/gdi.h"
#include "plat/message.h"

using QV::Gamebase::tKFrameEvent;

namespace {

// The application of the first window of the class, from its creation parameter; never cleared.
CKFrameApp* theApp = nullptr;

}  // namespace

// Routes every message of the class to the one application in theApp. Messages that arrive before
// WM_NCCREATE hands over the creation parameter go to DefWindowProcA. Once subclass handlers are
// registered, the manager receives each message instead of WindowProc.
LRESULT CALLBACK CKFrameApp::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        theApp = static_cast<CKFrameApp*>(create->lpCreateParams);
        if (theApp)
            theApp->window = hwnd;
    }
    if (!theApp)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (theApp->subclassManager.IsEmpty())
        return theApp->WindowProc(message, wParam, lParam);
    return theApp->subclassManager.CallHandlers(hwnd, message, wParam, lParam);
}

// Gives WindowProc the handler signature the subclass manager calls. The hwnd argument is ignored
// because the window handle is already stored.
LRESULT CKFrameApp::MainAppHandler(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

LRESULT CKFrameApp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        RECT outer = {0, 0, 0, 0};
        GetWindowRect(window, &outer);
        // Centres the outer window on the primary screen. For example, an 800-pixel-wide window on
        // a 1920-pixel screen gets x = (1920 - 800) / 2 = 560.
        int x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    case WM_DESTROY:
        // Runs the application's exit and stops listening before the quit message ends the loop.
        ExitInstance();
        EventProducer<tKFrameEvent>::RemoveListener(this);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
        if (renderer) {
            // Reset invalidates fonts made by CreateDefaultFont, so the console font is dropped
            // here to be made again later.
            renderer->Reset();
            consoleFont = nullptr;
            SendFrameSize();
            EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::WindowResized));
        }
        break;
    case WM_ACTIVATE:
        // Releases the cursor clip while the window is inactive and restores it at the client
        // origin on return, because the window may have moved in the meantime.
        active = LOWORD(wParam) != WA_INACTIVE;
        if (!IsRectEmpty(&cursorClip)) {
            if (active)
                ClipAtClientOrigin();
            else
                ClipCursor(nullptr);
        }
        break;
    case WM_PAINT:
        if (renderer) {
            // A scene that cannot begin skips drawing, but the window is still validated so
            // WM_PAINT does not repeat.
            if (renderer->BeginScene())
                DrawFrame();
            ValidateRect(window, nullptr);
        } else if (consoleOpen) {
            DrawConsole();
            ValidateRect(window, nullptr);
        } else {
            // Without a renderer or an open console, the client area is filled with black through
            // GDI.
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            RECT client = {0, 0, 0, 0};
            GetClientRect(window, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Destroyed by the main loop's shutdown once the current frame is done.
        ShutDown(0);
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 claims the background as erased, so GDI never paints over the renderer's
        // frame.
        if (renderer)
            return 1;
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            // In the client area the cursor is hidden when it is not shown or when customCursor is
            // set. Returning 1 keeps DefWindowProcA from setting the class cursor.
            SetCursor(!cursorShown || customCursor ? nullptr : systemCursor);
            return 1;
        }
        break;
    // Returning 1 tells the sending program that the data was taken.
    case WM_COPYDATA: ReceiveSetting(reinterpret_cast<const COPYDATASTRUCT*>(lParam)); return 1;
    case WM_GETICON: return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F11)
            ToggleConsole();
        // Without a renderer nothing repaints each frame, so the key's effect is shown by asking
        // for a paint.
        if (!renderer)
            InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_CHAR:
        if (consoleOpen) {
            // Enter (13) sends the typed line and clears it, Backspace (8) removes the last
            // character, and any code from 32 upward is appended as its low byte.
            if (wParam == 13) {
                std::string line = consoleInput;
                EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::ConsoleLine, line));
                consoleInput.clear();
            } else if (wParam == 8) {
                if (!consoleInput.empty())
                    consoleInput.pop_back();
            } else if (wParam >= 32) {
                consoleInput += static_cast<char>(wParam & 0xFF);
            }
            if (!renderer)
                InvalidateRect(window, nullptr, FALSE);
        }
        break;
    case WM_SYSCHAR:
        // Alt+Enter arrives as a system character 13. The clip is moved again because the client
        // origin changes with the switch.
        if (wParam == 13 && renderer) {
            renderer->ToggleFullscreen();
            if (!IsRectEmpty(&cursorClip))
                ClipAtClientOrigin();
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CKFrameApp::ReceiveSetting(const COPYDATASTRUCT* data)
{
    if (!data || !data->lpData || data->cbData == 0)
        return;
    // The last byte is the sender's terminating zero.
    std::string text(static_cast<const char*>(data->lpData), data->cbData - 1);
    if (text.compare(0, 5, "[set]") != 0)
        return;
    size_t equals = text.find('=', 5);
    if (equals == std::string::npos)
        return;
    SetVar(text.substr(5, equals - 5), text.substr(equals + 1));
    InvalidateRect(window, nullptr, FALSE);
}

void CKFrameApp::SetClipRect(const RECT& rectangle)
{
    // The rectangle arrives in client coordinates and is stored in screen coordinates. For
    // example, {0,0,640,480} with the client origin at (100,50) becomes {100,50,740,530}. An empty
    // rectangle turns clipping off.
    cursorClip = rectangle;
    if (IsRectEmpty(&cursorClip)) {
        ClipCursor(nullptr);
        return;
    }
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&cursorClip, origin.x, origin.y);
    ClipCursor(&cursorClip);
}

void CKFrameApp::ClipAtClientOrigin()
{
    // Keeps only the stored width and height and places them at the client's current origin.
    RECT size = {0, 0, cursorClip.right - cursorClip.left, cursorClip.bottom - cursorClip.top};
    SetClipRect(size);
}
