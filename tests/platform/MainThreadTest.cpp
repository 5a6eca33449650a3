// Windows and messages belong to the main thread: from another thread the calls fail with
// ERROR_INVALID_THREAD_ID and leave the main thread's windows and queue as they were.
#include "support/RecordingWindow.h"

#include "plat/error.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MainThreadOnly, WindowAndMessageCallsFromAnotherThreadFail)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("owned by main", 0, 0, 0, 10, 10);
    ASSERT_NE(window, nullptr);
    PumpWaiting();
    recorder.Clear();

    struct Results {
        HWND found = reinterpret_cast<HWND>(1);
        DWORD foundError = 0;
        LRESULT sent = 1;
        BOOL posted = TRUE;
        HWND created = reinterpret_cast<HWND>(1);
        BOOL destroyed = TRUE;
        BOOL peeked = TRUE;
        BOOL got = 0;
        LRESULT dispatched = 1;
    } r;
    std::thread other([&] {
        r.found = FindWindowA(nullptr, "owned by main");
        r.foundError = GetLastError();
        r.sent = SendMessageA(window, WM_USER + 7, 1, 2);
        r.posted = PostMessageA(window, WM_USER + 8, 0, 0);
        r.created = recorder.Create("from elsewhere", 0, 0, 0, 10, 10);
        r.destroyed = DestroyWindow(window);
        MSG message{};
        r.peeked = PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
        r.got = GetMessageA(&message, nullptr, 0, 0);
        message.hwnd = window;
        message.message = WM_USER + 9;
        r.dispatched = DispatchMessageA(&message);
    });
    other.join();

    EXPECT_EQ(r.found, nullptr);
    EXPECT_EQ(r.foundError, static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    EXPECT_EQ(r.sent, 0);
    EXPECT_FALSE(r.posted);
    EXPECT_EQ(r.created, nullptr);
    EXPECT_FALSE(r.destroyed);
    EXPECT_FALSE(r.peeked);
    EXPECT_EQ(r.got, -1);
    EXPECT_EQ(r.dispatched, 0);

    // The main thread's window saw nothing and is still there; nothing was queued for it.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(FindWindowA(nullptr, "owned by main"), window);
    PumpWaiting();
    EXPECT_EQ(recorder.Count(WM_USER + 7) + recorder.Count(WM_USER + 8) + recorder.Count(WM_USER + 9), 0u);
}
