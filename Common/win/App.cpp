// The application window base.
#include "win/App.h"

bool CApp::Create(DWORD style, int width, int height, const char* title, WORD menuId)
{
    if (handle)
        return false;
    // The module handle is kept for LoadIcon, which gets a null module until Create has run.
    instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = menuId ? MAKEINTRESOURCEA(menuId) : nullptr;
    windowClass.lpszClassName = "AppClass";
    // Registration fails when "AppClass" is already registered in this process, and Create then
    // returns false.
    if (!RegisterClassA(&windowClass))
        return false;
    // Centred: an 800-pixel width on a 1920-pixel screen gives left = (1920 - 800) / 2 = 560.
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    tRect rect(left, top, width, height);
    return CWnd::Create("AppClass", title, style, &rect, nullptr, nullptr, nullptr);
}

bool CApp::InitInstance()
{
    return true;
}

void CApp::ExitInstance()
{
}

int CApp::Run()
{
    // A false InitInstance skips both the loop and ExitInstance.
    if (!InitInstance())
        return exitCode;
    // Without a window there is no loop, and ExitInstance follows at once.
    if (handle) {
        // A failing message wait ends the loop too: it would fail again at once.
        while (PumpMessage() > 0) {
        }
    }
    ExitInstance();
    // The quit message carries 0; the code returned is the one Quit stored.
    return exitCode;
}

void CApp::Quit(int code)
{
    exitCode = code;
    Destroy();
}

HICON CApp::LoadIcon(WORD id)
{
    return LoadIconA(instance, MAKEINTRESOURCEA(id));
}

LRESULT CApp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_CLOSE: Destroy(); return 0;
    default: return CResizeWndImpl<CWnd>::WindowProc(message, wParam, lParam);
    }
}
