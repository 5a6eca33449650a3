// The message queue: retrieval order, filters, the quit message, waits on the headless backend,
// timers on the fake clock, and keyboard and mouse input with translation.
#include "support/RecordingWindow.h"
#include "support/Scoped.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

namespace {

// Keeps each message's number in queue order, so a pumped sequence can be compared with a list of
// expected message ids; no messages give an empty vector.
std::vector<UINT> Numbers(const std::vector<MSG>& messages)
{
    std::vector<UINT> numbers;
    for (const MSG& message : messages)
        numbers.push_back(message.message);
    return numbers;
}

}  // namespace

// Sets up one waiting message of every kind, in an order unlike the one expected back: a due
// timer, an invalid region, a key press, two posts on either side of a quit. The queue must hand
// out the posted messages first, then WM_QUIT, then input, then WM_PAINT, then WM_TIMER.
TEST(MessageQueue, PostedThenQuitThenInputThenPaintThenTimer)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("queue", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    PumpWaiting();  // the first paint
    // Kept in an optional so the fake clock can be dropped partway through, before the key is
    // released and the closing pump runs.
    std::optional<ScopedFakeClock> clock(std::in_place);
    SetTimer(window, 5, 10, nullptr);
    // Advancing by exactly the 10 ms period makes the timer due now, so WM_TIMER is among the six
    // messages peeked.
    clock->Advance(0.010);
    InvalidateRect(window, nullptr, FALSE);
    plat::test::KeyDown('Q');
    PostMessageA(window, WM_USER, 1, 2);
    // WM_USER + 1 is posted after the quit, yet the expected order puts it before WM_QUIT, so the
    // quit waits behind every posted message.
    PostQuitMessage(3);
    PostMessageA(window, WM_USER + 1, 0, 0);

    MSG message;
    std::vector<UINT> order;
    // The cap of six ends the loop once the expected messages are in, whatever else is still
    // waiting; WM_QUIT is not dispatched, only checked for the exit code 3 given to
    // PostQuitMessage.
    while (order.size() < 6 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(message.message);
        if (message.message == WM_QUIT)
            EXPECT_EQ(message.wParam, 3u);
        else
            DispatchMessageA(&message);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_QUIT, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
    // The timer is killed and the clock dropped before the key is released, and the last pump
    // takes the waiting input, so the queue is left empty.
    KillTimer(window, 5);
    clock.reset();
    plat::test::KeyUp('Q');
    PumpWaiting();
}

// A peek without removal only looks at the oldest message; a window filter and a single-number
// range each take out just their match from behind other messages. In the end only the first
// window's WM_USER is left.
TEST(MessageQueue, PeekingWithoutRemovalAndFiltersLeaveOthersWaiting)
{
    MessageRecorder recorder;
    HWND first = recorder.Create("one", 0, 0, 0, 10, 10);
    HWND second = recorder.Create("two", 0, 0, 0, 10, 10);
    PostMessageA(first, WM_USER, 0, 0);
    PostMessageA(second, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    MSG message;
    // A null window and the range 0..0 match everything, so the oldest post, WM_USER to the first
    // window, is seen and left in place.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(PeekMessageA(&message, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.hwnd, second);
    // Minimum equal to maximum selects that one message number; the message posted to no window
    // passes a null window filter.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(Numbers(PumpWaiting()), (std::vector<UINT>{WM_USER}));
}

// Return values in turn: 1 for an ordinary message, 0 for WM_QUIT with the exit code 9 in wParam,
// and -1 once nothing is queued.
TEST(MessageQueue, GetMessageEndsAtQuitAndFailsWhenNothingCanArrive)
{
    MSG message;
    PostMessageA(nullptr, WM_USER, 0, 0);
    PostQuitMessage(9);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
    EXPECT_EQ(message.wParam, 9u);
    // Headless: no input can come from outside, so an endless wait fails instead of hanging.
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), -1);
}

// An idle handler is asked for work when a wait finds the queue empty, and whatever it posts ends
// the wait. Under the fake clock a wait with a timer set jumps the clock to the due time instead
// of sleeping, and a timed wait with nothing to find moves it by its whole timeout.
TEST(MessageQueue, IdleHandlerFeedsWaitsAndTimersMoveTheClock)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("idle", 0, 0, 0, 10, 10);
    int feeds = 0;
    // Each call posts WM_USER with the next count, 1 then 2; the two GetMessage calls see them in
    // that order, one feed for each empty wait.
    plat::test::SetIdleHandler([&]() {
        if (feeds == 2)
            return false;
        PostMessageA(window, WM_USER, static_cast<WPARAM>(++feeds), 0);
        return true;
    });
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.wParam, 2u);
    plat::test::SetIdleHandler(nullptr);

    ScopedFakeClock clock;
    // Taken after the fake clock exists, so the differences below are exact numbers of
    // milliseconds.
    DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(window, 1, 250, nullptr), 1u);
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(message.wParam, 1u);
    // The message time is the fired time: start + 250.
    EXPECT_EQ(message.time - start, 250u);
    KillTimer(window, 1);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), WAIT_TIMEOUT);
    // 250 from the timer wait plus 40 from the timed-out wait gives 290.
    EXPECT_EQ(GetTickCount() - start, 290u);
    PostMessageA(window, WM_USER, 0, 0);
    // With a message already posted the wait succeeds; with no handles given, queue input is
    // reported as WAIT_OBJECT_0 + 0.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 40, QS_ALLINPUT), WAIT_OBJECT_0);
    // Takes the posted WM_USER so nothing is left for the next test.
    PumpWaiting();
}

