// The console: typed characters edit the input line, Enter makes it a command (quit,
// name=value, the settings listing, SwitchRenderer), and the lines are drawn newest first
// above the input line through the recording renderer or into the window.
#include "app/AppTestSupport.h"
#include "app/ConsoleRig.h"
#include "support/FakeInput.h"
#include "support/FakeRenderer.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using QV::Gamebase::tKFrameEvent;

namespace {

typedef std::vector<std::string> Lines;

// The texts drawn with DrawText, with their x and y, in order.
struct Drawn {
    int64_t x, y;
    std::string text;
    bool operator==(const Drawn& o) const { return x == o.x && y == o.y && text == o.text; }
};
std::vector<Drawn> DrawnTexts(const FakeRenderer& renderer)
{
    std::vector<Drawn> texts;
    for (const tRenderCall& call : renderer.Calls("DrawText"))
        texts.push_back({call.ints[0], call.ints[1], call.text});
    return texts;
}

class StillState : public IGameState<KRenderer> {
public:
    ICloneAble* Clone() override { return new StillState(*this); }
    void Render(KRenderer*) override {}
};

}  // namespace

TEST(AppConsole, EnterRunsTheFirstCommandThatApplies)
{
    struct Case {
        std::string typed;
        Lines printed;
        std::map<std::string, std::string> settings;
        bool quits;
    } cases[] = {
        {"a=b=c", {"a set to b=c"}, {{"a", "b=c"}}, false},
        {"=x", {}, {}, false},
        {"quit", {}, {}, true},
        {"QUIT", {}, {}, false},
        {"quit ", {}, {}, false},
        {"SwitchRenderer x=y", {"SwitchRenderer x set to y"}, {{"SwitchRenderer x", "y"}}, false},
        // Backspace, also on the empty line, and control codes that are not taken.
        // clang-format off
        {"x\b\b\bnam\x01\x1b" "e=v\xe4", {"name set to v\xe4"}, {{"name", "v\xe4"}}, false},
        // clang-format on
        {"", {}, {}, false},
        {"hello", {}, {}, false},
        {"set", {}, {}, false},  // nothing to list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ConsoleRig rig;
        rig.Send(WM_KEYDOWN, VK_F11);
        ASSERT_TRUE(rig.app.IsConsoleOpen());
        rig.Enter(c.typed);
        EXPECT_EQ(c.printed, rig.Printed());
        EXPECT_EQ(c.settings, rig.app.GetVars());
        EXPECT_EQ(c.quits, rig.app.IsQuitRequested());
    }
}

TEST(AppConsole, AnyLineWithSetListsTheSettingsInKeyOrder)
{
    for (const char* line : {"set", "reset", "sunset"}) {
        ConsoleRig rig;
        rig.app.SetVar("b", "2");
        rig.app.SetVar("FX.Volume", "60");
        rig.app.SetVar("a", "");
        rig.OpenConsole();
        rig.Enter(line);
        EXPECT_EQ((Lines{"FX.Volume=60", "a=", "b=2"}), rig.Printed()) << line;
    }
}

TEST(AppConsole, CharactersOutsideTheOpenConsoleAreNotTyped)
{
    ConsoleRig rig;
    rig.Enter("a=1");
    rig.OpenConsole();
    rig.Enter("b=2");
    EXPECT_EQ((std::map<std::string, std::string>{{"b", "2"}}), rig.app.GetVars());
}

TEST(AppConsole, LongValuesAreStoredWholeAndPrintedCut)
{
    ConsoleRig rig;
    rig.OpenConsole();
    std::string value(5000, 'v');
    rig.Enter("k=" + value);
    EXPECT_EQ(value, rig.app.GetVar("k"));
    ASSERT_EQ(1u, rig.Printed().size());
    EXPECT_EQ(("k set to " + value).substr(0, 2999), rig.Printed()[0]);
}

TEST(AppConsole, OpeningStopsTheInputPluginAndClosingStartsItAgain)
{
    ConsoleRig rig;
    FakeInput* input = static_cast<FakeInput*>(rig.app.LoadInput(PluginPath("fake_input").c_str()));
    ASSERT_NE(nullptr, input);
    int initsBefore = input->initCount;
    rig.Send(WM_KEYDOWN, VK_F11);
    EXPECT_EQ(1, input->exitCount);
    rig.Type("ab");
    rig.Send(WM_KEYDOWN, VK_F11);
    EXPECT_FALSE(rig.app.IsConsoleOpen());
    EXPECT_EQ(initsBefore + 1, input->initCount);
    EXPECT_EQ(rig.app.GetWindowHandle(), input->initWindow);
    EXPECT_EQ(QV::Service::Environment::Instance(), input->initEnvironment);
    // The input line waits for the console to open again.
    rig.Send(WM_KEYDOWN, VK_F11);
    rig.Enter("=1");
    EXPECT_EQ("1", rig.app.GetVar("ab"));
}

