// The main loop on the fake clock: fixed steps and what is dropped, the order of one frame,
// F3 screenshots, the blocking inactive window, and start-up and shutdown with real plug-in
// libraries.
#include "app/AppTestSupport.h"
#include "app/TestApp.h"
#include "core/EventQueue.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"
#include "support/LogViewer.h"
#include "win/AppPath.h"

#include "plat/error.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using QV::Gamebase::tKFrameEvent;

namespace {

typedef std::vector<std::string> Lines;

// A state that writes what happens to it into a journal.
class JournalState : public IGameState<KRenderer> {
public:
    // The caller owns the journal; the state only appends to it.
    JournalState(std::vector<std::string>* into, const std::string& stateName) : journal(into), name(stateName) {}
    ICloneAble* Clone() override { return new JournalState(*this); }
    void Init() override { journal->push_back(name + ".Init"); }
    void Exit() override { journal->push_back(name + ".Exit"); }
    void Render(KRenderer*) override { journal->push_back(name + ".Render"); }
    void Update(float) override
    {
        journal->push_back(name + ".Update");
        if (onUpdate)
            onUpdate();
    }
    // Runs after Update has written its line.
    std::function<void()> onUpdate;
    std::vector<std::string>* journal;
    std::string name;
};

class MainLoop : public ::testing::Test {
protected:
    // With the fake clock, frame times change only when the test advances them.
    void SetUp() override { plat::test::UseFakeClock(true); }
    void TearDown() override
    {
        // Reset so later tests get the real clock and no idle hook.
        plat::test::SetIdleHandler(nullptr);
        plat::test::UseFakeClock(false);
    }
};

// Valid only once the fake renderer plug-in is loaded.
FakeRenderer* Renderer(TestApp& app)
{
    return static_cast<FakeRenderer*>(app.GetRenderer());
}
// Valid only once the fake input plug-in is loaded.
FakeInput* Input(TestApp& app)
{
    return static_cast<FakeInput*>(app.GetInput());
}

}  // namespace

// A frame that stalls gives the states at most the second that twenty fixed steps make up.
TEST_F(MainLoop, FixedStepsCatchUpAtMostTwentyAFrameAndTheStatesGetAtMostOneSecond)
{
    struct Case {
        double firstAdvance;
        double secondAdvance;
        int stepsInSecondFrame;
        int stepsInThirdFrame;
    } cases[] = {
        {1.04, 0.03, 20, 1},  // 0.04 stays owed and adds up with the next frame's time
        {1.02, 0.04, 20, 1},  // exactly twenty steps owed: nothing is dropped
        {1.20, 0.06, 20, 1},  // 0.2 s beyond twenty steps are dropped
        {30.0, 0.05, 20, 1},  // a long stall: the states still get one second
        {0.12, 0.00, 2, 0},
    };
    // The counts fit a 0.05 s step: 1.04 s owes 20 steps with 0.04 left, and 0.04 + 0.03 = 0.07
    // gives one more; 1.20 s owes 24, so 20 run and 0.2 s is dropped; 0.12 s gives 2 steps with
    // 0.02 left, too little for a step in the third frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstAdvance);
        TestApp app;
        std::vector<int> stepsPerFrame;
        int before = 0;
        // Records the steps done since the previous call, then steers the clock; the third frame
        // asks to shut down.
        app.onFrame = [&](TestApp& self, int frame) {
            stepsPerFrame.push_back(self.fixedSteps - before);
            before = self.fixedSteps;
            if (frame == 1)
                plat::test::AdvanceFakeClock(c.firstAdvance);
            else if (frame == 2)
                plat::test::AdvanceFakeClock(c.secondAdvance);
            else
                self.ShutDown(0);
        };
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(0, app.Run());
        // The first entry is 0 because the clock has not moved before the first frame.
        EXPECT_EQ((std::vector<int>{0, c.stepsInSecondFrame, c.stepsInThirdFrame}), stepsPerFrame);
        ASSERT_EQ(3u, app.elapsedSeen.size());
        // The states' elapsed time in the second frame is the first advance capped at one second.
        EXPECT_FLOAT_EQ(static_cast<float>(std::min(c.firstAdvance, 1.0)), app.elapsedSeen[1]);
    }
}

