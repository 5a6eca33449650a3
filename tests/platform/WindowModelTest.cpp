// The window model of the platform layer: creation and destruction order, procedures and
// subclassing, geometry, activation and the messages the headless backend produces.
#include "support/RecordingWindow.h"

#include "plat/hook.h"
#include "plat/process.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Creating with this style minus WS_VISIBLE keeps the window hidden, while AdjustWindowRectEx
// still sees the full caption and sizing frame.
const DWORD kGameStyle = 0x100C0000u | WS_CAPTION;  // visible, system menu, sizing frame, caption

// Points at the creation test's own log only while its hook is installed and is null otherwise, so
// LoggingHook writes nowhere when no test is listening.
std::vector<UINT>* hookLog = nullptr;
// Kept global because LoggingHook needs it to pass every code on with CallNextHookEx.
HHOOK hook = nullptr;

// Pushes a marker for each HCBT_CREATEWND, so the creation test can see that the hook ran before
// WM_NCCREATE was logged into the same vector; every code, logged or not, goes on down the chain.
LRESULT CALLBACK LoggingHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (hookLog && code == HCBT_CREATEWND)
        hookLog->push_back(0xC0DE);
    return CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure Subclass replaced, taken from SetWindowLongA's return; it is used both for
// chaining and to put the window back afterwards.
WNDPROC previousProcedure = nullptr;
// Counts every message Subclass sees, including the ones it answers itself; the subclassing test
// resets it before installing Subclass.
int subclassCalls = 0;

// Answers WM_USER + 1 itself with 77 and hands every other message to the replaced procedure, so
// the recorder still records those.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++subclassCalls;
    if (message == WM_USER + 1)
        return 77;
    return CallWindowProcA(previousProcedure, window, message, wParam, lParam);
}

}  // namespace

TEST(WindowModel, RunsOnTheHeadlessBackendInTests)
{
    // Pins the backend that the message orders and geometry in the other tests are checked
    // against.
    EXPECT_EQ(plat::test::BackendName(), "headless");
}

