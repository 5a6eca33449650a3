// Scripted play of the real program on small stages of its own: a stage eaten clear leads to
// the next, the score and the player are drawn, the eat sounds are played, a caught player
// leaves the view, and Escape leads back to the menu and out. Each suite is one run.
#include "e2e/GoldenScreen.h"
#include "e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One pellet right of the start.
const char* const OnePelletStage =
    "map\n"
    "####\n"
    "#P.#\n"
    "####\n";

// A long corridor: a power pellet right of the start, a ghost running straight on at the far
// end (so that it is caught well before it is home again and revives), and a pellet behind
// the start so that eating the power pellet does not end the stage.
const char* const PowerPelletStage =
    "map\n"
    "######################\n"
    "#.Po                3#\n"
    "######################\n";

// A short corridor with a ghost running straight on at its end and a pellet behind the start.
const char* const CaughtStage =
    "map\n"
    "##########\n"
    "#.P     3#\n"
    "##########\n";

typedef std::unique_ptr<QV::Graphic::ImageData> tShot;

// A run of the script on a copy whose stage 1 is the map, with the sound play log on (and
// sound on no device): the result, the sounds played and the shots taken, in order.
struct tPlay {
    tRunResult run;
    std::vector<std::string> sounds;
    std::vector<tShot> shots;
};

tPlay PlayStage(const ProgramCopy& copy, const char* map, const std::string& script)
{
    tPlay play;
    if (!copy.CompileStage(1, map)) {
        ADD_FAILURE() << "the stage did not compile:\n" << map;
        return play;
    }
    std::string log = copy.Beside("sounds.txt");
    play.run = RunScript(copy, script, {{"PIMBLE_SOUND_LOG", log.c_str()}, {"SDL_AUDIODRIVER", "dummy"}});
    play.sounds = LinesOf(copy.ReadBeside("sounds.txt"));
    for (int n = 1; tShot shot = LoadShot(copy, ("shot" + std::to_string(n) + ".tga").c_str()); ++n)
        play.shots.push_back(std::move(shot));
    return play;
}

int Count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// The score is drawn at the top left.
void ExpectScoreAndPlayerShown(const QV::Graphic::ImageData& shot)
{
    ASSERT_EQ(640, shot.GetWidth());
    ASSERT_EQ(480, shot.GetHeight());
    EXPECT_GT(BrightPixels(shot, 0, 0, 200, 40), 30) << "the score text";
    // The view follows the player: its yellow fills the middle of the screen.
    EXPECT_GT(YellowPixels(shot, 280, 200, 360, 280), 400) << "the player at the centre";
}

}  // namespace

TEST(PlayStageToTheEnd, TheNextStageStartsAndEscapeLeadsToTheMenuAndOut)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    // Stage 1 photographed during GET READY, started with space, its pellet eaten; then
    // stage 2 photographed, Escape to the menu, the menu photographed, Escape out.
    tPlay play = PlayStage(copy, OnePelletStage,
                           "10 press P\n"
                           "15 press F3\n"
                           "20 press SPACE\n"
                           "20-60 hold RIGHT\n"
                           "80 press F3\n"
                           "90 press ESCAPE\n"
                           "100 press F3\n"
                           "110 press ESCAPE\n");
    EXPECT_EQ(0, play.run.exitCode) << play.run.errors;
    EXPECT_EQ(1, Count(play.sounds, "EatDot")) << copy.ReadBeside("sounds.txt");
    EXPECT_EQ(0, Count(play.sounds, "EatGhost"));

    ASSERT_EQ(3u, play.shots.size());
    const QV::Graphic::ImageData& first = *play.shots[0];
    const QV::Graphic::ImageData& second = *play.shots[1];
    const QV::Graphic::ImageData& menu = *play.shots[2];
    {
        SCOPED_TRACE("stage 1");
        ExpectScoreAndPlayerShown(first);
        EXPECT_GT(BrightPixels(first, 200, 170, 440, 205), 30) << "GET READY!";
    }
    {
        SCOPED_TRACE("stage 2");
        ExpectScoreAndPlayerShown(second);
        EXPECT_GT(BrightPixels(second, 200, 170, 440, 205), 30) << "stage 2's GET READY!";
        // "SCORE 10" is wider than "SCORE 0": the score carried over into stage 2.
        EXPECT_GT(BrightPixels(second, 0, 0, 200, 40), BrightPixels(first, 0, 0, 200, 40));
    }
    // Back in the menu: no level and no player any more.
    EXPECT_EQ(0, YellowPixels(menu, 0, 0, 640, 480));
    EXPECT_GT(BrightPixels(menu, 20, 20, 320, 60), 30);
}