// WM_ACTIVATE is sent while the wait pumps the backend: without a queued message after it, a
// program waiting for its window to be active again would wait on for the next input.
TEST(MessageQueue, AWaitEndsWhenTheWindowManagerGivesTheFocusBack)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    PumpWaiting();
    // The window loses activation first, so the later Focus(window, true) is a real change.
    plat::test::Focus(window, false);
    int idleCalls = 0;
    // The first idle call gives the focus back while GetMessage waits; every later call reports no
    // more work, so a wait that found nothing would fail with -1.
    plat::test::SetIdleHandler([&]() {
        if (++idleCalls > 1)
            return false;
        plat::test::Focus(window, true);
        return true;
    });
    MSG message;
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 1) << "the wait went on after the focus came back";
    plat::test::SetIdleHandler(nullptr);
    // WM_NULL addressed to the window is the queued message that wakes the wait; the activation
    // itself is found among the recorded messages.
    EXPECT_EQ(message.message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(message.hwnd, window);
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(LOWORD(recorder.Last(WM_ACTIVATE)->wParam), WA_ACTIVE);

    // The focus reported again to the window that has it changes nothing and leaves nothing.
    plat::test::Focus(window, true);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
}

// Each case presses and releases one key, then checks the key-down lParam: scan code in bits
// 16-23, extended flag in bit 24, repeat count 1 in bits 0-15, previous and transition state in
// bits 30-31. Then a run of presses checks the characters translated from them.
TEST(MessageQueue, KeyMessagesCarryTheScanCodeAndTranslateIntoCharacters)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    PumpWaiting();
    struct Case {
        int virtualKey;
        int scan;
        bool extended;
    };
    // Keys sharing a scan code differ only in the extended bit: VK_UP and VK_NUMPAD8 both give
    // 0x48, VK_PAUSE and VK_NUMLOCK both 0x45.
    const Case cases[] = {
        {'A', 0x1E, false},        {VK_ESCAPE, 0x01, false}, {VK_F3, 0x3D, false},      {VK_F11, 0x57, false},
        {VK_RETURN, 0x1C, false},  {VK_UP, 0x48, true},      {VK_DELETE, 0x53, true},   {VK_NUMPAD8, 0x48, false},
        {VK_CONTROL, 0x1D, false}, {VK_PAUSE, 0x45, true},   {VK_NUMLOCK, 0x45, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so Last finds this key's messages and not an earlier case's.
        recorder.Clear();
        plat::test::PressKey(c.virtualKey);
        PumpWaiting();
        const RecordedMessage* down = recorder.Last(WM_KEYDOWN);
        const RecordedMessage* up = recorder.Last(WM_KEYUP);
        ASSERT_NE(down, nullptr) << c.virtualKey;
        ASSERT_NE(up, nullptr) << c.virtualKey;
        EXPECT_EQ(down->window, window);
        EXPECT_EQ(down->wParam, static_cast<WPARAM>(c.virtualKey));
        // For VK_UP, bits 16-23 hold 0x48 and bit 24 is set; for 'A' they hold 0x1E and bit 24 is
        // clear.
        EXPECT_EQ((down->lParam >> 16) & 0xFF, c.scan) << c.virtualKey;
        EXPECT_EQ(((down->lParam >> 24) & 1) != 0, c.extended) << c.virtualKey;
        EXPECT_EQ(down->lParam & 0xFFFF, 1);
        EXPECT_EQ((down->lParam >> 30) & 3, 0);  // was up, goes down
        EXPECT_EQ((up->lParam >> 30) & 3, 3);    // was down, goes up
    }

    // Without Shift, 'A' gives 'a'; with Shift held, 'A' gives 'A' and '1' gives '!'; Backspace
    // and Return give the control characters 8 and 13.
    recorder.Clear();
    plat::test::PressKey('A');
    plat::test::KeyDown(VK_SHIFT);
    plat::test::PressKey('A');
    plat::test::PressKey('1');
    plat::test::KeyUp(VK_SHIFT);
    plat::test::PressKey(VK_BACK);
    plat::test::PressKey(VK_RETURN);
    PumpWaiting();
    std::vector<WPARAM> characters;
    for (const RecordedMessage& entry : recorder.Messages())
        if (entry.message == WM_CHAR)
            characters.push_back(entry.wParam);
    EXPECT_EQ(characters, (std::vector<WPARAM>{'a', 'A', '!', 8, 13}));

    // Alt+Enter is a system key and a system character.
    recorder.Clear();
    plat::test::KeyDown(VK_MENU);
    plat::test::PressKey(VK_RETURN);
    plat::test::KeyUp(VK_MENU);
    PumpWaiting();
    // Only the key-down whose wParam is VK_RETURN is kept; bit 29 of its lParam is the context
    // flag set while Alt is held.
    const RecordedMessage* systemKey = nullptr;
    for (const RecordedMessage& entry : recorder.Messages())
        if (entry.message == WM_SYSKEYDOWN && entry.wParam == VK_RETURN)
            systemKey = &entry;
    ASSERT_NE(systemKey, nullptr);
    EXPECT_EQ((systemKey->lParam >> 29) & 1, 1);
    ASSERT_NE(recorder.Last(WM_SYSCHAR), nullptr);
    EXPECT_EQ(recorder.Last(WM_SYSCHAR)->wParam, 13u);
    // With Alt held, Return translates only into WM_SYSCHAR, so no WM_CHAR may appear.
    EXPECT_EQ(recorder.Count(WM_CHAR), 0u);
}