TEST(WindowModel, CreationRunsTheHookFirstThenTheCreationMessages)
{
    MessageRecorder recorder;
    std::vector<UINT> log;
    // The log is shared with the hook before the hook is installed, so the very first creation
    // event is captured.
    hookLog = &log;
    // A hook for this thread only: just creations made by this test's thread reach LoggingHook.
    hook = SetWindowsHookExA(WH_CBT, &LoggingHook, GetModuleHandleA(nullptr), GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // This answer logs into the same vector as the hook, which makes their relative order visible,
    // and it still calls DefWindowProcA so that creation goes on.
    recorder.Answer(WM_NCCREATE, [&](HWND window, WPARAM wParam, LPARAM lParam) {
        log.push_back(WM_NCCREATE);
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // The last Create argument comes back to the window as lpCreateParams.
        EXPECT_EQ(create->lpCreateParams, &recorder);
        return DefWindowProcA(window, WM_NCCREATE, wParam, lParam);
    });
    HWND window = recorder.Create("first", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, 0, &recorder);
    // Unhooked and unshared before any further ASSERT can return early: log dies with this test,
    // and a later call of the hook must not write into it.
    UnhookWindowsHookEx(hook);
    hookLog = nullptr;
    ASSERT_NE(window, nullptr);
    // Checked first because log[0] and log[1] are read next.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], 0xC0DEu);
    EXPECT_EQ(log[1], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(recorder.Sequence({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // Not visible: no activation, no paint.
    EXPECT_EQ(recorder.Count(WM_ACTIVATE), 0u);
    // WS_OVERLAPPEDWINDOW has no WS_VISIBLE, so the window stays hidden.
    EXPECT_EQ(IsWindowVisible(window), FALSE);
}

TEST(WindowModel, RefusedCreationsGiveNoWindow)
{
    MessageRecorder recorder;
    // Taken before the attempts, so the test can show that a window refused in WM_CREATE is gone
    // again afterwards.
    size_t before = plat::test::WindowCount();
    // FALSE from WM_NCCREATE stops creation before WM_CREATE is ever sent.
    recorder.Answer(WM_NCCREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return FALSE; });
    EXPECT_EQ(recorder.Create("refused", 0, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(recorder.Count(WM_CREATE), 0u);

    recorder.Answer(WM_NCCREATE, [](HWND w, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, WM_NCCREATE, wp, lp); });
    // -1 from WM_CREATE refuses a window that already exists, so it is torn down with WM_DESTROY
    // and WM_NCDESTROY.
    recorder.Answer(WM_CREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; });
    // Cleared so that the destruction messages checked below belong to this second attempt only.
    recorder.Clear();
    EXPECT_EQ(recorder.Create("refused too", 0, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(recorder.Sequence({WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(plat::test::WindowCount(), before);

    // An unregistered class gives no window.
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    // A WS_CHILD window without a parent is refused as well.
    EXPECT_EQ(CreateWindowExA(0, MessageRecorder::ClassName(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST(WindowModel, DestructionReachesChildrenBeforeTheParentsLastMessage)
{
    MessageRecorder recorder;
    HWND parent = recorder.Create("parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200);
    // The 7 is the child's control ID, read back below through GetDlgCtrlID and GetDlgItem.
    HWND child = recorder.Create("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    recorder.Clear();

    // Posted just before destruction: the pumping at the end must find it dropped along with the
    // window.
    PostMessageA(parent, WM_USER, 0, 0);
    ASSERT_TRUE(DestroyWindow(parent));
    // Only the two destruction messages are kept, paired with their windows, so the nesting can be
    // compared without the others.
    std::vector<std::pair<HWND, UINT>> order;
    for (const RecordedMessage& entry : recorder.Messages())
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.push_back({entry.window, entry.message});
    // The parent's WM_DESTROY comes first, then the child's whole teardown, and the parent's
    // WM_NCDESTROY last.
    std::vector<std::pair<HWND, UINT>> expected = {{parent, WM_DESTROY},
                                                   {child, WM_DESTROY},
                                                   {child, WM_NCDESTROY},
                                                   {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);

    // Afterwards nothing reaches either window, and nothing posted to them is left.
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    recorder.Clear();
    // A destroyed handle reaches no procedure, so SendMessageA gives 0.
    EXPECT_EQ(SendMessageA(parent, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
    EXPECT_TRUE(PumpWaiting().empty());
    EXPECT_TRUE(recorder.Messages().empty());
}

TEST(WindowModel, ProceduresCanBeReplacedAndChained)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("subclassed", 0, 0, 0, 10, 10);
    // Reset because the counter is global.
    subclassCalls = 0;
    // SetWindowLongA returns the procedure it replaced, which Subclass chains to.
    previousProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
    ASSERT_NE(previousProcedure, nullptr);
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&Subclass));
    // Answered by Subclass itself, without reaching the recorder's procedure.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 77);
    recorder.Clear();
    SetWindowTextA(window, "renamed");
    EXPECT_EQ(recorder.Count(WM_SETTEXT), 1u);  // passed on to the old procedure
    char text[16];
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 7);
    EXPECT_STREQ(text, "renamed");
    EXPECT_EQ(GetWindowTextA(window, text, 4), 3);  // cut, always terminated
    EXPECT_STREQ(text, "ren");
    // Four messages went through Subclass: WM_USER + 1, the WM_SETTEXT of SetWindowTextA and one
    // per GetWindowTextA call.
    EXPECT_EQ(subclassCalls, 4);

    // With the old procedure back, WM_USER + 1 reaches the recorder, which gives 0, and the
    // counter stays at 4 because Subclass is no longer called.
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProcedure));
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(subclassCalls, 4);
}

TEST(WindowModel, OuterAndClientRectanglesFollowTheFrame)
{
    MessageRecorder recorder;
    RECT outer{0, 0, 640, 480};
    // Grows the 640 x 480 client rectangle outward by the frame, so its left and top become
    // negative.
    ASSERT_TRUE(AdjustWindowRectEx(&outer, kGameStyle, FALSE, WS_EX_WINDOWEDGE));
    EXPECT_LT(outer.left, 0);
    EXPECT_LT(outer.top, outer.left);  // the caption is above the border
    // Created hidden at the outer size, so the client area must come back as exactly 640 x 480.
    HWND window = recorder.Create("game", kGameStyle & ~WS_VISIBLE, 100, 50, outer.right - outer.left,
                                  outer.bottom - outer.top);
    RECT client, onScreen;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    GetWindowRect(window, &onScreen);
    EXPECT_EQ(onScreen.left, 100);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // The client origin lies inside the frame by its left and top widths: with a left of -8, for
    // example, x is 100 - (-8) = 108.
    EXPECT_EQ(origin.x, 100 - outer.left);
    EXPECT_EQ(origin.y, 50 - outer.top);
    ScreenToClient(window, &origin);
    EXPECT_EQ(origin.x, 0);

    recorder.Clear();
    // 300 x 200 plus what the frame adds, so WM_SIZE must report a client of exactly 300 x 200,
    // width in the low word and height in the high.
    MoveWindow(window, 0, 0, 300 + (outer.right - outer.left - 640), 200 + (outer.bottom - outer.top - 480), TRUE);
    const RecordedMessage* size = recorder.Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(LOWORD(size->lParam), 300);
    EXPECT_EQ(HIWORD(size->lParam), 200);
    recorder.Clear();
    // SWP_NOSIZE keeps the size, so only WM_MOVE follows.
    SetWindowPos(window, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(recorder.Count(WM_SIZE), 0u);
    EXPECT_EQ(recorder.Count(WM_MOVE), 1u);

    // A child's rectangles are relative to its parent's client area.
    HWND child = recorder.Create("child", WS_CHILD, 10, 20, 30, 40, window, 1);
    RECT childOuter;
    GetWindowRect(child, &childOuter);
    POINT parentOrigin{0, 0};
    ClientToScreen(window, &parentOrigin);
    // The parent's client origin on screen, plus the child's x of 10.
    EXPECT_EQ(childOuter.left, parentOrigin.x + 10);
    EXPECT_EQ(childOuter.bottom - childOuter.top, 40);
}

TEST(WindowModel, ShownWindowsBecomeActiveAndHiddenOnesGiveItUp)
{
    MessageRecorder recorder;
    // Visible on creation, so it becomes active and takes the focus at once.
    HWND first = recorder.Create("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    const RecordedMessage* activate = recorder.Last(WM_ACTIVATE);
    ASSERT_NE(activate, nullptr);
    EXPECT_EQ(LOWORD(activate->wParam), WA_ACTIVE);

    HWND second = recorder.Create("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    EXPECT_EQ(GetActiveWindow(), second);
    // The second window's activation must have sent first a WM_ACTIVATE with WA_INACTIVE.
    bool firstDeactivated = false;
    for (const RecordedMessage& entry : recorder.Messages())
        if (entry.window == first && entry.message == WM_ACTIVATE && LOWORD(entry.wParam) == WA_INACTIVE)
            firstDeactivated = true;
    EXPECT_TRUE(firstDeactivated);

    // Hiding the active window hands activation back to the visible one beneath it.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), first);
    plat::test::Focus(first, false);  // the window manager takes the focus away
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // The most recent WM_ACTIVATE is the deactivation caused by the focus loss.
    EXPECT_EQ(LOWORD(recorder.Last(WM_ACTIVATE)->wParam), WA_INACTIVE);
    plat::test::Focus(first, true);
    EXPECT_EQ(GetActiveWindow(), first);
    // With first destroyed and second hidden, no window is left to become active.
    DestroyWindow(first);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST(WindowModel, EnumerationAndFindingSeeTopLevelWindowsTopmostFirst)
{
    MessageRecorder recorder;
    HWND older = recorder.Create("Alpha Window", 0, 0, 0, 10, 10);
    HWND newer = recorder.Create("Beta Window", 0, 0, 0, 10, 10);
    recorder.Create("inner", WS_CHILD, 0, 0, 5, 5, newer, 3);
    std::vector<HWND> seen;
    // The callback appends each handle to the vector passed through LPARAM and returns TRUE to go
    // on.
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    auto newerAt = std::find(seen.begin(), seen.end(), newer);
    auto olderAt = std::find(seen.begin(), seen.end(), older);
    ASSERT_NE(newerAt, seen.end());
    ASSERT_NE(olderAt, seen.end());
    // The window created later comes earlier in the enumeration.
    EXPECT_LT(newerAt, olderAt);
    // Children are not enumerated: every window seen has no parent.
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](HWND w) { return GetParent(w) != nullptr; }), 0);
    EXPECT_EQ(FindWindowA(nullptr, "Alpha Window"), older);
    EXPECT_EQ(FindWindowA("testrecorder", "Beta Window"), newer);  // class names ignore case
    // Children are not searched, even when the title matches.
    EXPECT_EQ(FindWindowA(nullptr, "inner"), nullptr);
    // Titles, unlike class names, must match in case.
    EXPECT_EQ(FindWindowA(nullptr, "alpha window"), nullptr);
}

// A search that found nothing is remembered; each way a window can come to match must end that.
TEST(WindowModel, FindingAgainAfterAMissSeesEveryNewMatch)
{
    MessageRecorder recorder;
    HWND stranger = recorder.Create("Stranger", 0, 0, 0, 10, 10);
    // A child titled Sought exists from the start, but FindWindowA looks only at top-level
    // windows, so the first searches miss.
    HWND child = recorder.Create("Sought", WS_CHILD, 0, 0, 5, 5, stranger, 4);
    struct Case {
        const char* how;
        std::function<HWND()> makeMatch;
    };
    // Each case makes a window match in another way: a new window, a retitled one, and a child
    // lifted to top level.
    const Case cases[] = {
        {"created", [&] { return recorder.Create("Sought", 0, 0, 0, 10, 10); }},
        {"retitled",
         [&] {
             SetWindowTextA(stranger, "Sought");
             return stranger;
         }},
        {"made top-level",
         [&] {
             SetParent(child, nullptr);
             return child;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        EXPECT_EQ(FindWindowA(nullptr, "Sought"), nullptr);
        EXPECT_EQ(FindWindowA(nullptr, "Sought"), nullptr);  // the remembered miss
        HWND match = c.makeMatch();
        EXPECT_EQ(FindWindowA(nullptr, "Sought"), match);
        EXPECT_EQ(FindWindowA("testrecorder", "Sought"), match);
        // Each match is undone in the way it was made, so the next case starts again from a miss.
        if (match == stranger)
            SetWindowTextA(stranger, "Stranger");
        else if (match == child)
            SetParent(child, stranger);
        else
            DestroyWindow(match);
        EXPECT_EQ(FindWindowA(nullptr, "Sought"), nullptr);
    }
    EXPECT_EQ(FindWindowA("OtherClass", "Stranger"), nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Stranger"), stranger);  // a miss for one class is not one for all
}

TEST(WindowModel, CloseRequestsEndInDestruction)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("closing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    plat::test::RequestClose(window);
    PumpWaiting();
    // WM_SYSCOMMAND, then WM_CLOSE, then WM_DESTROY: the close request ends with the window gone.
    EXPECT_EQ(recorder.Sequence({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

TEST(WindowModel, UserResizeGivesTheNewClientSize)
{
    MessageRecorder recorder;
    HWND window = recorder.Create("sized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    recorder.Clear();
    // A resize from outside sets the client size directly; WM_SIZE reports it as SIZE_RESTORED
    // with width in the low word and height in the high word.
    plat::test::ResizeClient(window, 320, 240);
    const RecordedMessage* size = recorder.Last(WM_SIZE);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->wParam, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(LOWORD(size->lParam), 320);
    EXPECT_EQ(HIWORD(size->lParam), 240);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 320);
}
