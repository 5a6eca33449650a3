// The main window's messages: the window procedure of "KFrameWndClass", which keeps the
// renderer in step with the window, tracks activation, paints when the loop does not and
// turns closing into an orderly shutdown.
#include "app/KFrameApp.h"

#include "plat/gdi.h"
#include "plat/message.h"

using QV::Gamebase::tKFrameEvent;

namespace {

// The application of the first window of the class, from its creation parameter; never cleared.
CKFrameApp* theApp = nullptr;

}  // namespace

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
        int x = (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2;
        int y = (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2;
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    case WM_DESTROY:
        ExitInstance();
        EventProducer<tKFrameEvent>::RemoveListener(this);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
        if (renderer) {
            renderer->Reset();
            consoleFont = nullptr;
            QV::tRenderFrameEvent frame;
            frame.type = QV::tRenderFrameEvent::FrameSize;
            frame.size = tPoint(renderer->GetWidth(), renderer->GetHeight());
            QV::IRenderFrame::SendEvent(frame);
            EventProducer<tKFrameEvent>::SendEvent(tKFrameEvent(tKFrameEvent::WindowResized));
        }
        break;
    case WM_ACTIVATE:
        active = LOWORD(wParam) != WA_INACTIVE;
        if (!IsRectEmpty(&cursorClip) && !active)
            ClipCursor(nullptr);
        break;
    case WM_PAINT:
        if (renderer) {
            if (renderer->BeginScene())
                DrawFrame();
            ValidateRect(window, nullptr);
        } else {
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
        if (renderer)
            return 1;
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            SetCursor(!cursorShown || customCursor ? nullptr : systemCursor);
            return 1;
        }
        break;
    case WM_GETICON:
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
