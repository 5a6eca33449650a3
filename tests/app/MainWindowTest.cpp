// The main window's messages on the headless backend: "[set]" from other programs, size
// changes that reset the renderer, activation with the cursor clip, painting, closing, and
// keys through the main loop (F11 and typing into the console, Alt+Enter).
#include "app/AppTestSupport.h"
#include "app/ConsoleRig.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"

#include "plat/gdi.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using QV::Gamebase::tKFrameEvent;

namespace {

// Lists of call names, so the renderer's Ops() and the app's trace can be compared with one
// EXPECT_EQ.
typedef std::vector<std::string> Lines;

// Sends "[set]"-style data: the text and its terminator, or `count` bytes of it.
LRESULT SendCopyData(ConsoleRig& rig, const std::string& text, long count = -1)
{
    // The terminator is pushed after the text. With the default count the whole buffer goes,
    // terminator included. A smaller count cuts from the end: "[set]a=12" is 9 bytes, so a count
    // of 9 drops only the terminator.
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back(0);
    COPYDATASTRUCT data = {};
    data.dwData = 7;
    // A negative count means the full buffer. Any other count is sent as it stands, 0 included.
    data.cbData = static_cast<DWORD>(count < 0 ? static_cast<long>(bytes.size()) : count);
    // The pointer is into the local vector, which lives until Send has returned.
    data.lpData = bytes.data();
    return rig.Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

}  // namespace

TEST(MainWindow, SetMessagesStoreNameAndValueAndAreAlwaysAnswered)
{
    std::string longValue(10000, '7');
    struct Case {
        std::string text;
        long count;  // bytes sent, -1: the text and its terminator
        // The whole variable map expected after the one message; an empty map means the message
        // was ignored.
        std::map<std::string, std::string> settings;
    } cases[] = {
        {"[set]Music.Volume=50", -1, {{"Music.Volume", "50"}}},
        {"[set]a=b=c", -1, {{"a", "b=c"}}},
        {"[set]=5", -1, {{"", "5"}}},
        {"[set]a=12", 9, {{"a", "1"}}},  // the last byte sent is taken for the terminator
        {"[set]a=", -1, {{"a", ""}}},
        {"[set]k=" + longValue, -1, {{"k", longValue}}},
        {"[set]a", -1, {}},
        {" [set]a=1", -1, {}},
        {"[SET]a=1", -1, {}},
        {"set]a=1", -1, {}},
        {"[se", -1, {}},
        {"[set]a=1", 0, {}},
    };
    // A fresh rig for each case, so settings from one case cannot appear in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        ConsoleRig rig;
        // The answer is 1 whether or not the text is stored.
        EXPECT_EQ(1, SendCopyData(rig, c.text, c.count));
        EXPECT_EQ(c.settings, rig.app.GetVars());
    }

    ConsoleRig rig;
    // No data pointer at all, yet a nonzero size: still answered with 1.
    COPYDATASTRUCT empty = {};
    empty.cbData = 5;
    EXPECT_EQ(1, rig.Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)));
    // The volumes act at once.
    SendCopyData(rig, "[set]Music.Volume=50");
    // Music.Volume and FX.Volume are read back through the volume getters straight after being
    // set, not only through GetVars.
    SendCopyData(rig, "[set]FX.Volume=60");
    EXPECT_EQ(50, rig.app.GetMusicVolume());
    EXPECT_EQ(60, rig.app.GetEffectsVolume());
}

