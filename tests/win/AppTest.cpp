// The application window base: the centred main window, the message loop to the quit
// message on the headless backend, the quit sequence, and the anchored layout of children.
#include "win/App.h"

#include "support/RecordingWindow.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

namespace {

// Counts the CApp hooks and records every message its WindowProc receives; initResult and
// closeOnUser let each test steer how Run starts and ends.
class TestApp : public CApp {
public:
    ~TestApp() override
    {
        // Only a window that outlived the test is destroyed here, since the close path of Run
        // leaves the handle null.
        if (handle)
            Destroy();
        UnregisterClassA("AppClass", nullptr);  // the next test registers it again
        MSG left;
        while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {  // the quit message of the destruction
        }
    }

    // With a window present this posts WM_USER, giving Run one message to pump; returning
    // initResult lets a test make start-up fail.
    bool InitInstance() override
    {
        ++initCalls;
        if (handle)
            ::PostMessageA(handle, WM_USER, 0, 0);
        return initResult;
    }
    void ExitInstance() override { ++exitCalls; }
    // WM_USER asks the headless backend to close the window unless closeOnUser is off, and WM_USER
    // + 1 calls Quit with wParam as the exit code; every message then goes on to CApp's own
    // handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        seen.push_back(message);
        if (message == WM_USER && closeOnUser)
            plat::test::RequestClose(handle);
        if (message == WM_USER + 1)
            Quit(static_cast<int>(wParam));
        return CApp::WindowProc(message, wParam, lParam);
    }

    bool initResult = true;
    bool closeOnUser = true;
    int initCalls = 0;
    int exitCalls = 0;
    std::vector<UINT> seen;
};

bool Saw(const TestApp& app, UINT message)
{
    return std::find(app.seen.begin(), app.seen.end(), message) != app.seen.end();
}

// A frameless window of the given client size whose children can be anchored.
class Resizer : public CResizeWndImpl<CWnd> {
public:
    // Registers a class that uses DefWindowProcA and creates a popup of the given client size,
    // which the anchor tests treat as the design size children are laid out from.
    Resizer(int width, int height)
    {
        WNDCLASSA plain{};
        plain.lpfnWndProc = &DefWindowProcA;
        plain.lpszClassName = "TestResizer";
        RegisterClassA(&plain);
        tRect rect(0, 0, width, height);
        Create("TestResizer", "resizer", WS_POPUP, &rect, nullptr, nullptr, nullptr);
    }
    // Creates a child at rect in this window's client coordinates and registers it with flags for
    // the layout on resize.
    HWND Child(const tRect& rect, DWORD flags)
    {
        HWND child = CreateWindowExA(0, "TestResizer", "", WS_CHILD, rect.left, rect.top, rect.Width(), rect.Height(),
                                     handle, nullptr, nullptr, nullptr);
        AddAnchor(child, flags);
        return child;
    }
    // Reads the child's screen rect and converts it to this window's client coordinates, so it can
    // be compared with the edges given to Child.
    tRect ChildRect(HWND child)
    {
        tRect rect;
        ::GetWindowRect(child, reinterpret_cast<RECT*>(&rect));
        ScreenToClient(&rect);
        return rect;
    }
};

// Converts edges to tRect's left, top, width, height form, e.g. Edges(10, 10, 110, 60) is a 100 x
// 50 rect at (10, 10).
tRect Edges(int left, int top, int right, int bottom)
{
    return tRect(left, top, right - left, bottom - top);
}

void ExpectEdges(const tRect& rect, int left, int top, int right, int bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

}  // namespace

TEST(App, CreatesTheCentredMainWindowOnce)
{
    plat::test::SetScreenSize(1024, 768);
    TestApp app;
    ASSERT_TRUE(app.Create(WS_POPUP, 400, 300, "Application", 0));
    tRect placed;
    app.GetWindowRect(&placed);
    // Centred on a 1024 x 768 screen, a 400 x 300 window starts at ((1024 - 400) / 2, (768 - 300)
    // / 2) = (312, 234).
    ExpectEdges(placed, 312, 234, 712, 534);
    char className[32];
    GetClassNameA(app.Handle(), className, sizeof className);
    EXPECT_STREQ(className, "AppClass");
    // The object is registered for its handle, so FromHandle finds the same CApp.
    EXPECT_EQ(CWnd::FromHandle(app.Handle()), &app);
    // A second Create fails before registering anything.
    EXPECT_FALSE(app.Create(WS_POPUP, 10, 10, "again", 0));
    WNDCLASSA registered;
    ASSERT_TRUE(GetClassInfoA(nullptr, "AppClass", &registered));
    EXPECT_EQ(registered.lpfnWndProc, &DefWindowProcA);
    EXPECT_EQ(registered.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(app.LoadIcon(100), nullptr);  // no icon resources
}

TEST(App, RunPumpsUntilTheCloseRequestEndsTheLoop)
{
    TestApp app;
    ASSERT_TRUE(app.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, "loop", 0));
    HWND window = app.Handle();
    // InitInstance posts WM_USER, which requests the close; WM_CLOSE and WM_DESTROY follow, the
    // quit message ends the loop, and Run returns 0 with the handle cleared.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.initCalls, 1);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_TRUE(Saw(app, WM_USER));
    EXPECT_TRUE(Saw(app, WM_CLOSE));
    EXPECT_TRUE(Saw(app, WM_DESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(app.Handle(), nullptr);
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE));  // the quit message was taken
}

