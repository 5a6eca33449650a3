// Present benchmark: the renderer's Present of its 640x480 R5G6B5 frame into windows whose
// client areas are 640x480, 1280x960 and 1920x1080 (stretched with the aspect kept, black bars
// beside it), against a plain copy of the client area's pixels, the least any presenting does.
// The windows are real ones of the SDL2 backend, on SDL's dummy video driver unless
// SDL_VIDEODRIVER names another (x11 on a display), and not paced. After each run every pixel
// of the window is checked against the frame as Present promises to place it.
#include "RatioReporter.h"
#include "SoftwareRenderer.h"

#include "app/FramePlacement.h"
#include "core/Environment.h"

#include "plat/gdi.h"
#include "plat/window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kFrameWidth = 640, kFrameHeight = 480;
const int kClients[][2] = {{640, 480}, {1280, 960}, {1920, 1080}};

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A shown window of the client size with a renderer that has drawn a frame of every kind of
// pixel (gradients in all four corners, so most of the 65536 5-6-5 values).
class PresentRig {
public:
    PresentRig(int width, int height) : renderer("")
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = "BenchPresent";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "BenchPresent", "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
        if (!window || !renderer.Initialize(kFrameWidth, kFrameHeight, 16, window, 0, &services))
            return;
        for (int i = 0; i < 2; ++i) {  // both buffers Present swaps between
            renderer.BeginScene();
            renderer.Clear(1, 1);
            renderer.FillRect(0, 0, kFrameWidth, kFrameHeight, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                              0.0f);
            renderer.FillRect(0, 0, kFrameWidth / 2, kFrameHeight / 2, 0xFF000000u, 0xFFFFFF00u, 0xFF00FFFFu,
                              0xFFFF00FFu, 0.0f);
            renderer.EndScene();
            renderer.Present(0, 0);
        }
        ready = true;
    }

    ~PresentRig()
    {
        renderer.Release();
        if (window)
            DestroyWindow(window);
    }

    // Pixels of the window that differ from the last presented frame placed in it.
    long WrongPixels()
    {
        RECT client{};
        GetClientRect(window, &client);
        tFramePlacement place = PlaceFrame(client.right, client.bottom, kFrameWidth, kFrameHeight);
        const std::vector<uint16_t>& frame = renderer.PresentedFrame();
        HDC dc = GetDC(window);
        long wrong = 0;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                COLORREF expected = RGB(0, 0, 0);
                if (x >= place.left && x < place.left + place.width && y >= place.top && y < place.top + place.height) {
                    tPoint at = ClientToFrame(place, kFrameWidth, kFrameHeight, x, y);
                    unsigned p = frame[size_t(at.y) * kFrameWidth + size_t(at.x)];
                    unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
                    expected = RGB((r * 255 + 15) / 31, (g * 255 + 31) / 63, (b * 255 + 15) / 31);
                }
                wrong += GetPixel(dc, x, y) != expected;
            }
        }
        ReleaseDC(window, dc);
        return wrong;
    }

    bool ready = false;
    SoftwareRenderer renderer;

private:
    QV::Service::Environment services;
    HWND window = nullptr;
};

void Present(benchmark::State& state, int width, int height)
{
    PresentRig rig(width, height);
    if (!rig.ready) {
        state.SkipWithError("no window or renderer");
        return;
    }
    for (auto _ : state)
        rig.renderer.Present(0, 0);
    if (long wrong = rig.WrongPixels())
        state.SkipWithError(("the window shows " + std::to_string(wrong) + " wrong pixels").c_str());
}

void ClientCopy(benchmark::State& state, int width, int height)
{
    std::vector<uint32_t> from(size_t(width) * size_t(height), 0x00336699u), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), 4 * from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    if (to != from)
        state.SkipWithError("the copy differs");
}

std::string Name(int width, int height, const char* side)
{
    return "present " + std::to_string(width) + "x" + std::to_string(height) + "/" + side;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_PRESENT_PACING", "0", 1);  // Present alone, not the display's pace
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& client : kClients) {
        int width = client[0], height = client[1];
        benchmark::RegisterBenchmark(Name(width, height, "ours").c_str(), Present, width, height)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Name(width, height, "memcpy").c_str(), ClientCopy, width, height)
            ->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(Name(width, height, "ours"), Name(width, height, "memcpy"));
    }
    return RunWithRatios(argc, argv, pairs);
}
