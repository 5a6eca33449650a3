// The real program started headless from a copy of the program folder, driven by an input
// script on the fixed frame step: the menu drawn and photographed, Escape quitting with 0, a
// missing first stage leading back to the menu, a start without the renderer or a display
// ending with 1, each broken install saying in one line on stderr what is missing or damaged
// (with exit code 1 when the program cannot start without it: the asset project, a usable
// renderer or input plug-in), and SIGTERM or Ctrl+C ending a run with sound as a close does.
// A named pipe in a plug-in's place is among the broken installs: the run's alarm ends a
// program that would wait on it. Each suite is one scenario.
#include "e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file of the program folder as built.
std::string BuiltFile(const std::string& name)
{
    return FileBytes(std::string(QV_PROGRAM_DIR) + "/" + name);
}

// A library of the tests folder.
std::string TestLibrary(const std::string& name)
{
    return FileBytes(std::string(QV_TEST_DIR) + "/" + name);
}

// A broken install: what is done to a copy of the program folder, and the one line the
// program then writes to stderr ("*" stands for a text of an outside library, "<folder>/"
// for the copy's program folder).
struct tBrokenInstall {
    const char* what;
    std::function<void(const ProgramCopy&)> breakIt;
    std::string line;
    const char* audioDriver = "dummy";
};

void Remove(const ProgramCopy& copy, const char* name)
{
    std::filesystem::remove_all(copy.PathOf(name));
}

// A named pipe in the file's place, which no one writes to.
void PutPipe(const ProgramCopy& copy, const char* name)
{
    Remove(copy, name);
    ASSERT_EQ(0, mkfifo(copy.PathOf(name).c_str(), 0644));
}

void CutShort(const ProgramCopy& copy, const char* name, size_t length)
{
    ASSERT_TRUE(copy.Replace(name, BuiltFile(name).substr(0, length)));
}

void CutInHalf(const ProgramCopy& copy, const char* name)
{
    CutShort(copy, name, BuiltFile(name).size() / 2);
}

