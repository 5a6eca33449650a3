// The input plug-in as the program loads it: the real library through the framework, fed by
// window messages of the headless backend through the main window's message chain.
#include "core/Environment.h"
#include "app/Framework.h"
#include "app/KInput.h"
#include "app/PluginInterface.h"
#include "core/EventListener.h"
#include "support/FakeRenderer.h"
#include "support/RecordingWindow.h"
#include "win/SubclassManager.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

using Kelvra::tInputEvent;

namespace {

// Hands the plug-in the main window it is to attach to; renderers are refused.
class InputFramework : public QV::Gamebase::Framework {
public:
    explicit InputFramework(HWND mainWindow) { window = mainWindow; }
    ~InputFramework() override { UnloadPlugins(); }
    bool LoadRenderer(const char*) override { return false; }
};

// Records every event and returns true for each.
class EventTrace : public EventListener<tInputEvent> {
public:
    bool ProcessEvent(const tInputEvent& event) override
    {
        events.push_back(event);
        return true;
    }
    std::vector<tInputEvent> events;
};

QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

class DxInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message chain must be a service before the plug-in loads: without it Init fails, as
        // the last test shows.
        Locator()->SetService("SubclassManager", &chain);
        // The program's own handler, behind the plug-in's: it must still see every message.
        chain.AddHandler("MainApp", MakeDelegate(this, &DxInputTest::MainApp));
        window = recorder.Create("main", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240);
        // Each input message and WM_KILLFOCUS the window gets is run through the chain, where the
        // plug-in's handler and MainApp both see it.
        for (UINT message : {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                             WM_RBUTTONUP, WM_MOUSEWHEEL, WM_KILLFOCUS})
            recorder.Answer(message, [this, message](HWND hwnd, WPARAM wParam, LPARAM lParam) {
                return chain.CallHandlers(hwnd, message, wParam, lParam);
            });
        // Messages still waiting from the window's creation are drained before the plug-in exists.
        PumpWaiting();
        framework.reset(new InputFramework(window));
        input = framework->LoadInput((std::string(QV_PROGRAM_DIR) + "/dxinput.dll").c_str());
        ASSERT_NE(nullptr, input);
        input->AddListener(&trace);
    }

    void TearDown() override
    {
        // input stays null when SetUp stopped at its ASSERT.
        if (input)
            input->RemoveListener(&trace);
        // Unloads the plug-in before the window and the chain go.
        framework.reset();
        // Before the chain goes: destroying the window still sends it messages.
        DestroyWindow(window);
        Locator()->RemoveService("SubclassManager");
    }

    // Records each message that reaches the program's own handler.
    LRESULT MainApp(HWND, UINT message, WPARAM wParam, LPARAM)
    {
        seenByProgram.push_back(message);
        // The console opens on F11 and switches input off from inside the chain.
        if (message == WM_KEYDOWN && wParam == VK_F11 && input)
            input->Exit();
        return 0;
    }

    // One frame: the waiting messages, then the input update.
    std::vector<tInputEvent> Frame()
    {
        // Messages first, so that what they fed the plug-in becomes events in the update; the
        // trace is emptied in between, so only this update's events come back.
        PumpWaiting();
        trace.events.clear();
        input->Update(0.05f);
        return trace.events;
    }

    // The event types alone, for comparing whole sequences.
    static std::vector<int> Types(const std::vector<tInputEvent>& events)
    {
        std::vector<int> types;
        for (const tInputEvent& event : events)
            types.push_back(event.type);
        return types;
    }

    // Declared first so it is destroyed last, after everything that may still call into it.
    CSubclassManager chain;
    MessageRecorder recorder;
    HWND window = nullptr;
    std::unique_ptr<InputFramework> framework;
    KInput* input = nullptr;
    EventTrace trace;
    std::vector<UINT> seenByProgram;
};

}  // namespace

TEST_F(DxInputTest, TheRegisteredServiceIsTheInputTheGuiLooksFor)
{
    auto* found = dynamic_cast<KInput*>(Locator()->GetService("Input"));
    EXPECT_EQ(input, found);
}

