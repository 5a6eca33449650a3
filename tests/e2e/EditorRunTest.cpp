// The real program's level editor, driven headless by an input script: from the menu into the
// editor, a tile picked in the view and given a start and a pellet, saved as stage 1, back to
// the menu, the saved stage played, and the program quit with exit code 0; and the fresh
// editor's screen against its golden image.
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

// A click at a screen point in three frames from `frame` on.
std::string ClickAt(int frame, const std::string& point)
{
    return std::to_string(frame) + " mouse " + point + "\n" + std::to_string(frame + 1) + " lbutton down\n" +
           std::to_string(frame + 2) + " lbutton up\n";
}

}  // namespace

TEST(EditorRun, AnEditedStageIsSavedPlayedAndTheProgramQuitsWithZero)
{
    std::string missing = MissingForScriptedRuns();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    ProgramCopy copy;
    ASSERT_TRUE(std::filesystem::is_directory(copy.PathOf("data"))) << "no stage folder in " << copy.Folder();
    // The panel's controls stand right of its 20-pixel handle strip at x 440: the P1 box at
    // (0, 60), the Pellet box at (0, 140) and the S button at (130, 380) inside it.
    // (138, 111) shows the middle of cell (0, 0) in the fresh editor's view.
    std::string script = "10 press E\n" + ClickAt(20, "138 111") +
                         ClickAt(30, "492 70") + ClickAt(40, "492 150") + "50 press F3\n" +
                         ClickAt(60, "602 390") + "70 press ESCAPE\n80 press P\n100 press F3\n" +
                         "110 press ESCAPE\n120 press ESCAPE\n";
    tRunResult run = RunScript(copy, script);
    EXPECT_EQ(0, run.exitCode) << run.errors;

    // The saved stage: the fresh 20 x 15 maze, whose first cell holds the edited tile.
    std::ifstream in(copy.PathOf("data/stage1.lev"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 6u + 8u + 300u * 10u + 56u + 11u);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(u32(6), 20u);
    EXPECT_EQ(u32(10), 15u);
    EXPECT_EQ(u32(20), 1u);           // cell (0, 0): one tile
    EXPECT_EQ(u32(24), 0x1u | 0x10u);  // its flags: player 1 and a pellet
    EXPECT_EQ(bytes.substr(48, 11), "Floor.Earth");

    // The editor's view with the panel on the right, then the stage in play with its score.
    std::unique_ptr<QV::Graphic::ImageData> editing = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, editing);
    EXPECT_GT(BrightPixels(*editing, 0, 0, 40, 16), 0);  // the cursor text "0,0"
    EXPECT_GT(BrightPixels(*editing, 460, 0, 640, 480), 100);  // the panel's captions and fields
    std::unique_ptr<QV::Graphic::ImageData> playing = LoadShot(copy, "shot2.tga");
    ASSERT_NE(nullptr, playing);
    EXPECT_GT(BrightPixels(*playing, 0, 0, 200, 40), 30);  // "SCORE 0"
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
