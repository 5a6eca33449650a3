// The real program started headless from a copy of the program folder, driven by an input
// script on the fixed frame step: the menu drawn and photographed, Escape quitting with 0, a
// missing first stage leading back to the menu, starts without the asset project, the
// renderer, the input plug-in or a display ending as they should, each broken install saying
// on stderr what is missing or damaged, and SIGTERM or Ctrl+C ending a run with sound as a
// close does. Each suite is one scenario.
#include "e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace {

// The menu's three lines are light on black, at the left; nothing is drawn below them.
void ExpectMenuShown(const QV::Graphic::ImageData& shot)
{
    ASSERT_EQ(640, shot.GetWidth());
    ASSERT_EQ(480, shot.GetHeight());
    const int lineTops[] = {20, 70, 120};
    for (int top : lineTops) {
        SCOPED_TRACE(top);
        EXPECT_GT(BrightPixels(shot, 20, top, 320, top + 40), 30);
    }
    EXPECT_EQ(0, BrightPixels(shot, 0, 200, 640, 480));
    EXPECT_EQ(0, BrightPixels(shot, 400, 0, 640, 480));
}

}  // namespace

TEST(StartAndQuit, TheMenuIsDrawnF3PhotographsItAndEscapeQuitsWithZero)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    tRunResult run = RunScript(copy, "10 press F3\n20 press ESCAPE\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    std::unique_ptr<QV::Graphic::ImageData> shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot) << "no shot1.tga in " << copy.Folder();
    ExpectMenuShown(*shot);
    EXPECT_FALSE(copy.Has("shot2.tga"));
}

TEST(MissingStage, PlayWithoutTheFirstStageComesBackToTheMenu)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy({"data/stage1.lev"});
    tRunResult run = RunScript(copy, "10 press P\n30 press F3\n40 press ESCAPE\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    std::unique_ptr<QV::Graphic::ImageData> shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot);
    ExpectMenuShown(*shot);
}

TEST(NoInputPlugin, TheProgramStartsAndAWindowCloseEndsItWithZero)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy({"dxinput.so"});
    tRunResult run = RunScript(copy, "10 press ESCAPE\n20 close\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
}

TEST(NoAssetProject, TheProgramStartsPlaysAndQuitsWithZero)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy({"pimbleland.assetproject"});
    tRunResult run = RunScript(copy, "10 press F3\n20 press P\n40 press ESCAPE\n60 press ESCAPE\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    // Without fonts the menu's texts are not drawn, but the frame is.
    std::unique_ptr<QV::Graphic::ImageData> shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot);
    EXPECT_EQ(0, BrightPixels(*shot, 0, 0, 640, 480));
}

TEST(NoRendererPlugin, StartUpStopsWithAMessageAndExitCodeOne)
{
    ProgramCopy copy({"dx8renderer.so"});
    tRunResult run = RunProgram(copy);
    EXPECT_EQ(1, run.exitCode) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find("start-up failed")) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find("renderer")) << run.errors;
}

TEST(NoDisplay, TheProgramSaysSoAndExitsWithOne)
{
    ProgramCopy copy;
    tRunResult run = RunProgram(copy, {{"QV_VIDEO_BACKEND", nullptr},
                                       {"DISPLAY", nullptr},
                                       {"WAYLAND_DISPLAY", nullptr},
                                       {"SDL_VIDEODRIVER", nullptr}});
    EXPECT_EQ(1, run.exitCode) << run.errors;
    EXPECT_NE(std::string::npos, run.errors.find("main window cannot be opened")) << run.errors;
}