TEST(PowerPelletThenGhost, TheGhostIsEatenWithItsSound)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    tPlay play = PlayStage(copy, PowerPelletStage,
                           "10 press P\n"
                           "20 press SPACE\n"
                           "20-110 hold RIGHT\n"
                           "60 press F3\n"
                           "110 press F3\n"
                           "120 press ESCAPE\n"
                           "130 press ESCAPE\n");
    EXPECT_EQ(0, play.run.exitCode) << play.run.errors;
    const std::vector<std::string>& sounds = play.sounds;
    std::string played = copy.ReadBeside("sounds.txt");
    EXPECT_EQ(1, Count(sounds, "EatDot")) << played;  // the power pellet only
    EXPECT_EQ(1, Count(sounds, "EatGhost")) << played;
    auto dot = std::find(sounds.begin(), sounds.end(), "EatDot");
    auto ghost = std::find(sounds.begin(), sounds.end(), "EatGhost");
    EXPECT_LT(dot, ghost) << played;

    // The player was not caught: it is still drawn in the middle, and the score went from
    // "SCORE 50" (the power pellet) to the wider "SCORE 250" (the ghost's 200 added).
    ASSERT_EQ(2u, play.shots.size());
    const QV::Graphic::ImageData& frightened = *play.shots[0];
    const QV::Graphic::ImageData& eaten = *play.shots[1];
    ExpectScoreAndPlayerShown(frightened);
    ExpectScoreAndPlayerShown(eaten);
    EXPECT_GT(BrightPixels(eaten, 0, 0, 200, 40), BrightPixels(frightened, 0, 0, 200, 40));
}

TEST(CaughtByAGhost, ThePlayerIsTakenOutAndPlayGoesOnUntilEscape)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    // The player runs right on its own, into the ghost coming the other way.
    tPlay play = PlayStage(copy, CaughtStage,
                           "10 press P\n"
                           "20 press SPACE\n"
                           "25 press F3\n"
                           "80 press F3\n"
                           "90 press ESCAPE\n"
                           "100 press F3\n"
                           "110 press ESCAPE\n");
    EXPECT_EQ(0, play.run.exitCode) << play.run.errors;
    EXPECT_TRUE(play.sounds.empty()) << copy.ReadBeside("sounds.txt");

    ASSERT_EQ(3u, play.shots.size());
    const QV::Graphic::ImageData& before = *play.shots[0];
    const QV::Graphic::ImageData& after = *play.shots[1];
    const QV::Graphic::ImageData& menu = *play.shots[2];
    ExpectScoreAndPlayerShown(before);
    // Caught: the player is drawn nowhere, the score and the maze still are.
    EXPECT_EQ(0, YellowPixels(after, 0, 0, 640, 480));
    EXPECT_GT(BrightPixels(after, 0, 0, 200, 40), 30);
    EXPECT_GT(CountPixels(after, 0, 60, 640, 480, [](tColor c) { return (c & 0xFFFFFF) != 0; }), 5000);
    EXPECT_GT(BrightPixels(menu, 20, 20, 320, 60), 30);
}

// The shipped stage 1 as play opens it, frozen under "GET READY!": maze, units, score and
// text in their places.
TEST(PlayGolden, StageOneAtGetReadyMatchesItsGoldenScreen)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    tRunResult run = RunScript(copy, "10 press P\n20 press F3\n30 press ESCAPE\n40 press ESCAPE\n");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    tShot shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot);
    ExpectMatchesGolden(*shot, "stage1_get_ready");
}

// The renderer draws a frame on several threads exactly as on one: stage 1 in play, the
// player running, photographed on one thread and on four.
TEST(PlayOnThreads, AFrameInPlayIsTheSameOnOneThreadAndOnFour)
{
    REQUIRE_SCRIPTED_RUNS();
    ProgramCopy copy;
    const char* script =
        "10 press P\n20 press SPACE\n20-45 hold RIGHT\n45 press F3\n50 press ESCAPE\n60 press ESCAPE\n";
    std::string shots[2];
    const char* threads[2] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
        tRunResult run = RunScript(copy, script, {{"PIMBLE_RENDER_THREADS", threads[i]}});
        EXPECT_EQ(0, run.exitCode) << run.errors;
        shots[i] = copy.ReadBeside("bin/shot1.tga");
        ASSERT_FALSE(shots[i].empty()) << threads[i] << " threads";
    }
    tShot shot = LoadShot(copy, "shot1.tga");
    ASSERT_NE(nullptr, shot);
    ExpectScoreAndPlayerShown(*shot);
    EXPECT_TRUE(shots[0] == shots[1]) << "the frame on four threads differs from the frame on one";
}
