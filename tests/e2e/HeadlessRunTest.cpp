// The real program started headless from a copy of the program folder, driven by an input
// script on the fixed frame step: the menu drawn and photographed, Escape quitting with 0, a
// missing first stage leading back to the menu, starts without the asset project, the
// renderer, the input plug-in or a display ending as they should, and SIGTERM or Ctrl+C
// ending a run with sound as a close does. Each suite is one scenario.
#include "e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>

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