TEST(TerminationSignal, SigtermOrSigintEndsARunWithSoundWithinTwoSecondsAsACloseDoes)
{
    REQUIRE_SCRIPTED_RUNS();
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ProgramCopy copy;
        copy.WriteBeside("script.txt", "10 press F3\n");  // then the menu runs on
        std::string script = copy.Beside("script.txt");
        pid_t program = StartProgram(copy, {{"PIMBLE_INPUT_SCRIPT", script.c_str()}, {"SDL_AUDIODRIVER", "dummy"}});
        bool running = WaitForFile(copy.Folder(), "shot1.tga", program);
        kill(program, signal);
        int exitCode = WaitForExit(program, 2000);
        tRunResult run = FinishProgram(copy, -1);
        EXPECT_TRUE(running) << run.errors;
        EXPECT_EQ(0, exitCode) << run.errors;
    }
}

TEST(BrokenInstall, EachCaseSaysOnStderrOnceWhatIsMissingOrDamagedAndTheGameRunsOn)
{
    REQUIRE_SCRIPTED_RUNS();
    struct Case {
        const char* what;
        const char* leftOut;   // a file of the program folder, or a folder removed whole
        const char* replaced;  // given these bytes instead
        const char* audioDriver;
        std::vector<std::string> said;  // each once on stderr
    };
    const Case cases[] = {
        {"no stage folder",
         "data",
         nullptr,
         "dummy",
         {"[Error]Pimbleland: no stage to play: ", "data/stage1.lev is missing"}},
        {"a damaged stage",
         nullptr,
         "data/stage1.lev",
         "dummy",
         {"[Error]Pimbleland: the stage file ", "stage1.lev is damaged"}},
        {"a damaged asset project",
         nullptr,
         "pimbleland.assetproject",
         "dummy",
         {"[Error]Pimbleland: the asset project ", "pimbleland.assetproject cannot be read"}},
        {"no font file", "fonts/DejaVuSans.ttf", nullptr, "dummy", {"[Error]dx8renderer: font GUI: cannot load "}},
        {"no mesh file",
         "mesh/ghost.obj",
         nullptr,
         "dummy",
         {"[Error]dx8renderer: mesh Ghost: ", "cannot open the file"}},
        {"no texture file", "gfx/tiles.tga", nullptr, "dummy", {"[Error]dx8renderer: image Tiles: cannot load "}},
        {"no input plug-in", "dxinput.so", nullptr, "dummy", {"[Error]Pimbleland: no input (the dxinput plug-in"}},
        {"a damaged input plug-in",
         nullptr,
         "dxinput.so",
         "dummy",
         {"[Error]Pimbleland: no input (the dxinput plug-in"}},
        {"no sound plug-in", "dx8sound.so", nullptr, "dummy", {"[Warning]Pimbleland: no sound (the dx8sound plug-in"}},
        {"no such audio driver",
         nullptr,
         nullptr,
         "none-such",
         {"[Error]DX8Sound: no audio output: ", "the game runs silent"}},
        // ALSA, which has much to say itself when the device is not there.
        {"no audio device", nullptr, nullptr, "alsa", {"[Error]DX8Sound: no audio device: ", "the game runs silent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramCopy copy;
        if (c.leftOut)
            std::filesystem::remove_all(copy.PathOf(c.leftOut));
        if (c.replaced) {
            ASSERT_TRUE(copy.Replace(c.replaced, "<AssetProject><Asset damaged"));
        }
        // Into play and out again (the window closed where there are no keys): the stage is
        // loaded, the plug-ins ran.
        tRunResult run = RunScript(copy, "2 press P\n6 press ESCAPE\n8 press ESCAPE\n10 close\n",
                                   {{"SDL_AUDIODRIVER", c.audioDriver}, {"AUDIODEV", "qvtest-no-such-device"}});
        EXPECT_EQ(0, run.exitCode) << run.errors;
        for (const std::string& text : c.said) {
            size_t first = run.errors.find(text);
            EXPECT_NE(std::string::npos, first) << text << " not in:\n" << run.errors;
            EXPECT_EQ(std::string::npos, run.errors.find(text, first + 1)) << text << " twice in:\n" << run.errors;
        }
        for (const std::string& line : LinesOf(run.errors))
            EXPECT_EQ(0u, line.find("pimbleland: [")) << "a line not from the log: " << line;
    }
}