TEST_F(MainLoop, OneFrameUpdatesThenCarriesOutRequestsThenDrawsTheNewState)
{
    std::vector<std::string> journal;
    TestApp app;
    app.onInit = [&](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        JournalState* menu = new JournalState(&journal, "Menu");
        // Each update of Menu queues a change to a new Play state, handed over by pointer in the
        // first parameter.
        menu->onUpdate = [&journal, &self]() {
            journal.push_back("input updates: " + std::to_string(Input(self)->updateCount));
            CEventQueue::Instance()->Queue("App.ChangeState", "",
                                           reinterpret_cast<intptr_t>(new JournalState(&journal, "Play")), 0, 0, 0);
        };
        self.PushState(menu);
        return true;
    };
    // App.Update marks where onFrame runs within a frame.
    app.onFrame = [&](TestApp& self, int frame) {
        journal.push_back("App.Update");
        if (frame == 2)
            self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    // The journal shows one frame's order: input update, the states' Update, onFrame, queued
    // requests carried out, then drawing, so the new state is drawn in the frame that asked for
    // it; the frame that shuts down still draws before the states exit.
    EXPECT_EQ(0, app.Run());
    // The first paint of the new window draws a frame too.
    EXPECT_EQ((Lines{"Menu.Init", "Menu.Render", "Menu.Update", "input updates: 1", "App.Update", "Menu.Exit",
                     "Play.Init", "Play.Render", "Play.Update", "App.Update", "Play.Render", "Play.Exit"}),
              journal);
}

TEST_F(MainLoop, F3SavesNumberedScreenshotsInTheProgramFolderBeforeDrawing)
{
    TestApp app;
    std::vector<tRenderCall> shots;
    std::vector<std::string> ops;
    app.onInit = [](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        return true;
    };
    size_t callsBefore = 0;
    app.onFrame = [&](TestApp& self, int frame) {
        // F3 pressed in frames 1 and 3 gives two shots, numbered from 1 in the program's folder.
        if (frame == 1 || frame == 3)
            Input(self)->PressKey(Kelvra::KEY_F3);
        if (frame == 3)
            callsBefore = Renderer(self)->Calls().size();
        if (frame == 4) {
            Lines all = Renderer(self)->Ops();
            ops.assign(all.begin() + static_cast<long>(callsBefore), all.end());
        }
        if (frame == 5) {
            shots = Renderer(self)->Calls("SaveScreenshot");
            self.ShutDown(0);
        }
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    ASSERT_EQ(2u, shots.size());
    EXPECT_EQ(std::string(AppPath("shot1.tga")), shots[0].text);
    EXPECT_EQ(std::string(AppPath("shot2.tga")), shots[1].text);
    EXPECT_EQ(2, app.GetScreenshotCount());
    // The shot of frame 4 is taken before its drawing: it holds the frame presented last.
    EXPECT_EQ((Lines{"BeginScene", "EndScene", "Present", "SaveScreenshot"}), ops);
}

// A shot the renderer cannot write gives one line naming the file and why, from the
// renderer's last error; the next shot is tried again.
TEST_F(MainLoop, AScreenshotThatCannotBeSavedSaysSoInOneLine)
{
    LogViewer log;
    TestApp app;
    app.onInit = [](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        // The first shot fails, with the renderer's last error giving the reason.
        Renderer(self)->screenshotResult = false;
        Renderer(self)->screenshotError = ERROR_BAD_FILE_TYPE;
        return true;
    };
    // Shots 3 and 4 are saved: the third whole, the fourth in place with its folder not forced
    // to disk.
    app.onFrame = [&](TestApp& self, int frame) {
        // Each press is saved early in the next frame, before its onFrame, so the error set in
        // frame 2 is the second shot's, the success of frame 4 the third's and the error of frame
        // 6 the fourth's.
        if (frame == 1 || frame == 3 || frame == 5 || frame == 7)
            Input(self)->PressKey(Kelvra::KEY_F3);
        if (frame == 2)
            Renderer(self)->screenshotError = ERROR_DISK_FULL;
        if (frame == 4) {
            Renderer(self)->screenshotResult = true;
            Renderer(self)->screenshotError = ERROR_SUCCESS;
            // A stale error left by other code must not be reported: the third shot, saved with
            // success, gives no line.
            SetLastError(ERROR_LOST_WRITEBEHIND_DATA);  // left over from something else
        }
        if (frame == 6)
            Renderer(self)->screenshotError = ERROR_LOST_WRITEBEHIND_DATA;
        if (frame == 8)
            self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    // Each failure gives one error line, the folder that could not be forced to disk a warning,
    // and a success no line.
    EXPECT_EQ(log.Lines(),
              (Lines{"[Error]KFrameApp: the screenshot could not be saved to " + std::string(AppPath("shot1.tga")) +
                         " (not a regular file)\n",
                     "[Error]KFrameApp: the screenshot could not be saved to " + std::string(AppPath("shot2.tga")) +
                         " (the disk is full)\n",
                     "[Warning]KFrameApp: the screenshot was saved to " + std::string(AppPath("shot4.tga")) +
                         " but may not survive a crash (its folder could not be forced to disk)\n"}));
}

TEST_F(MainLoop, ShutdownRunsInOrderAfterTheFrameThatAskedAndEveryPluginIsUnloaded)
{
    PluginLog log;
    FrameEventTrace events;
    TestApp app;
    app.onInit = [&](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        self.LoadSound(PluginPath("fake_sound").c_str());
        // The state journals into the plug-in log, so state and plug-in calls form one sequence.
        self.PushState(new JournalState(&log.lines, "Menu"));
        self.EventProducer<tKFrameEvent>::AddListener(&events);
        return true;
    };
    app.onFrame = [&](TestApp& self, int frame) {
        if (frame == 2) {
            // Asks the window to close as a user would; the log is cleared so only what follows is
            // compared.
            plat::test::RequestClose(self.GetWindowHandle());
            log.lines.clear();
        }
        if (frame == 3)
            log.lines.push_back("frame 3");
    };
    ASSERT_TRUE(app.Open());
    HWND window = app.GetWindowHandle();
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(3, app.frames);
    // After the close request the loop still runs frame 3 whole, then the states exit, and
    // renderer, sound and input are released and unloaded in that order.
    EXPECT_EQ((Lines{"Menu.Render", "Menu.Update", "frame 3", "Menu.Render", "Menu.Exit", "renderer.ReleaseAssets",
                     "renderer.Release", "renderer.Exit", "renderer.Unloaded", "sound.Exit", "sound.Exit",
                     "sound.Unloaded", "input.Exit", "input.Exit", "input.Unloaded"}),
              log.lines);
    // The last frame event is AppExiting, ExitInstance is the app's last step, and the window is
    // destroyed by then.
    EXPECT_EQ(tKFrameEvent::AppExiting, events.types.back());
    EXPECT_EQ("ExitInstance", app.trace.back());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, app.GetRenderer());
    EXPECT_EQ(nullptr, app.GetInput());
}

TEST_F(MainLoop, AnInactiveWindowBlocksTheLoopUntilAMessageComes)
{
    TestApp app;
    int framesWhenIdle = -1;
    // Taking the focus away in frame 2 makes the window inactive.
    app.onFrame = [&](TestApp& self, int frame) {
        if (frame == 2)
            plat::test::Focus(self.GetWindowHandle(), false);
    };
    // Called when the loop waits for messages: the first call records how many frames ran and ends
    // the wait by asking to close; later calls return false.
    plat::test::SetIdleHandler([&]() {
        if (framesWhenIdle >= 0)
            return false;
        framesWhenIdle = app.frames;
        EXPECT_FALSE(app.IsActive());
        plat::test::RequestClose(app.GetWindowHandle());
        return true;
    });
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_GE(framesWhenIdle, 2);
    // No frame ran while the loop was blocked: the count at the wait is the final count.
    EXPECT_EQ(framesWhenIdle, app.frames);
}

// Another window has the focus for five seconds, then the window manager gives it back: the
// loop goes on without any input, and the first frame after starts its clocks from then.
TEST_F(MainLoop, BackInTheFocusTheLoopGoesOnByItselfAndPlaysNoneOfTheTimeAway)
{
    TestApp app;
    int stepsBefore = 0;
    std::vector<int> stepsPerFrame;
    app.onFrame = [&](TestApp& self, int frame) {
        stepsPerFrame.push_back(self.fixedSteps - stepsBefore);
        stepsBefore = self.fixedSteps;
        if (frame == 1)
            plat::test::AdvanceFakeClock(0.1);
        if (frame == 2)
            plat::test::Focus(self.GetWindowHandle(), false);
        if (frame == 4)
            self.ShutDown(0);
    };
    int idleCalls = 0;
    plat::test::SetIdleHandler([&]() {
        // A second wait would be one that nothing ends.
        if (++idleCalls > 1)
            return false;
        // Five seconds pass while blocked, then the focus comes back, which ends the wait.
        plat::test::AdvanceFakeClock(5.0);
        plat::test::Focus(app.GetWindowHandle(), true);
        return true;
    });
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    ASSERT_EQ(4, app.frames) << "the loop did not go on when the window was active again";
    // Frame 3, the first after the focus returns, sees 0 elapsed and no steps: the time away is
    // not played.
    EXPECT_EQ((std::vector<float>{0.0f, 0.1f, 0.0f, 0.0f}), app.elapsedSeen);
    EXPECT_EQ((std::vector<int>{0, 2, 0, 0}), stepsPerFrame);
}

TEST_F(MainLoop, AFailedStartReleasesThePluginsAndRunsNoFrame)
{
    PluginLog log;
    TestApp app;
    app.onInit = [](TestApp& self) {
        self.LoadRenderer(PluginPath("fake_renderer").c_str());
        self.LoadInput(PluginPath("fake_input").c_str());
        // A start that fails with an exit code: Run returns it without running a frame.
        self.ShutDown(4);
        return false;
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(4, app.Run());
    EXPECT_EQ(0, app.frames);
    EXPECT_EQ(nullptr, app.GetRenderer());
    EXPECT_EQ(nullptr, app.GetInput());
    EXPECT_EQ(KNullSound::Instance(), app.GetSound());
    EXPECT_EQ(KNullMusic::Instance(), app.GetMusic());
    // Both loaded plug-ins are released and unloaded, and sound and music stay the silent
    // fallbacks.
    EXPECT_EQ((Lines{"input.Init", "renderer.Exit", "renderer.Release", "renderer.Unloaded", "input.Exit", "input.Exit",
                     "input.Unloaded"}),
              log.lines);
}

TEST_F(MainLoop, LogArgumentsSwitchOnTheirChannelsBeforeStartUp)
{
    // Commas list several channels, and an empty one counts as a channel; a quoted argument works,
    // while upper-case /LOG and text glued before /log do not.
    plat::test::SetCommandLine("pimbleland /log:Renderer,,Sound, \"/log:Input\" /LOG:Game x/log:Menu -w");
    TestApp app;
    std::list<std::string> linesAtInit;
    app.onInit = [&](TestApp& self) {
        // Captures what had been logged when onInit ran.
        linesAtInit = self.GetLines();
        return false;
    };
    ASSERT_TRUE(app.Open());
    app.Run();
    // Clears the command line so later tests see none.
    plat::test::SetCommandLine(nullptr);
    for (const char* on : {"Renderer", "", "Sound", "Input"})
        EXPECT_TRUE(app.logger.IsChannelEnabled(on)) << on;
    for (const char* off : {"Game", "Menu", "x/log:Menu"})
        EXPECT_FALSE(app.logger.IsChannelEnabled(off)) << off;
    // Only the InitInstance line had been logged when onInit ran.
    EXPECT_EQ(std::list<std::string>{"KFrameApp Kelvra 1.0 InitInstance done"}, linesAtInit);
}

TEST_F(MainLoop, TheSplashWritesLoadingInWhiteOnBlackInTheMiddle)
{
    TestApp app;
    ASSERT_TRUE(app.Open());
    UpdateWindow(app.GetWindowHandle());  // the first paint is done, as before any start
    app.ShowSplash();
    HWND window = app.GetWindowHandle();
    // Counts light pixels inside the middle box and any non-black pixel outside it; pixels in the
    // box that are not light are not counted.
    int white = 0, other = 0;
    for (int y = 0; y < 480; y += 1)
        for (int x = 0; x < 640; x += 1) {
            // The shifts read red, green and blue from bits 16, 8 and 0; light means every channel
            // is at least 0x80.
            uint32_t pixel = plat::test::SurfacePixel(window, x, y);
            // The box spans x 271 to 369 and y 226 to 254 of the 640 by 480 surface.
            bool inMiddle = x > 270 && x < 370 && y > 225 && y < 255;
            bool light = ((pixel >> 16) & 0xFF) >= 0x80 && ((pixel >> 8) & 0xFF) >= 0x80 && (pixel & 0xFF) >= 0x80;
            if (light && inMiddle)
                ++white;
            else if ((pixel & 0xFFFFFF) != 0 && !inMiddle)
                ++other;
        }
    // More than 20 light pixels in the box, and nothing drawn on the black outside it.
    EXPECT_GT(white, 20);
    EXPECT_EQ(0, other);
}