TEST_F(DxInputTest, KeysReachThePluginAndStillReachTheProgram)
{
    plat::test::KeyDown(VK_UP);
    PumpWaiting();
    EXPECT_TRUE(trace.events.empty()) << "events wait for the update";
    EXPECT_TRUE(input->IsKeyDown(Kelvra::KEY_UP));
    // A press counts only after the update that turned it into an event.
    EXPECT_FALSE(input->WasKeyPressed(Kelvra::KEY_UP));

    std::vector<tInputEvent> events = Frame();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(Kelvra::INPUT_KEY_DOWN, events[0].type);
    EXPECT_EQ(Kelvra::KEY_UP, events[0].value1);
    EXPECT_TRUE(input->WasKeyPressed(Kelvra::KEY_UP));

    plat::test::KeyUp(VK_UP);
    events = Frame();
    EXPECT_EQ(std::vector<int>{Kelvra::INPUT_KEY_UP}, Types(events));
    EXPECT_FALSE(input->IsKeyDown(Kelvra::KEY_UP));
    EXPECT_FALSE(input->WasKeyPressed(Kelvra::KEY_UP));
    // The program's handler saw both key messages that fed the plug-in.
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}), seenByProgram);
}

TEST_F(DxInputTest, TypingAndTheMouseGiveTheGuiEventsInOrder)
{
    plat::test::PressKey('Q');
    plat::test::MouseMove(window, 30, 40);
    plat::test::MouseButton(window, 0, true, 30, 40);
    plat::test::MouseWheel(window, 1);
    std::vector<tInputEvent> events = Frame();
    EXPECT_EQ((std::vector<int>{Kelvra::INPUT_KEY_DOWN, Kelvra::INPUT_CHAR, Kelvra::INPUT_KEY_UP,
                                Kelvra::INPUT_MOUSE_MOVE, Kelvra::INPUT_MOUSE_MOVE, Kelvra::INPUT_WHEEL_UP}),
              Types(events));
    ASSERT_EQ(6u, events.size());
    // The Q key gives the character 'q' as the char event's value2.
    EXPECT_EQ('q', events[1].value2);
    // The button press carries the position packed as x in the high 16 bits and y in the low: 30
    // << 16 | 40.
    EXPECT_EQ((30 << 16) | 40, events[4].value1);
    EXPECT_EQ(Kelvra::MOUSE_LEFT, events[4].value2);
    EXPECT_TRUE(input->WasKeyPressed(Kelvra::KEY_MOUSE_LEFT));
    tPoint mouse;
    EXPECT_EQ(&mouse, input->GetMousePosition(&mouse));
    EXPECT_EQ(30, mouse.x);
    EXPECT_EQ(40, mouse.y);
    EXPECT_EQ(Kelvra::MOUSE_LEFT, input->GetMouseButtons());
}

TEST_F(DxInputTest, ExitSwitchesInputOffAndInitOnAgain)
{
    plat::test::KeyDown(VK_LEFT);
    Frame();
    ASSERT_TRUE(input->IsKeyDown(Kelvra::KEY_LEFT));

    // The console opens: the key held is let go, and nothing more comes in.
    input->Exit();
    EXPECT_FALSE(input->IsKeyDown(Kelvra::KEY_LEFT));
    plat::test::KeyUp(VK_LEFT);
    plat::test::KeyDown(VK_RIGHT);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(input->IsKeyDown(Kelvra::KEY_RIGHT));
    // Three key messages reached the program after Exit: VK_LEFT's release and VK_RIGHT's press,
    // plus VK_LEFT's earlier press.
    EXPECT_EQ(3u, seenByProgram.size()) << "the program's own handler goes on hearing keys";

    // The console closes.
    plat::test::KeyUp(VK_RIGHT);
    PumpWaiting();
    // Init takes the same window again and puts the plug-in back into the chain.
    ASSERT_TRUE(input->Init(Locator(), window));
    plat::test::KeyDown(VK_RIGHT);
    EXPECT_EQ(std::vector<int>{Kelvra::INPUT_KEY_DOWN}, Types(Frame()));
    EXPECT_TRUE(input->WasKeyPressed(Kelvra::KEY_RIGHT));
    plat::test::KeyUp(VK_RIGHT);
    // Released and pumped, so no key stays down at teardown.
    PumpWaiting();
}