TEST(AppConsole, DrawsNewestLinesUpwardsAndTheInputLineAtItsFixedRow)
{
    ConsoleRig rig;
    FakeRenderer* renderer = rig.StartRenderer();
    ASSERT_NE(nullptr, renderer);
    for (int i = 0; i < 60; ++i)
        rig.app.Print("line %d", i);  // the oldest eleven are gone
    rig.OpenConsole();
    rig.Type("xy");

    renderer->ClearCalls();
    rig.app.DrawConsole();  // the first drawing only makes the font
    EXPECT_EQ(Lines{"CreateDefaultFont"}, renderer->Ops());

    renderer->ClearCalls();
    rig.app.DrawConsole();
    ASSERT_FALSE(renderer->Calls().empty());
    EXPECT_EQ("SetRenderMode", renderer->Calls()[0].op);
    EXPECT_EQ(KRenderer::MODE_ALPHA_TEXTURED, renderer->Calls()[0].ints[0]);
    std::vector<Drawn> expected;
    for (int i = 0; i < 34; ++i)  // 450 down to -12; the next row would be above -14
        expected.push_back({4, 450 - 14 * i, "line " + std::to_string(59 - i)});
    expected.push_back({4, 465, "xy_"});
    EXPECT_EQ(expected, DrawnTexts(*renderer));
    for (const tRenderCall& call : renderer->Calls("DrawText")) {
        EXPECT_EQ(0xFFFFFFFF, call.ints[2]);
        EXPECT_EQ(renderer->DefaultFont(), call.object);
    }

    // A taller window: the lines start from its bottom, the input line stays at 465; the
    // size change made the renderer drop its fonts, so the console makes a new one first.
    plat::test::ResizeClient(rig.app.GetWindowHandle(), 640, 600);
    renderer->ClearCalls();
    rig.app.DrawConsole();
    rig.app.DrawConsole();
    EXPECT_EQ(1u, renderer->Count("CreateDefaultFont"));
    std::vector<Drawn> drawn = DrawnTexts(*renderer);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ((Drawn{4, 570, "line 59"}), drawn.front());
    EXPECT_EQ((Drawn{4, 465, "xy_"}), drawn.back());
    EXPECT_EQ(0, renderer->staleFontUses);
}

TEST(AppConsole, WithoutARendererItPaintsWhiteTextOnBlackIntoTheWindow)
{
    ConsoleRig rig;
    rig.app.Print("WWWWWWWW");
    rig.OpenConsole();
    rig.Type("WWWW");
    HWND window = rig.app.GetWindowHandle();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    auto lightIn = [&](int top, int bottom) {
        int light = 0, other = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 640; ++x) {
                uint32_t pixel = plat::test::SurfacePixel(window, x, y);
                if (((pixel >> 16) & 0xFF) >= 0x80 && ((pixel >> 8) & 0xFF) >= 0x80 && (pixel & 0xFF) >= 0x80)
                    ++light;
                else if ((pixel & 0xFFFFFF) != 0)
                    ++other;
            }
        return light;
    };
    EXPECT_GT(lightIn(450, 464), 20);  // the printed line
    EXPECT_GT(lightIn(465, 479), 20);  // the input line
    EXPECT_EQ(0, lightIn(0, 440));
    EXPECT_EQ(0, lightIn(479, 480));
}

TEST(AppConsole, SwitchRendererIsRefusedWhileAStateUsesTheRenderer)
{
    PluginLog log;
    ConsoleRig rig;
    FakeRenderer* renderer = rig.StartRenderer();
    rig.app.PushState(new StillState);
    rig.OpenConsole();
    log.lines.clear();
    rig.Enter("SwitchRenderer " + PluginPath("fake_renderer"));
    EXPECT_EQ(renderer, rig.app.GetRenderer());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Lines{"SwitchRenderer " + PluginPath("fake_renderer") + " refused: game states still use the renderer"},
              rig.Printed());
    rig.app.PopState();
}

TEST(AppConsole, SwitchRendererStartsTheNewRendererOrLeavesNone)
{
    PluginLog log;
    ConsoleRig rig;
    FrameSizeTrace sizes(rig.app);
    ASSERT_NE(nullptr, rig.StartRenderer());
    rig.OpenConsole();
    rig.app.DrawConsole();  // the console font of the first library
    log.lines.clear();

    // A renderer that does not start: none is left, and the console draws into the window.
    rig.Enter("SwitchRenderer " + PluginPath("fake_renderer_initfails"));
    EXPECT_EQ(nullptr, rig.app.GetRenderer());
    EXPECT_EQ((Lines{"renderer.ReleaseAssets", "renderer.Exit", "renderer.Release", "renderer.Unloaded",
                     "renderer.Init", "renderer.Exit", "renderer.Release", "renderer.Unloaded"}),
              log.lines);
    EXPECT_EQ("SwitchRenderer " + PluginPath("fake_renderer_initfails") + ": the renderer did not start, no renderer",
              rig.Printed().back());
    rig.app.DrawConsole();

    // And back: the recording renderer starts as at start-up and gets its own console font.
    log.lines.clear();
    sizes.sizes.clear();
    rig.Enter("SwitchRenderer " + PluginPath("fake_renderer"));
    FakeRenderer* renderer = static_cast<FakeRenderer*>(rig.app.GetRenderer());
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ((Lines{"renderer.Init"}), log.lines);
    ASSERT_EQ(1u, renderer->Calls("Initialize").size());
    EXPECT_EQ((std::vector<int64_t>{640, 480, 16, 0}), renderer->Calls("Initialize")[0].ints);
    EXPECT_EQ(rig.app.GetWindowHandle(), renderer->window);
    EXPECT_EQ(QV::Service::Environment::Instance(), renderer->environment);
    EXPECT_EQ(renderer, QV::Service::Environment::Instance()->GetService("Renderer"));
    ASSERT_FALSE(sizes.sizes.empty());
    EXPECT_EQ(tPoint(640, 480), sizes.sizes.back());

    renderer->ClearCalls();
    rig.app.DrawConsole();
    rig.app.DrawConsole();
    EXPECT_EQ(1u, renderer->Count("CreateDefaultFont"));
    EXPECT_EQ(renderer->DefaultFont(), renderer->Calls("DrawText").at(0).object);

    // A library that is not there leaves no renderer either.
    rig.Enter("SwitchRenderer no_such_renderer.dll");
    EXPECT_EQ(nullptr, rig.app.GetRenderer());
    EXPECT_EQ("SwitchRenderer no_such_renderer.dll: no renderer in that library", rig.Printed().back());
}