// True when the text matches the pattern, whose one "*" stands for any run of characters.
bool Matches(const std::string& text, const std::string& pattern)
{
    size_t star = pattern.find('*');
    if (star == std::string::npos)
        return text == pattern;
    std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return text.size() >= head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs the script on a copy broken as the case says and expects the exit code and exactly
// the case's line on stderr.
void ExpectOneLine(const tBrokenInstall& c, const std::string& script, int exitCode)
{
    SCOPED_TRACE(c.what);
    ProgramCopy copy;
    c.breakIt(copy);
    tRunResult run = RunScript(copy, script,
                               {{"SDL_AUDIODRIVER", c.audioDriver}, {"AUDIODEV", "qvtest-no-such-device"}});
    EXPECT_EQ(exitCode, run.exitCode) << run.errors;
    std::string line = c.line;
    size_t folder = line.find("<folder>/");
    if (folder != std::string::npos)
        line.replace(folder, 9, copy.Folder());
    std::vector<std::string> lines = LinesOf(run.errors);
    ASSERT_EQ(1u, lines.size()) << run.errors;
    EXPECT_TRUE(Matches(lines[0], "pimbleland: " + line)) << lines[0] << "\nis not\n" << line;
}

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

TEST(BrokenStart, EachCaseSaysInOneLineWhyTheProgramCannotStartAndExitsWithOne)
{
    REQUIRE_SCRIPTED_RUNS();
    const tBrokenInstall cases[] = {
        {"input and sound plug-ins swapped",
         [](const ProgramCopy& copy) {
             ASSERT_TRUE(copy.Replace("dxinput.so", BuiltFile("dx8sound.so")));
             ASSERT_TRUE(copy.Replace("dx8sound.so", BuiltFile("dxinput.so")));
         },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is a sound plug-in, not an input plug-in"},
        {"the input plug-in in the renderer's place",
         [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("dx8renderer.so", BuiltFile("dxinput.so"))); },
         "[Error]Pimbleland: start-up failed: no renderer: <folder>/dx8renderer.so is an input plug-in, not a renderer "
         "plug-in"},
        {"the input plug-in cut inside its headers", [](const ProgramCopy& copy) { CutShort(copy, "dxinput.so", 100); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is damaged or cut short"},
        {"the input plug-in cut in half", [](const ProgramCopy& copy) { CutInHalf(copy, "dxinput.so"); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is damaged or cut short"},
        {"the input plug-in one byte short",
         [](const ProgramCopy& copy) { CutShort(copy, "dxinput.so", BuiltFile("dxinput.so").size() - 1); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is damaged or cut short"},
        {"the input plug-in a text",
         [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("dxinput.so", "not a library\n")); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is damaged or cut short"},
        {"the renderer cut in half", [](const ProgramCopy& copy) { CutInHalf(copy, "dx8renderer.so"); },
         "[Error]Pimbleland: start-up failed: no renderer: <folder>/dx8renderer.so is damaged or cut short"},
        {"a named pipe in the input plug-in's place", [](const ProgramCopy& copy) { PutPipe(copy, "dxinput.so"); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is a named pipe, not a library"},
        {"a folder in the renderer's place",
         [](const ProgramCopy& copy) {
             Remove(copy, "dx8renderer.so");
             std::filesystem::create_directory(copy.PathOf("dx8renderer.so"));
         },
         "[Error]Pimbleland: start-up failed: no renderer: <folder>/dx8renderer.so is a folder, not a library"},
        {"the input plug-in a link to /dev/null",
         [](const ProgramCopy& copy) {
             Remove(copy, "dxinput.so");
             std::filesystem::create_symlink("/dev/null", copy.PathOf("dxinput.so"));
         },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is a device, not a library"},
        {"a renderer that needs a library which is not installed",
         [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("dx8renderer.so", TestLibrary("qvneedsgone.so"))); },
         "[Error]Pimbleland: start-up failed: no renderer: <folder>/dx8renderer.so cannot be loaded: libqvgone.so.1 is "
         "missing"},
        {"an input plug-in that calls a function no library defines",
         [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("dxinput.so", TestLibrary("qvundefined.so"))); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so cannot be loaded: the symbol "
         "qvtest::Missing(int) is undefined"},
        {"no renderer plug-in", [](const ProgramCopy& copy) { Remove(copy, "dx8renderer.so"); },
         "[Error]Pimbleland: start-up failed: no renderer: <folder>/dx8renderer.so is missing"},
        {"no input plug-in", [](const ProgramCopy& copy) { Remove(copy, "dxinput.so"); },
         "[Error]Pimbleland: start-up failed: no input: <folder>/dxinput.so is missing"},
        {"no asset project", [](const ProgramCopy& copy) { Remove(copy, "pimbleland.assetproject"); },
         "[Error]Pimbleland: start-up failed: no asset project: <folder>/pimbleland.assetproject is missing"},
        {"a damaged asset project",
         [](const ProgramCopy& copy) {
             ASSERT_TRUE(copy.Replace("pimbleland.assetproject", "<AssetProject><Asset damaged"));
         },
         "[Error]Pimbleland: start-up failed: no asset project: <folder>/pimbleland.assetproject cannot be read"},
    };
    // Should the program start after all, the close ends it.
    for (const tBrokenInstall& c : cases)
        ExpectOneLine(c, "10 close\n", 1);
}

TEST(BrokenInstall, EachCaseSaysInOneLineWhatIsMissingOrDamagedAndTheGameRunsOn)
{
    REQUIRE_SCRIPTED_RUNS();
    const tBrokenInstall cases[] = {
        {"no stage folder", [](const ProgramCopy& copy) { Remove(copy, "data"); },
         "[Error]Pimbleland: no stage to play: <folder>/data/stage1.lev is missing"},
        {"a damaged stage", [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("data/stage1.lev", "damaged")); },
         "[Error]Pimbleland: the stage file <folder>/data/stage1.lev is damaged"},
        {"a folder for the stage",
         [](const ProgramCopy& copy) {
             Remove(copy, "data/stage1.lev");
             std::filesystem::create_directory(copy.PathOf("data/stage1.lev"));
         },
         "[Error]Pimbleland: the stage file <folder>/data/stage1.lev is a folder"},
        {"no font file", [](const ProgramCopy& copy) { Remove(copy, "fonts/DejaVuSans.ttf"); },
         "[Error]dx8renderer: font GUI: cannot load \"<folder>/fonts/DejaVuSans.ttf\" at size 13"},
        {"no mesh file", [](const ProgramCopy& copy) { Remove(copy, "mesh/ghost.obj"); },
         "[Error]dx8renderer: mesh Ghost: \"<folder>/mesh/ghost.obj\": cannot open the file"},
        {"a mesh file that does not parse",
         [](const ProgramCopy& copy) { ASSERT_TRUE(copy.Replace("mesh/ghost.obj", "v 1 2 3\nf 1 2 x\n")); },
         "[Error]dx8renderer: mesh Ghost: \"<folder>/mesh/ghost.obj\": *line 2.)"},
        {"no texture file", [](const ProgramCopy& copy) { Remove(copy, "gfx/tiles.tga"); },
         "[Error]dx8renderer: image Tiles: cannot load \"<folder>/gfx/tiles.tga\""},
        {"no sound plug-in", [](const ProgramCopy& copy) { Remove(copy, "dx8sound.so"); },
         "[Warning]Pimbleland: no sound: <folder>/dx8sound.so is missing; the game runs silent"},
        {"the sound plug-in cut in half", [](const ProgramCopy& copy) { CutInHalf(copy, "dx8sound.so"); },
         "[Warning]Pimbleland: no sound: <folder>/dx8sound.so is damaged or cut short; the game runs silent"},
        {"a named pipe in the sound plug-in's place", [](const ProgramCopy& copy) { PutPipe(copy, "dx8sound.so"); },
         "[Warning]Pimbleland: no sound: <folder>/dx8sound.so is a named pipe, not a library; the game runs silent"},
        {"no such audio driver", [](const ProgramCopy&) {},
         "[Error]DX8Sound: no audio output (*): the game runs silent", "none-such"},
        // ALSA, which has much to say itself when the device is not there.
        {"no audio device", [](const ProgramCopy&) {}, "[Error]DX8Sound: no audio device (*): the game runs silent",
         "alsa"},
    };
    // Into play and out again: the stage is loaded, the plug-ins ran.
    for (const tBrokenInstall& c : cases)
        ExpectOneLine(c, "2 press P\n6 press ESCAPE\n8 press ESCAPE\n10 close\n", 0);
}