TEST(MainWindow, ASizeChangeResetsTheRendererAndTellsTheFrame)
{
    ConsoleRig rig;
    FrameSizeTrace frame(rig.app);
    // Without a renderer nothing is reset and the frame hears of no size.
    rig.Send(WM_SIZE, 0, 0);  // no renderer: nothing
    EXPECT_TRUE(frame.sizes.empty());
    EXPECT_EQ(0, frame.resized);

    FakeRenderer* renderer = rig.StartRenderer();
    // The renderer's size is what the frame is told, not the window's.
    renderer->width = 800;
    renderer->height = 600;
    // Drops any size the renderer's start reported, so only the two messages below count.
    frame.sizes.clear();
    // Each of the two messages alone gives exactly one Reset.
    for (UINT message : {WM_SIZE, WM_EXITSIZEMOVE}) {
        renderer->ClearCalls();
        rig.Send(message, 0, 0);
        EXPECT_EQ(Lines{"Reset"}, renderer->Ops());
    }
    EXPECT_EQ((std::vector<tPoint>{tPoint(800, 600), tPoint(800, 600)}), frame.sizes);
    EXPECT_EQ(2, frame.resized);
}

TEST(MainWindow, ActivationFollowsTheWindowAndRestoresTheCursorClip)
{
    ConsoleRig rig;
    HWND window = rig.app.GetWindowHandle();
    POINT origin = {0, 0};
    // The clip rectangle is in client coordinates; the cursor clip read back is in screen
    // coordinates, offset by this corner.
    ClientToScreen(window, &origin);
    RECT clip = {10, 20, 110, 70};
    rig.app.SetClipRect(clip);
    RECT now = {};
    GetClipCursor(&now);
    EXPECT_EQ(origin.x + 10, now.left);
    // 20 to 70 in client coordinates, so the clip is 100 wide and 50 high.
    EXPECT_EQ(origin.y + 70, now.bottom);

    // Losing activation frees the cursor: the clip's right edge is the screen width.
    rig.Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_FALSE(rig.app.IsActive());
    GetClipCursor(&now);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), now.right);  // free

    rig.Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_TRUE(rig.app.IsActive());
    GetClipCursor(&now);
    // The stored size again, from the client area's corner.
    EXPECT_EQ((std::vector<long>{origin.x, origin.y, origin.x + 100, origin.y + 50}),
              (std::vector<long>{now.left, now.top, now.right, now.bottom}));

    // An all-zero rectangle frees the cursor even while active.
    rig.app.SetClipRect(RECT{0, 0, 0, 0});
    GetClipCursor(&now);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), now.right);
}

TEST(MainWindow, SmallMessagesAnswerAsTheFrameNeeds)
{
    ConsoleRig rig;
    HWND window = rig.app.GetWindowHandle();
    EXPECT_EQ(0, rig.Send(WM_GETICON, 0));
    // Alt with the Return code, 13.
    EXPECT_EQ(0, rig.Send(WM_SYSCHAR, 13));  // no renderer: the default handling
    EXPECT_EQ(0, rig.Send(WM_CLOSE, 0));
    // Closing only asks the program to quit.
    EXPECT_TRUE(rig.app.IsQuitRequested());
    EXPECT_TRUE(IsWindow(window));  // destroyed by the shutdown, not here

    FakeRenderer* renderer = rig.StartRenderer();
    renderer->ClearCalls();
    // With a renderer the background is not erased by the default handling; the message answers 1.
    EXPECT_EQ(1, rig.Send(WM_ERASEBKGND, 0));
    // Only Alt+Return toggles full screen: the 'a' adds no call, so exactly one ToggleFullscreen
    // is listed.
    rig.Send(WM_SYSCHAR, 'a');
    EXPECT_EQ(0, rig.Send(WM_SYSCHAR, 13));
    EXPECT_EQ(Lines{"ToggleFullscreen"}, renderer->Ops());
}