// Two key-downs with no key-up between them, then the release: bits 30-31 read 0 for the first
// press, 1 for the repeat (previous state down) and 3 for the release.
TEST(MessageQueue, HeldKeysRepeatWithThePreviousStateBit)
{
    MessageRecorder recorder;
    recorder.Create("repeat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    PumpWaiting();
    recorder.Clear();
    plat::test::KeyDown('W');
    plat::test::KeyDown('W');
    plat::test::KeyUp('W');
    PumpWaiting();
    std::vector<LPARAM> states;
    for (const RecordedMessage& entry : recorder.Messages())
        if (entry.message == WM_KEYDOWN || entry.message == WM_KEYUP)
            states.push_back((entry.lParam >> 30) & 3);
    EXPECT_EQ(states, (std::vector<LPARAM>{0, 1, 3}));
}

// Mouse input given in the parent's client coordinates goes to the deepest visible child under the
// point, in that child's client coordinates. Under capture, every move goes to the capturing
// window, even from outside it.
TEST(MessageQueue, MouseGoesToTheWindowUnderItInClientCoordinates)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("mouse", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND child = recorder.Create("child", WS_CHILD | WS_VISIBLE, 50, 60, 40, 40, window, 2);
    PumpWaiting();
    recorder.Clear();
    // The child sits at (50, 60) in the parent, so the point (55, 70) is inside it at child
    // coordinates (5, 10).
    plat::test::MouseMove(window, 55, 70);
    plat::test::MouseButton(window, 0, true, 55, 70);
    // The release at (10, 10) is outside the child and goes to the parent unchanged: pressing the
    // button took no capture.
    plat::test::MouseButton(window, 0, false, 10, 10);
    PumpWaiting();
    // Sent for the move, with the hit-test result HTCLIENT in the low word of lParam.
    const RecordedMessage* setCursor = recorder.Last(WM_SETCURSOR);
    ASSERT_NE(setCursor, nullptr);
    EXPECT_EQ(LOWORD(setCursor->lParam), HTCLIENT);
    const RecordedMessage* move = recorder.Last(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->window, child);
    EXPECT_EQ(GET_X_LPARAM(move->lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(move->lParam), 10);
    const RecordedMessage* down = recorder.Last(WM_LBUTTONDOWN);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    const RecordedMessage* up = recorder.Last(WM_LBUTTONUP);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->window, window);
    EXPECT_EQ(GET_X_LPARAM(up->lParam), 10);

    // Captured, the mouse stays with the capturing window wherever it goes.
    SetCapture(child);
    recorder.Clear();
    // Parent point (0, 0) is (-50, -60) for the child, so the captured move reaches the child with
    // x = -50.
    plat::test::MouseMove(window, 0, 0);
    PumpWaiting();
    ASSERT_NE(recorder.Last(WM_MOUSEMOVE), nullptr);
    EXPECT_EQ(recorder.Last(WM_MOUSEMOVE)->window, child);
    EXPECT_EQ(GET_X_LPARAM(recorder.Last(WM_MOUSEMOVE)->lParam), -50);
    // Released so the capture does not carry into later tests.
    ReleaseCapture();
}