TEST_F(DxInputTest, SwitchedOffFromInsideTheChainItHearsNothingMore)
{
    plat::test::KeyDown(VK_LEFT);
    plat::test::KeyDown(VK_F11);
    plat::test::KeyUp(VK_F11);
    plat::test::KeyUp(VK_LEFT);
    // MainApp calls Exit on F11 inside the chain: the plug-in drops what it had and hears neither
    // release, so the frame gives no events.
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(input->IsKeyDown(Kelvra::KEY_LEFT)) << "the release after Exit never arrives";
    // All four key messages still reach the program.
    EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP}), seenByProgram);
}

TEST_F(DxInputTest, ALoadedSecondTimeTheOldHandlerIsGone)
{
    // The listener is taken off the old input before loading again.
    input->RemoveListener(&trace);
    input = framework->LoadInput((std::string(QV_PROGRAM_DIR) + "/dxinput.dll").c_str());
    ASSERT_NE(nullptr, input);
    input->AddListener(&trace);
    plat::test::PressKey(VK_SPACE);
    std::vector<tInputEvent> events = Frame();
    // One press gives a single down, char and up: the handler of the first load no longer adds a
    // second set.
    EXPECT_EQ((std::vector<int>{Kelvra::INPUT_KEY_DOWN, Kelvra::INPUT_CHAR, Kelvra::INPUT_KEY_UP}), Types(events));
    EXPECT_TRUE(input->WasKeyPressed(Kelvra::KEY_SPACE));
}

TEST_F(DxInputTest, AtAnyWindowSizeTheMouseIsWhereTheFrameShowsIt)
{
    // The frame is 640 x 480 wherever the window is larger; its placement is the renderer's.
    FakeRenderer renderer;
    // The fake renderer decides where the 640 x 480 frame sits in the client area.
    Locator()->SetService("Renderer", &renderer);
    struct Case {
        int clientWidth, clientHeight;
        int x, y;            // in the client area
        int frameX, frameY;  // the frame pixel shown there
    };
    // Positions map to the frame by rounding down: at 1000 x 600 the scale is 1.25 with bars of
    // 100, so x 715 gives (715 - 100) / 1.25 = 492 and y 87 gives 69.6, so 69; x 99 gives -0.8, so
    // -1.
    const Case cases[] = {
        {640, 480, 17, 401, 17, 401},                                     // the frame's own size: as it is
        {1280, 960, 2, 3, 1, 1},                                          // twice
        {1280, 960, 1279, 959, 639, 479}, {1000, 600, 100, 0, 0, 0},      // bars of 100 left and right, 1.25 times
        {1000, 600, 899, 599, 639, 479},  {1000, 600, 715, 87, 492, 69},  // the P1 box of the editor's panel
        {1000, 600, 99, 300, -1, 240},                                    // on the left bar: left of the frame
        {800, 750, 400, 74, 320, -1},  // bars of 75 above and below: on the upper one
        {800, 750, 400, 75, 320, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight << " at " << c.x << "," << c.y);
        plat::test::ResizeClient(window, c.clientWidth, c.clientHeight);
        plat::test::MouseMove(window, c.x, c.y);
        std::vector<tInputEvent> events = Frame();
        ASSERT_FALSE(events.empty());
        // frameX in the high 16 bits and frameY in the low, masked so a -1 fills only the low
        // half.
        EXPECT_EQ(int(uint32_t(c.frameX) << 16 | (uint32_t(c.frameY) & 0xFFFF)), events.back().value1);
        EXPECT_EQ(c.frameX, input->GetMouseX());
        EXPECT_EQ(c.frameY, input->GetMouseY());
    }
    Locator()->RemoveService("Renderer");
}

TEST(DxInput, WithoutAMessageChainInitFails)
{
    // An environment with no SubclassManager service, so Init has no chain to join.
    QV::Service::Environment empty;
    tPlugin<KInput> plugin = LoadPlugin<KInput>((std::string(QV_PROGRAM_DIR) + "/dxinput.dll").c_str());
    ASSERT_NE(nullptr, plugin.object) << plugin.problem;
    EXPECT_FALSE(plugin.object->Init(&empty, nullptr));
    EXPECT_FALSE(plugin.object->Init(nullptr, nullptr));
    // Loaded without a framework, so the library is freed here.
    FreeLibrary(plugin.library);
}