TEST(MainWindow, PaintDrawsAFrameWithTheRendererAndBlackWithout)
{
    ConsoleRig rig;
    HWND window = rig.app.GetWindowHandle();
    FakeRenderer* renderer = rig.StartRenderer();
    renderer->ClearCalls();
    // Clears what the start traced, so only the paint below shows.
    rig.app.trace.clear();
    // Invalidating and then updating sends one paint, which renders one frame: one Render, one
    // scene, one Present.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(Lines{"Render"}, rig.app.trace);
    EXPECT_EQ((Lines{"BeginScene", "EndScene", "Present"}), renderer->Ops());
    renderer->ClearCalls();
    UpdateWindow(window);  // validated: nothing more
    EXPECT_TRUE(renderer->Ops().empty());

    // Without a renderer the paint must fill the client area itself.
    rig.app.LoadRenderer(nullptr);
    HDC dc = GetDC(window);
    RECT client = {0, 0, 640, 480};
    // Paints the client area white first, so black afterwards can only come from the paint.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    // The top byte is masked off, so only the colour is compared; the centre and the far corner of
    // the 640 x 480 area are checked.
    EXPECT_EQ(0u, plat::test::SurfacePixel(window, 320, 240) & 0xFFFFFF);
    EXPECT_EQ(0u, plat::test::SurfacePixel(window, 639, 479) & 0xFFFFFF);
}

namespace {

class KeysThroughTheLoop : public ::testing::Test {
protected:
    // With the fake clock, time moves only by AdvanceFakeClock; it is switched back off so later
    // tests are not affected.
    void SetUp() override { plat::test::UseFakeClock(true); }
    void TearDown() override { plat::test::UseFakeClock(false); }
};

}  // namespace

TEST_F(KeysThroughTheLoop, F11OpensTheConsoleTypingQuitEndsTheProgramAndAltEnterTogglesFullScreen)
{
    PluginLog log;
    TestApp app;
    std::vector<std::string> inputLines;
    std::vector<float> elapsedWhileOpen;
    // Open calls this; returning true lets it succeed with a 640 x 480, 16-bit renderer and the
    // fake input in place.
    app.onInit = [](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.GetRenderer()->Initialize(640, 480, 16, self.GetWindowHandle(), 0, QV::Service::Environment::Instance());
        self.LoadInput(PluginPath("fake_input").c_str());
        return true;
    };
    app.onFrame = [&](TestApp& self, int frame) {
        FakeRenderer* renderer = static_cast<FakeRenderer*>(self.GetRenderer());
        // Every frame advances the clock by 0.05 s, so time passes while the console is open too.
        plat::test::AdvanceFakeClock(0.05);
        if (frame == 1) {
            // Alt held around Return: the Alt+Enter that frame 2 expects to have toggled full
            // screen once.
            plat::test::KeyDown(VK_MENU);
            plat::test::PressKey(VK_RETURN);
            plat::test::KeyUp(VK_MENU);
        } else if (frame == 2) {
            EXPECT_EQ(1u, renderer->Count("ToggleFullscreen"));
            plat::test::PressKey(VK_F11);
        } else if (frame == 3) {
            EXPECT_TRUE(self.IsConsoleOpen());
            // Typed into the console, not the game, as it is open now.
            for (int key : {'Q', 'U'})
                plat::test::PressKey(key);
        } else if (frame >= 4 && frame < 6) {
            // The elapsed time the game saw while the console is open; it is expected to be 0 each
            // time although the clock moved.
            elapsedWhileOpen.push_back(self.elapsedSeen.back());
            // Only the console drawing at the row whose second int is 465 is collected as the
            // input line.
            for (const tRenderCall& call : renderer->Calls("DrawText"))
                if (call.ints[1] == 465)
                    inputLines.push_back(call.text);
            renderer->ClearCalls();
            if (frame == 5) {
                // Completes "quit" and enters it, which is to end the program.
                for (int key : {int('I'), int('T'), VK_RETURN})
                    plat::test::PressKey(key);
            }
        } else if (frame > 8) {
            // A backstop only: six frames and a result of 0 show that the typed quit ended the
            // loop first.
            self.ShutDown(3);  // quit did not stop the program
        }
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(6, app.frames);
    // The first console drawing makes the font; the next one shows the typed line.
    EXPECT_EQ(Lines{"qu_"}, inputLines);
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f}), elapsedWhileOpen);
}
