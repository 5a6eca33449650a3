// The renderer and its window: Present shows the frame in a client area of any size, scaled with
// its aspect kept between black bars, in exactly the colours of the screenshot; full screen
// lays the window over the screen and back gives it its own style and place again.
#include "RendererFixture.h"

#include "FrameOutput.h"
#include "raster/Pixel.h"
#include "support/RecordingWindow.h"

#include "plat/testhooks_window.h"
#include "plat/window.h"

namespace {

const int kFrameWidth = 64, kFrameHeight = 48;
const DWORD kCaptionedStyle = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE;

std::vector<LONG> Corners(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
RECT WindowRectOf(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

class RendererWindow : public RendererFixture {
protected:
    void Open(DWORD style, int x, int y, int width, int height, int flags = 0)
    {
        window = recorder.Create("renderer", style, x, y, width, height);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(renderer.Initialize(kFrameWidth, kFrameHeight, 16, window, flags, &services));
    }
    // A frame in which neighbouring pixels differ, so that a column or row out of place shows.
    void DrawAndPresent()
    {
        ASSERT_TRUE(renderer.BeginScene());
        renderer.FillRect(0, 0, kFrameWidth, kFrameHeight, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0.0f);
        for (int x = 0; x < kFrameWidth; x += 2)
            renderer.FillRect(x, (x * 7) % kFrameHeight, 1, 3, 0xFF000000u + uint32_t(x) * 0x030507u, 0, 0, 0, 0.0f);
        renderer.EndScene();
        renderer.Present(0, 0);
        PumpWaiting();
    }
    static uint32_t Shown(uint16_t pixel) { return Raster::ToArgb(Raster::Unpack565(pixel)) & 0xFFFFFFu; }

    MessageRecorder recorder;
    HWND window = nullptr;
};

}  // namespace

TEST_F(RendererWindow, TheFrameFillsTheClientAreaWithItsAspectBetweenBlackBars)
{
    struct Case {
        int clientWidth, clientHeight;
        int left, top, width, height;  // where the frame stands
    };
    const Case cases[] = {
        {64, 48, 0, 0, 64, 48},       // its own size
        {128, 96, 0, 0, 128, 96},     // twice
        {100, 60, 10, 0, 80, 60},     // wider: bars left and right
        {80, 75, 0, 7, 80, 60},       // higher: bars above and below
        {65, 48, 0, 0, 64, 48},       // one column more: a bar of one on the right
        {203, 101, 34, 0, 135, 101},  // no whole factor
    };
    Open(WS_POPUP | WS_VISIBLE, 0, 0, 64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight);
        plat::test::ResizeClient(window, c.clientWidth, c.clientHeight);
        DrawAndPresent();
        std::vector<uint32_t> shown;
        int width = 0, height = 0;
        ASSERT_TRUE(plat::test::PresentedFrame(window, &shown, &width, &height));
        ASSERT_EQ(width, c.clientWidth);
        ASSERT_EQ(height, c.clientHeight);
        const std::vector<uint16_t>& frame = renderer.PresentedFrame();
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
                uint32_t wanted = 0;
                if (inside)
                    wanted = Shown(frame[size_t((y - c.top) * kFrameHeight / c.height) * kFrameWidth +
                                         size_t((x - c.left) * kFrameWidth / c.width)]);
                if (shown[size_t(y) * size_t(width) + size_t(x)] != wanted && ++wrong <= 3)
                    ADD_FAILURE() << "at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RendererWindow, TheWindowShowsEveryColourAsTheScreenshotHasIt)
{
    window = recorder.Create("renderer", WS_POPUP | WS_VISIBLE, 0, 0, 256, 256);
    std::vector<uint16_t> everyValue(65536);
    for (size_t i = 0; i < everyValue.size(); ++i)
        everyValue[i] = uint16_t(i);
    ASSERT_TRUE(Renderer::PresentToWindow(window, everyValue.data(), 256, 256));
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            wrong += plat::test::PresentedPixel(window, x, y) != Shown(uint16_t(y * 256 + x));
    EXPECT_EQ(wrong, 0);
}

TEST_F(RendererWindow, FullScreenCoversTheScreenAndBackRestoresTheWindow)
{
    plat::test::SetScreenSize(800, 600);
    Open(kCaptionedStyle, 100, 50, 300, 200);
    RECT before = WindowRectOf(window);

    renderer.ToggleFullscreen();
    EXPECT_EQ((std::vector<LONG>{0, 0, 800, 600}), Corners(WindowRectOf(window)));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ((std::vector<LONG>{0, 0, 800, 600}), Corners(client));
    DrawAndPresent();
    // 800 x 600 is the frame's 4:3: no bars, the corners are the frame's.
    EXPECT_EQ(plat::test::PresentedPixel(window, 0, 0), Shown(renderer.PresentedFrame()[0]));
    EXPECT_EQ(plat::test::PresentedPixel(window, 799, 599), Shown(renderer.PresentedFrame().back()));

    renderer.ToggleFullscreen();
    EXPECT_EQ(Corners(before), Corners(WindowRectOf(window)));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), LONG_PTR(kCaptionedStyle));
}

TEST_F(RendererWindow, StartedFullScreenTheWindowIsRestoredOnRelease)
{
    plat::test::SetScreenSize(640, 480);
    Open(kCaptionedStyle, 20, 30, 320, 240, KRenderer::INIT_FULL_SCREEN);
    EXPECT_EQ((std::vector<LONG>{0, 0, 640, 480}), Corners(WindowRectOf(window)));
    renderer.Release();
    EXPECT_EQ((std::vector<LONG>{20, 30, 20 + 320, 30 + 240}), Corners(WindowRectOf(window)));
}
