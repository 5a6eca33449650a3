// The game's application: start-up with the test plug-ins standing in for the game's, each
// failure that stops it and those that do not, one frame's drawing, GUI events to the top
// state, and the exit that pops every state.
#include "GSMenu.h"
#include "game/TestAssets.h"
#include "game/TestPimbleland.h"
#include "gui/ComponentDisplayer.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"
#include "support/FakeSound.h"
#include "support/LogViewer.h"

#include "core/Environment.h"
#include "core/EventQueue.h"
#include "win/AppPath.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Lines;

// These casts hold only while the test plug-ins are the ones loaded; a getter that gives null, as
// after a failed start-up, stays null through the cast.
FakeRenderer* Renderer(CKFrameApp& app)
{
    return static_cast<FakeRenderer*>(app.GetRenderer());
}
FakeInput* Input(CKFrameApp& app)
{
    return static_cast<FakeInput*>(app.GetInput());
}
FakeSound* Sound(CKFrameApp& app)
{
    return static_cast<FakeSound*>(app.GetSound());
}

bool Contains(const Lines& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A state that counts the GUI output events it is handed.
class ListeningState : public IGameState<KRenderer> {
public:
    // Holds a pointer to the test's counter; Clone copies that pointer, so every clone counts into
    // the same place.
    explicit ListeningState(int* into) : heard(into) {}
    ICloneAble* Clone() override { return new ListeningState(*this); }
    void Render(KRenderer*) override {}
    // Counts and answers false, so the count shows how many times the event reached this state.
    bool ProcessEvent(const COutputEvent&) override
    {
        ++*heard;
        return false;
    }
    int* heard;
};

class PimblelandApp : public ::testing::Test {
protected:
    // Every test runs on the fake clock, and TearDown turns it back off.
    void SetUp() override { plat::test::UseFakeClock(true); }
    void TearDown() override { plat::test::UseFakeClock(false); }
};

}  // namespace

