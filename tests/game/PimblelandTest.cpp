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

#include "core/Environment.h"
#include "core/EventQueue.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Lines;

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
    explicit ListeningState(int* into) : heard(into) {}
    ICloneAble* Clone() override { return new ListeningState(*this); }
    void Render(KRenderer*) override {}
    bool ProcessEvent(const COutputEvent&) override
    {
        ++*heard;
        return false;
    }
    int* heard;
};

class PimblelandApp : public ::testing::Test {
protected:
    void SetUp() override { plat::test::UseFakeClock(true); }
    void TearDown() override { plat::test::UseFakeClock(false); }
};

}  // namespace

TEST_F(PimblelandApp, StartsWithTheRendererSetUpThePluginsLoadedAndAnUnnamedMenu)
{
    PluginLog log;
    TestAssets assets;
    TestPimbleland app;
    app.onFrame = [&](TestPimbleland& self, int) {
        FakeRenderer* renderer = Renderer(self);
        ASSERT_NE(nullptr, renderer);
        std::vector<tRenderCall> init = renderer->Calls("Initialize");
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
        EXPECT_EQ(std::vector<int>{20}, sound->volumes);

        EXPECT_EQ(assets.FontOf("GUI"), CGUIComponentDisplayer::Instance().GetDefaultFont());
        ASSERT_EQ(1u, self.GetStates().size());
        CGSMenu* menu = dynamic_cast<CGSMenu*>(self.GetTopState());
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ("", menu->GetClassName());
        self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(1, app.frames);
    // Renderer first, then input, then sound, which the game initialises a second time.
    Lines order;
    for (const std::string& line : log.lines)
        if (line == "renderer.Init" || line == "input.Init" || line == "sound.Init")
            order.push_back(line);
    EXPECT_EQ((Lines{"renderer.Init", "input.Init", "sound.Init", "sound.Init"}), order);
}

TEST_F(PimblelandApp, WithoutAUsableRendererStartUpStopsWithAFailingExitCode)
{
    struct Case {
        const char* what;
        std::string renderer;
    } cases[] = {
        {"library missing", ""},
        {"library without GetInterface", PluginPath("fake_no_interface")},
        {"GetInterface gives null", PluginPath("fake_null_interface")},
        {"Initialize fails", PluginPath("fake_renderer_initfails")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PluginLog log;
        TestPimbleland app;
        app.libraries["dx8renderer.dll"] = c.renderer;
        ASSERT_TRUE(app.Open());
        EXPECT_EQ(1, app.Run());
        EXPECT_EQ(0, app.frames);
        EXPECT_TRUE(app.GetStates().empty());
        EXPECT_EQ(nullptr, app.GetRenderer());
        // Nothing after the renderer was loaded.
        EXPECT_FALSE(Contains(log.lines, "input.Init"));
        EXPECT_FALSE(Contains(log.lines, "sound.Init"));
    }
}

TEST_F(PimblelandApp, MissingInputOrSoundLibrariesLeaveAMenuThatRunsAndQuits)
{
    TestAssets assets;
    TestPimbleland app;
    app.libraries["dxinput.dll"] = "";
    app.libraries["dx8sound.dll"] = PluginPath("fake_sound_initfails");
    app.onFrame = [&](TestPimbleland& self, int frame) {
        EXPECT_EQ(nullptr, self.GetInput());
        // The silent sound stands in.
        EXPECT_NE(nullptr, self.GetSound());
        EXPECT_EQ(nullptr, QV::Service::Environment::Instance()->GetService("Sound"));
        if (frame == 3)
            self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(3, app.frames);
}

TEST_F(PimblelandApp, AFrameClearsThenDrawsTheStatesThenTheGUIOverThem)
{
    TestAssets assets;
    TestPimbleland app;
    Lines ops;
    KRenderer* guiRenderer = nullptr;
    app.onFrame = [&](TestPimbleland& self, int frame) {
        if (frame == 1)
            Renderer(self)->ClearCalls();
        if (frame == 2) {
            ops = Renderer(self)->Ops();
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
        self.ChangeState(new ListeningState(&heard));
        CGUIComponentDisplayer::Instance().EventProducer<COutputEvent>::SendEvent(COutputEvent(1, 7, nullptr));
        self.PopState();
        answerWithoutState = self.ProcessEvent(COutputEvent(1, 7, nullptr));
        self.ShutDown(0);
    };
    ASSERT_TRUE(app.Open());
    EXPECT_EQ(0, app.Run());
    EXPECT_EQ(1, heard);
    EXPECT_TRUE(answerWithoutState);
    // After the exit the displayer no longer reaches the application.
    CGUIComponentDisplayer::Instance().EventProducer<COutputEvent>::SendEvent(COutputEvent(1, 7, nullptr));
    EXPECT_EQ(1, heard);
}

TEST_F(PimblelandApp, EscapeInTheMenuPopsEveryStateAndQuitsWithExitCodeZero)
{
    PluginLog log;
    TestAssets assets;
    TestPimbleland app;
    std::string secondMenuName;
    app.onFrame = [&](TestPimbleland& self, int frame) {
        if (frame == 1)
            CEventQueue::Instance()->Queue("App.ChangeState", "GSMenu", 0, 0, 0, 0);
        if (frame == 2) {
            secondMenuName = self.GetTopState() ? self.GetTopState()->GetClassName() : "none";
            Input(self)->PressKey(Kelvra::KEY_ESCAPE);
        }
        EXPECT_LE(frame, 3) << "Escape did not end the program";
        if (frame > 3)
            self.ShutDown(2);
    };
    ASSERT_TRUE(app.Open());
    HWND window = app.GetWindowHandle();
    EXPECT_EQ(0, app.Run());
    // Menus reached by name are named.
    EXPECT_EQ("GSMenu", secondMenuName);
    EXPECT_EQ(3, app.frames);
    EXPECT_TRUE(app.GetStates().empty());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(Contains(log.lines, "renderer.Unloaded"));
    EXPECT_TRUE(Contains(log.lines, "input.Unloaded"));
    EXPECT_TRUE(Contains(log.lines, "sound.Unloaded"));
}
