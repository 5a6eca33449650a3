// Painting and presentation: update rectangles, WM_PAINT, drawing on window contexts, and the
// frames the headless backend receives, children composed in.
#include "support/RecordingWindow.h"

#include "plat/gdi.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

namespace {

// Fills the whole client area with one colour between BeginPaint and EndPaint, which validates the
// update region; the brush is deleted only after EndPaint.
LRESULT FillOnPaint(HWND window, COLORREF color)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &client, brush);
    EndPaint(window, &paint);
    DeleteObject(brush);
    return 0;
}

}  // namespace

// Showing the window invalidates it with erasing, so the first pump gives one WM_ERASEBKGND and
// one WM_PAINT, and the red fill reaches the presented frame. Later, an invalidation without
// erasing is painted at once by UpdateWindow.
TEST(Paint, PaintedPixelsReachThePresentedFrame)
{
    MessageRecorder recorder;
    recorder.Answer(WM_PAINT, [](HWND window, WPARAM, LPARAM) { return FillOnPaint(window, RGB(255, 0, 0)); });
    HWND window = recorder.Create("paint", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48);
    EXPECT_EQ(plat::test::PresentedPixel(window, 0, 0), 0u);  // shown before anything is painted
    PumpWaiting();
    EXPECT_EQ(recorder.Count(WM_PAINT), 1u);
    EXPECT_EQ(recorder.Count(WM_ERASEBKGND), 1u);  // showing invalidates with erasing
    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::test::PresentedFrame(window, &frame, &width, &height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // Presented pixels hold red in bits 16-23, so RGB(255, 0, 0) reads back as 0xFF0000.
    EXPECT_EQ(plat::test::PresentedPixel(window, 0, 0), 0xFF0000u);
    EXPECT_EQ(plat::test::PresentedPixel(window, 63, 47), 0xFF0000u);

    // Validated: no further paint until something is invalidated again.
    PumpWaiting();
    EXPECT_EQ(recorder.Count(WM_PAINT), 1u);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);  // paints at once, without the queue
    EXPECT_EQ(recorder.Count(WM_PAINT), 2u);
    // Still one erase, because InvalidateRect was called with erasing off.
    EXPECT_EQ(recorder.Count(WM_ERASEBKGND), 1u);
}

// The paint answer returns without BeginPaint, so the region stays invalid and every peek brings
// WM_PAINT back; once ValidateRect is called the queue is empty.
TEST(Paint, AnUnvalidatedWindowKeepsAskingForPaint)
{
    MessageRecorder recorder;
    recorder.Answer(WM_PAINT, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    HWND window = recorder.Create("lazy", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    MSG message;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
        DispatchMessageA(&message);
    }
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    // The update region still spans the full 10-pixel-wide client area set up by showing.
    EXPECT_EQ(update.right, 10);
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// Drawing through a GetDC context is presented when the context is released. A child's pixels are
// laid over the parent's at the child's position in the presented frame, but not in the parent's
// own surface, and hiding the child takes them out of the frame.
TEST(Paint, ContextsOutsidePaintAndChildrenComposeIntoTheFrame)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("compose", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    HWND child = recorder.Create("child", WS_CHILD | WS_VISIBLE, 20, 10, 30, 20, window, 1);
    PumpWaiting();
    HDC dc = GetDC(window);
    RECT all{0, 0, 100, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 99, 79), RGB(255, 255, 255));
    unsigned before = plat::test::PresentCount(window);
    ReleaseDC(window, dc);
    // Releasing the context presents the window once more.
    EXPECT_EQ(plat::test::PresentCount(window), before + 1);

    dc = GetDC(child);
    RECT childArea{0, 0, 30, 20};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &childArea, blue);
    ReleaseDC(child, dc);
    DeleteObject(blue);
    // The child at (20, 10), 30 by 20, covers parent pixels 20..49 across and 10..29 down, so (49,
    // 29) is blue and (50, 30) is the parent's white.
    EXPECT_EQ(plat::test::PresentedPixel(window, 20, 10), 0x0000FFu);
    EXPECT_EQ(plat::test::PresentedPixel(window, 49, 29), 0x0000FFu);
    EXPECT_EQ(plat::test::PresentedPixel(window, 50, 30), 0xFFFFFFu);
    EXPECT_EQ(plat::test::SurfacePixel(window, 20, 10), 0xFFFFFFu);  // the parent's own pixels stay

    ShowWindow(child, SW_HIDE);
    EXPECT_EQ(plat::test::PresentedPixel(window, 20, 10), 0xFFFFFFu);
}

TEST(Paint, ClassBrushErasesTheBackground)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcA;
    windowClass.lpszClassName = "TestBrushClass";
    // A system colour index plus one, used as the class brush; the erase then fills with
    // GetSysColor(COLOR_INFOBK).
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_INFOBK + 1));
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "TestBrushClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    PumpWaiting();
    COLORREF expected = GetSysColor(COLOR_INFOBK);
    // COLORREF keeps red in the low byte while presented pixels keep it in bits 16-23, so the
    // expected value is put together from its parts.
    EXPECT_EQ(plat::test::PresentedPixel(window, 4, 4),
              (static_cast<uint32_t>(GetRValue(expected)) << 16) | (GetGValue(expected) << 8) | GetBValue(expected));
    DestroyWindow(window);
}