TEST_F(PimblelandApp, StartsWithTheRendererSetUpThePluginsLoadedAndAnUnnamedMenu)
{
    PluginLog log;
    TestAssets assets;
    TestPimbleland app;
    // onFrame runs once per frame with the frame number; every start-up check happens in frame 1,
    // which then ends the run.
    app.onFrame = [&](TestPimbleland& self, int) {
        FakeRenderer* renderer = Renderer(self);
        ASSERT_NE(nullptr, renderer);
        std::vector<tRenderCall> init = renderer->Calls("Initialize");
        // Initialize was called exactly once during start-up.
        ASSERT_EQ(1u, init.size());
        EXPECT_EQ((std::vector<int64_t>{640, 480, 16, 0}), init[0].ints);
        EXPECT_EQ(self.GetWindowHandle(), renderer->window);
        EXPECT_EQ(QV::Service::Environment::Instance(), renderer->environment);
        EXPECT_EQ(26u, renderer->states[22]);
        EXPECT_EQ(26u, renderer->states[23]);
        const tColor startMaterial[5] = {0, 0xFF808080u, 0, 0, 0};
        EXPECT_TRUE(std::equal(startMaterial, startMaterial + 5, renderer->material.word));

        ASSERT_NE(nullptr, Input(self));
        FakeSound* sound = Sound(self);
        ASSERT_NE(nullptr, sound);
        // Once by the loader and once more by the game.
        EXPECT_EQ(2, sound->initCount);
        EXPECT_EQ(16, sound->lastBits);
        // The game set the volume once, to 20.
        EXPECT_EQ(std::vector<int>{20}, sound->volumes);

        EXPECT_EQ(assets.FontOf("GUI"), CGUIComponentDisplayer::Instance().GetDefaultFont());
        ASSERT_EQ(1u, self.GetStates().size());
        CGSMenu* menu = dynamic_cast<CGSMenu*>(self.GetTopState());
        ASSERT_NE(nullptr, menu);
        // A menu the application starts with has an empty class name; one reached through
        // App.ChangeState is named, as the Escape test checks.
        EXPECT_EQ("", menu->GetClassName());
        self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    // Run returns the code given to ShutDown, and stopping inside frame 1 leaves a single frame.
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(1, app.frames);
    // Renderer first, then input, then sound, which the game initialises a second time.
    Lines order;
    // Only the three Init lines are kept, so other plug-in log lines cannot disturb the order.
    for (const std::string& line : log.lines)
        if (line == "renderer.Init" || line == "input.Init" || line == "sound.Init")
            order.push_back(line);
    EXPECT_EQ((Lines{"renderer.Init", "input.Init", "sound.Init", "sound.Init"}), order);
}

TEST_F(PimblelandApp, WithoutAUsableRendererOrInputStartUpStopsWithOneLineAndAFailingExitCode)
{
    // Each case swaps one of the game's libraries, named by its Windows file name, for a test
    // plug-in path; an empty path is reported as a missing file under QV_TEST_DIR/missing with a
    // .so name.
    struct Case {
        const char* what;
        const char* library;  // of the game's, replaced by
        std::string path;
        std::string line;
    } cases[] = {
        {"no renderer library", "dx8renderer.dll", "",
         "no renderer: " QV_TEST_DIR "/missing/dx8renderer.so is missing"},
        {"a renderer library without GetInterface", "dx8renderer.dll", PluginPath("fake_no_interface"),
         "no renderer: " + PluginFile("fake_no_interface") + " is not a renderer plug-in"},
        {"a renderer library whose GetInterface gives null", "dx8renderer.dll", PluginPath("fake_null_interface"),
         "no renderer: " + PluginFile("fake_null_interface") + " is not a renderer plug-in"},
        {"the input plug-in in the renderer's place", "dx8renderer.dll", PluginPath("fake_input"),
         "no renderer: " + PluginFile("fake_input") + " is an input plug-in, not a renderer plug-in"},
        {"the renderer's Initialize fails", "dx8renderer.dll", PluginPath("fake_renderer_initfails"),
         "the renderer cannot be initialised for 640x480"},
        {"no input library", "dxinput.dll", "", "no input: " QV_TEST_DIR "/missing/dxinput.so is missing"},
        {"the sound plug-in in the input's place", "dxinput.dll", PluginPath("fake_sound"),
         "no input: " + PluginFile("fake_sound") + " is a sound plug-in, not an input plug-in"},
        {"an input plug-in whose GetInterface gives null", "dxinput.dll", PluginPath("fake_input_null_interface"),
         "no input: " + PluginFile("fake_input_null_interface") + " has no input interface"},
        {"the input's Init fails", "dxinput.dll", PluginPath("fake_input_initfails"),
         "no input: the input plug-in did not start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every object is made anew per case, so one case's loaded plug-ins and log lines cannot
        // reach the next.
        PluginLog log;
        TestAssets assets;
        TestPimbleland app;
        LogViewer viewer;
        app.libraries[c.library] = c.path;
        ASSERT_TRUE(app.Open());
        // A start-up failure gives exit code 1 before any frame and leaves no state.
        EXPECT_EQ(1, app.Run());
        EXPECT_EQ(0, app.frames);
        EXPECT_TRUE(app.GetStates().empty());
        // Exactly one line reaches the log: the error prefix, the reason and a newline.
        EXPECT_EQ(Lines{"[Error]Pimbleland: start-up failed: " + c.line + "\n"}, viewer.Lines());
        // Nothing after the plug-in that failed is loaded, and what was loaded is unloaded again.
        EXPECT_FALSE(Contains(log.lines, "sound.Init"));
        // A renderer failure stops before input is initialised; an input failure comes after the
        // renderer loaded, so the renderer must have been unloaded.
        if (std::string(c.library) == "dx8renderer.dll")
            EXPECT_FALSE(Contains(log.lines, "input.Init"));
        else
            EXPECT_TRUE(Contains(log.lines, "renderer.Unloaded"));
        EXPECT_EQ(nullptr, app.GetRenderer());
        EXPECT_EQ(nullptr, app.GetInput());
    }
}

TEST_F(PimblelandApp, WithoutTheAssetProjectStartUpStopsBeforeAnyPlugin)
{
    PluginLog log;
    TestPimbleland app;
    LogViewer viewer;
    // Marks the asset project as not loaded, which stops start-up before the log records any
    // plug-in.
    app.projectLoaded = false;
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(1, app.Run());
    EXPECT_EQ(0, app.frames);
    // The program folder the tests see may hold a project: then it is one that could not be read.
    std::string project = AppPathString("%s", "pimbleland.assetproject");
    std::string problem = std::filesystem::exists(project) ? " cannot be read" : " is missing";
    EXPECT_EQ(Lines{"[Error]Pimbleland: start-up failed: no asset project: " + project + problem + "\n"},
              viewer.Lines());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PimblelandApp, AMissingOrFailingSoundLeavesAtMostOneLineAndASilentMenuThatRuns)
{
    struct Case {
        const char* what;
        std::string sound;
        // The first two cases give one warning each; the failing Init gives no line from the
        // application.
        Lines said;
    } cases[] = {
        {"library missing",
         "",
         {"[Warning]Pimbleland: no sound: " QV_TEST_DIR "/missing/dx8sound.so is missing; the game runs silent\n"}},
        {"the input plug-in in its place",
         PluginPath("fake_input"),
         {"[Warning]Pimbleland: no sound: " + PluginFile("fake_input") +
          " is an input plug-in, not a sound plug-in; the game runs silent\n"}},
        // A plug-in that does not start says why itself.
        {"Init fails", PluginPath("fake_sound_initfails"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestAssets assets;
        TestPimbleland app;
        LogViewer viewer;
        Lines startUp;
        app.libraries["dx8sound.dll"] = c.sound;
        // Frame 1 captures the log as start-up left it; each frame checks the run goes on with
        // input and a sound object while no Sound service is registered.
        app.onFrame = [&](TestPimbleland& self, int frame) {
            if (frame == 1)
                startUp = viewer.Lines();
            EXPECT_NE(nullptr, self.GetInput());
            // The silent sound stands in.
            EXPECT_NE(nullptr, self.GetSound());
            EXPECT_EQ(nullptr, QV::Service::Environment::Instance()->GetService("Sound"));
            if (frame == 3)
                self.ShutDown(0);
        };
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(0, app.Run());
        // Three frames with broken sound show the menu keeps running.
        EXPECT_EQ(3, app.frames);
        EXPECT_EQ(c.said, startUp);
    }
}

TEST_F(PimblelandApp, AFrameClearsThenDrawsTheStatesThenTheGUIOverThem)
{
    TestAssets assets;
    TestPimbleland app;
    Lines ops;
    KRenderer* guiRenderer = nullptr;
    app.onFrame = [&](TestPimbleland& self, int frame) {
        // Clearing in frame 1 drops start-up's calls, so what frame 2 reads begins with a frame's
        // drawing.
        if (frame == 1)
            Renderer(self)->ClearCalls();
        if (frame == 2) {
            ops = Renderer(self)->Ops();
            // While the application runs, the GUI displayer draws through the application's
            // renderer.
            guiRenderer = CGUIComponentDisplayer::Instance().renderer;
            EXPECT_EQ(self.GetRenderer(), guiRenderer);
            self.ShutDown(0);
        }
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    // Frame 1's drawing, as frame 2 found it: the menu's texts come between the clear and the
    // GUI's own set-up (depth off, opaque mode).
    ASSERT_GE(ops.size(), 10u);
    EXPECT_EQ((Lines{"BeginScene", "Clear", "SetRenderMode", "DrawText", "DrawText", "DrawText", "SetRenderState",
                     "SetRenderMode"}),
              Lines(ops.begin(), ops.begin() + 8));
    EXPECT_EQ((Lines{"EndScene", "Present"}), Lines(ops.end() - 2, ops.end()));
    // Nothing of the GUI points at the application or its renderer once it is gone.
    EXPECT_EQ(nullptr, CGUIComponentDisplayer::Instance().renderer);
    EXPECT_EQ(nullptr, CGUIComponentDisplayer::Instance().GetDefaultFont());
}

TEST_F(PimblelandApp, GUIOutputEventsReachTheTopStateAndAreAnsweredTrueWithoutOne)
{
    TestAssets assets;
    TestPimbleland app;
    int heard = 0;
    bool answerWithoutState = false;
    app.onFrame = [&](TestPimbleland& self, int) {
        // The listening state becomes the top state, and the displayer's SendEvent must carry the
        // event through the application to it.
        self.ChangeState(new ListeningState(&heard));
        CGUIComponentDisplayer::Instance().EventProducer<COutputEvent>::SendEvent(COutputEvent(1, 7, nullptr));
        self.PopState();
        // With the listening state popped, the application answers this event itself and must say
        // true.
        answerWithoutState = self.ProcessEvent(COutputEvent(1, 7, nullptr));
        self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(1, heard);
    EXPECT_TRUE(answerWithoutState);
    // After the exit the displayer no longer reaches the application.
    CGUIComponentDisplayer::Instance().EventProducer<COutputEvent>::SendEvent(COutputEvent(1, 7, nullptr));
    // Still 1: the counter outlives the application, so any further delivery would show here.
    EXPECT_EQ(1, heard);
}

TEST_F(PimblelandApp, EscapeInTheMenuPopsEveryStateAndQuitsWithExitCodeZero)
{
    PluginLog log;
    TestAssets assets;
    TestPimbleland app;
    std::string secondMenuName;
    // Frame 1 queues a change to the state named GSMenu; by frame 2 it is the top state, and
    // Escape is pressed there.
    app.onFrame = [&](TestPimbleland& self, int frame) {
        if (frame == 1)
            CEventQueue::Instance()->Queue("App.ChangeState", "GSMenu", 0, 0, 0, 0);
        if (frame == 2) {
            secondMenuName = self.GetTopState() ? self.GetTopState()->GetClassName() : "none";
            Input(self)->PressKey(Kelvra::KEY_ESCAPE);
        }
        // Escape must end the run by frame 3; otherwise ShutDown(2) stops it with an exit code
        // that fails the check after Run.
        EXPECT_LE(frame, 3) << "Escape did not end the program";
        if (frame > 3)
            self.ShutDown(2);
    };
    ASSERT_TRUE(app.Open());
    // The handle is taken before Run so that the window's destruction on exit can be checked
    // afterwards.
    HWND window = app.GetWindowHandle();
    EXPECT_EQ(0, app.Run());
    // Menus reached by name are named.
    EXPECT_EQ("GSMenu", secondMenuName);
    EXPECT_EQ(3, app.frames);
    // The exit pops every state, destroys the window and unloads all three plug-ins.
    EXPECT_TRUE(app.GetStates().empty());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Contains(log.lines, "renderer.Unloaded"));
    EXPECT_TRUE(Contains(log.lines, "input.Unloaded"));
    EXPECT_TRUE(Contains(log.lines, "sound.Unloaded"));
}
