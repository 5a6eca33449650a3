// The real program's level editor, driven headless by an input script: from the menu into the
// editor, a tile picked in the view and given a start and a pellet, saved as stage 1, back to
// the menu, the saved stage played, and the program quit with exit code 0, also in windows of
// other sizes; and the fresh editor's screen against its golden image.
#include "e2e/GoldenScreen.h"
#include "e2e/ProgramRun.h"

#include "Grafik/ImageFormatManager.h"
#include "Grafik/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Where the 640 x 480 frame stands in a client area of another size.
struct tPlacement {
    int clientWidth = 640, clientHeight = 480;
    int left = 0, top = 0, width = 640, height = 480;
};

// A click at a frame point in three frames from `frame` on, in the client area's coordinates:
// the first client pixel showing that frame pixel.
std::string ClickAt(int frame, int x, int y, const tPlacement& place = tPlacement())
{
    std::string point = std::to_string(place.left + (x * place.width + 639) / 640) + " " +
                        std::to_string(place.top + (y * place.height + 479) / 480);
    return std::to_string(frame) + " mouse " + point + "\n" + std::to_string(frame + 1) + " lbutton down\n" +
           std::to_string(frame + 2) + " lbutton up\n";
}

// From the menu into the editor, a tile picked in the view and given a start and a pellet,
// saved as stage 1, back to the menu and into play (or out). The panel's controls stand right of its
// 20-pixel handle strip at x 440: the P1 box at (0, 60), the Pellet box at (0, 140) and the S
// button at (130, 380) inside it; (138, 111) shows the middle of cell (0, 0) in the fresh
// editor's view.
std::string EditingScript(bool thenPlay, const tPlacement& place = tPlacement())
{
    std::string script;
    if (place.clientWidth != 640 || place.clientHeight != 480)
        script = "5 size " + std::to_string(place.clientWidth) + " " + std::to_string(place.clientHeight) + "\n";
    return script + "10 press E\n" + ClickAt(20, 138, 111, place) + ClickAt(30, 492, 70, place) +
           ClickAt(40, 492, 150, place) + "50 press F3\n" + ClickAt(60, 602, 390, place) + "70 press ESCAPE\n" +
           (thenPlay ? "80 press P\n100 press F3\n110 press ESCAPE\n120 press ESCAPE\n" : "80 press ESCAPE\n");
}

// The saved stage: the fresh 20 x 15 maze, whose first cell holds the edited tile.
void ExpectEditedStageSaved(const ProgramCopy& copy)
{
    std::ifstream in(copy.PathOf("data/stage1.lev"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 6u + 8u + 300u * 10u + 56u + 11u);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(u32(6), 20u);
    EXPECT_EQ(u32(10), 15u);
    EXPECT_EQ(u32(20), 1u);            // cell (0, 0): one tile
    EXPECT_EQ(u32(24), 0x1u | 0x10u);  // its flags: player 1 and a pellet
    EXPECT_EQ(bytes.substr(48, 11), "Floor.Earth");
}

}  // namespace

TEST(EditorRun, AnEditedStageIsSavedPlayedAndTheProgramQuitsWithZero)
{
    std::string missing = MissingForScriptedRuns();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ProgramCopy copy;
    ASSERT_TRUE(std::filesystem::is_directory(copy.PathOf("data"))) << "no stage folder in " << copy.Folder();
    tRunResult run = RunScript(copy, EditingScript(true));
    EXPECT_EQ(0, run.exitCode) << run.errors;
    ExpectEditedStageSaved(copy);

    // The editor's view with the panel on the right, then the stage in play with its score.
    std::unique_ptr<QV::Graphic::ImageData> editing = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, editing);
    EXPECT_GT(BrightPixels(*editing, 0, 0, 40, 16), 0);        // the cursor text "0,0"
    EXPECT_GT(BrightPixels(*editing, 460, 0, 640, 480), 100);  // the panel's captions and fields
    std::unique_ptr<QV::Graphic::ImageData> playing = LoadShot(copy, "shot2.tga");
    ASSERT_NE(nullptr, playing);
    EXPECT_GT(BrightPixels(*playing, 0, 0, 200, 40), 30);  // "SCORE 0"
}

TEST(EditorRun, InAWindowOfAnotherSizeTheClicksLandOnTheSameControls)
{
    std::string missing = MissingForScriptedRuns();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const tPlacement places[] = {
        {1000, 600, 100, 0, 800, 600},  // wider: bars left and right, 1.25 times
        {700, 900, 0, 187, 700, 525},   // higher: bars above and below
    };
    for (const tPlacement& place : places) {
        SCOPED_TRACE(testing::Message() << place.clientWidth << "x" << place.clientHeight);
        ProgramCopy copy;
        tRunResult run = RunScript(copy, EditingScript(false, place));
        EXPECT_EQ(0, run.exitCode) << run.errors;
        ExpectEditedStageSaved(copy);
    }
}

TEST(EditorRun, TheFreshEditorMatchesItsGoldenScreen)
{
    std::string missing = MissingForScriptedRuns();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ProgramCopy copy;
    tRunResult run = RunScript(copy, "10 press E\n20 press F3\n30 press ESCAPE\n40 press ESCAPE\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    std::unique_ptr<QV::Graphic::ImageData> shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot);
    ExpectMatchesGolden(*shot, "fresh_editor");
}