TEST(App, QuitGivesRunItsExitCode)
{
    TestApp app;
    app.closeOnUser = false;
    ASSERT_TRUE(app.Create(WS_POPUP, 100, 100, "quit", 0));
    // closeOnUser is off, so only Quit(7) from this message can end the loop, and its code becomes
    // Run's result.
    PostMessageA(app.Handle(), WM_USER + 1, 7, 0);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST(App, RunWithAFailingInitInstancePumpsNothing)
{
    TestApp app;
    app.initResult = false;
    ASSERT_TRUE(app.Create(WS_POPUP, 100, 100, "no start", 0));
    // A false InitInstance makes Run return 0 at once, without ExitInstance and without taking the
    // WM_USER it posted, which the PeekMessageA below still finds.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.exitCalls, 0);
    EXPECT_FALSE(Saw(app, WM_USER));  // posted by InitInstance, never taken
    MSG waiting;
    EXPECT_TRUE(PeekMessageA(&waiting, app.Handle(), WM_USER, WM_USER, PM_REMOVE));
}

TEST(App, RunEndsWhenTheMessageWaitFails)
{
    TestApp app;
    app.closeOnUser = false;
    ASSERT_TRUE(app.Create(WS_POPUP, 100, 100, "stuck", 0));
    EXPECT_EQ(app.Run(), 0);  // headless and nothing more to come: the wait fails, Run returns
    EXPECT_EQ(app.exitCalls, 1);
}

TEST(ResizeWnd, ChildrenFollowTheirAnchorsWhenTheWindowIsResized)
{
    Resizer window(200, 100);
    ASSERT_NE(window.Handle(), nullptr);
    // The design client size is 200 x 100: scale flags multiply edges by the size ratio,
    // ANCHOR_KEEP_RIGHT keeps the gap to the right edge, follow flags shift by the size change,
    // and no flags leave the child in place.
    HWND scaled = window.Child(Edges(10, 10, 110, 60), ANCHOR_SCALE_X | ANCHOR_SCALE_Y);
    HWND right = window.Child(Edges(150, 10, 190, 30), ANCHOR_KEEP_RIGHT);
    HWND follower = window.Child(Edges(160, 70, 190, 90), ANCHOR_FOLLOW_RIGHT | ANCHOR_FOLLOW_BOTTOM);
    HWND still = window.Child(Edges(5, 5, 15, 15), 0);

    window.MoveWindow(0, 0, 400, 200, TRUE);
    // Doubled to 400 x 200: scaled edges double, the right-anchored child keeps its gap of 10 so
    // its right edge moves to 390, and the follower shifts by 200 and 100.
    ExpectEdges(window.ChildRect(scaled), 20, 20, 220, 120);
    ExpectEdges(window.ChildRect(right), 150, 10, 390, 30);
    ExpectEdges(window.ChildRect(follower), 360, 170, 390, 190);
    ExpectEdges(window.ChildRect(still), 5, 5, 15, 15);

    // Follow flags move by the change since the last layout; the others depend on the design.
    window.MoveWindow(0, 0, 350, 220, TRUE);
    // From 400 x 200 to 350 x 220 the follower shifts by -50 and +20, while the scaled child's y
    // edges come from the design again: 10 * 220 / 100 = 22 and 50 * 220 / 100 + 22 = 132.
    ExpectEdges(window.ChildRect(follower), 310, 190, 340, 210);
    ExpectEdges(window.ChildRect(right), 150, 10, 340, 30);
    ExpectEdges(window.ChildRect(scaled), 17, 22, 192, 132);  // 350 * 10 / 200, 350 * 100 / 200 + 17
}

TEST(ResizeWnd, AWindowWithoutADesignSizeScalesNothing)
{
    // With a zero design size the scale flags are skipped and only ANCHOR_FOLLOW_RIGHT acts,
    // shifting the child right by the width change of 300.
    Resizer window(0, 0);
    ASSERT_NE(window.Handle(), nullptr);
    HWND child = window.Child(Edges(1, 2, 11, 12), ANCHOR_SCALE_X | ANCHOR_SCALE_Y | ANCHOR_FOLLOW_RIGHT);
    window.MoveWindow(0, 0, 300, 200, TRUE);
    ExpectEdges(window.ChildRect(child), 301, 2, 311, 12);  // moved, not scaled
}
