// The program of the end-to-end test on a real X server: a plain application whose window is
// shown through the SDL2 backend and painted in three colours. It reports on stdout when it is
// active and each time it has painted (with the client area on the screen), and when its
// message loop has ended.
#include "win/App.h"

#include <cstdio>

namespace {

class PaintedApp : public CApp {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
            Report("active");
        if (message == WM_PAINT) {
            Paint();
            return 0;
        }
        return CApp::WindowProc(message, wParam, lParam);
    }

private:
    static void Report(const char* text)
    {
        std::printf("%s\n", text);
        std::fflush(stdout);
    }

    void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF color)
    {
        RECT area{left, top, right, bottom};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }

    // Left half red, right half blue, a green square near the top-left corner.
    void Paint()
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        tRect client;
        GetClientRect(&client);
        Fill(dc, 0, 0, client.right / 2, client.bottom, RGB(255, 0, 0));
        Fill(dc, client.right / 2, 0, client.right, client.bottom, RGB(0, 0, 255));
        Fill(dc, 20, 20, 60, 50, RGB(0, 255, 0));
        EndPaint(handle, &paint);
        POINT origin{0, 0};
        ::ClientToScreen(handle, &origin);
        std::printf("painted %d %d %d %d\n", static_cast<int>(origin.x), static_cast<int>(origin.y),
                    static_cast<int>(client.right), static_cast<int>(client.bottom));
        std::fflush(stdout);
    }
};

}  // namespace

int main()
{
    PaintedApp app;
    if (!app.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 320, 240, "QV Xvfb Window", 0)) {
        std::printf("no window\n");
        return 2;
    }
    int exitCode = app.Run();
    std::printf("loop ended %d\n", exitCode);
    std::fflush(stdout);
    return exitCode;
}
