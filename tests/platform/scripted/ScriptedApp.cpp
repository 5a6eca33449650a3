// A small program with the main loop's shape, for the headless-run tests: it pumps every
// waiting message, then runs a frame, and prints what each frame saw: the input messages its
// window received, its client size when that changes, and the clocks. WM_CLOSE destroys the
// window and ends the loop; it gives up after 1000 frames. SCRIPTED_APP_RAISE="<frame>
// <signal> <count>" makes it send itself the signal that many times at the end of that frame.
#include "plat/message.h"
#include "plat/time.h"
#include "plat/window.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

int frame = 0;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        int code = static_cast<int>((lParam >> 16) & 0xFF) | (((lParam >> 24) & 1) ? 0x80 : 0);
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        std::printf("%d %s %d\n", frame, down ? "keydown" : "keyup", code);
        return 0;
    }
    case WM_CHAR: std::printf("%d char %d\n", frame, static_cast<int>(wParam)); return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        const char* name = message == WM_MOUSEMOVE     ? "move"
                           : message == WM_LBUTTONDOWN ? "ldown"
                           : message == WM_LBUTTONUP   ? "lup"
                           : message == WM_RBUTTONDOWN ? "rdown"
                                                       : "rup";
        std::printf("%d %s %d %d %d\n", frame, name, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                    static_cast<int>(wParam & (MK_LBUTTON | MK_RBUTTON)));
        return 0;
    }
    case WM_MOUSEWHEEL: std::printf("%d wheel %d\n", frame, GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_SIZE:
        std::printf("%d size %d %d\n", frame, static_cast<int>(LOWORD(lParam)), static_cast<int>(HIWORD(lParam)));
        return 0;
    case WM_CLOSE:
        std::printf("%d close\n", frame);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

double CounterSeconds()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = "ScriptedApp";
    if (!RegisterClassA(&windowClass))
        return 10;
    HWND window = CreateWindowExA(0, "ScriptedApp", "scripted", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                                  nullptr, nullptr);
    if (!window)
        return 11;

    int raiseFrame = -1, raiseSignal = 0, raiseCount = 0;
    if (const char* raise = std::getenv("SCRIPTED_APP_RAISE"))
        std::sscanf(raise, "%d %d %d", &raiseFrame, &raiseSignal, &raiseCount);
    const double counterStart = CounterSeconds();
    const DWORD tickStart = GetTickCount();
    const DWORD timeStart = timeGetTime();
    for (; frame < 1000; ++frame) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
                std::printf("%d quit\n", frame);
                return 0;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        std::printf("%d clock %.0f %u %u\n", frame, (CounterSeconds() - counterStart) * 1000.0,
                    static_cast<unsigned>(GetTickCount() - tickStart),
                    static_cast<unsigned>(timeGetTime() - timeStart));
        if (frame == raiseFrame) {
            std::fflush(stdout);
            for (int i = 0; i < raiseCount; ++i)
                std::raise(raiseSignal);
        }
    }
    return 12;
}
