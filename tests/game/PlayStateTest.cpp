// The play state on tiny stage files: get-ready, stage after stage with the score kept, the
// ways back to the menu, the catch, the players' records and keys, and the views it draws.
#include "GSGame.h"

#include "game/StateRequests.h"
#include "game/TestLevel.h"

#include "app/Camera.h"
#include "core/CloneFactory.h"
#include "core/Environment.h"
#include "core/EventQueue.h"
#include "io/FileStream.h"
#include "support/FakeRenderer.h"
#include "support/LogViewer.h"
#include "win/AppPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// One update step of the fixture's Step. Get-ready lasts 5 seconds, so it takes 100 such frames:
// after 99 of them 5.0 - 99 * 0.05 = 0.05 is left, and the 100th brings it to exactly zero.
const float Frame = 0.05f;

// Every test gets its own stage folder, a fake renderer and fake input registered as services,
// recorded assets and state requests. The play state is made only when the test calls Start, so
// the stages must be written before that.
class PlayStateTest : public testing::Test {
protected:
    // Each fixture writes into a folder of its own, named from the process id and a counter. This
    // keeps separate test processes, and successive tests in one process, from reading each
    // other's stage files.
    PlayStateTest()
    {
        static int counter = 0;
        folder = "qvtest-stages-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "/";
        std::filesystem::create_directories(AppPathString("%s", folder.c_str()));
        // Points the play state at the fixture's folder. The renderer and input services are
        // registered before any state exists, so Init can find them.
        CGSGame::stageFolder = folder;
        QV::Service::Environment::Instance()->SetService("Renderer", &renderer);
        QV::Service::Environment::Instance()->SetService("Input", &input);
    }
    // Teardown runs in reverse order. The state exits while the renderer is still registered,
    // because Exit frees its buffers. Then the services go, the default "data\\" folder is
    // restored, and the folder is removed. The error code stops a failed removal from throwing out
    // of a destructor.
    ~PlayStateTest() override
    {
        // A test may already have exited and reset the state itself, as the stage-file error test
        // does once per case.
        if (state) {
            state->Exit();
            state.reset();
        }
        QV::Service::Environment::Instance()->RemoveService("Input");
        QV::Service::Environment::Instance()->RemoveService("Renderer");
        CGSGame::stageFolder = "data\\";
        std::error_code ignored;
        std::filesystem::remove_all(AppPathString("%s", folder.c_str()), ignored);
    }

    // Builds a level from the rows and ORs extraFlags into the first tile of cell at. That cell
    // must hold at least one tile, because front() is called on it. Every tile gets the same top
    // texture, and the level is saved as the given stage number. The ASSERT inside this void
    // helper only returns from the helper, not from the test.
    void WriteStage(int number, const std::vector<std::string>& rows, uint32_t extraFlags = 0, tPoint at = tPoint())
    {
        CLevel level;
        TestLevel::Fill(level, rows);
        if (extraFlags)
            level.Field(at.x, at.y).front().flags |= extraFlags;
        // One shared top texture for every tile makes the tops a single named group. The first
        // test expects two live buffers from it: the tops and the unnamed walls.
        for (int x = 0; x < level.GetWidth(); ++x)
            for (int y = 0; y < level.GetHeight(); ++y)
                for (Pimble::tTile& tile : level.Field(x, y))
                    tile.texture[Pimble::FACE_TOP] = "Floor.Earth";
        QV::IO::FileStream file(CGSGame::StageFile(number).c_str(), STREAM_WRITE);
        ASSERT_TRUE(level.Save(file));
        // The file is closed here so the stage is complete on disk before Start loads it.
        file.Close();
    }

    // Each call replaces any earlier state without calling Exit on it, so tests that start twice
    // exit and reset first.
    void Start()
    {
        state = std::make_unique<CGSGame>();
        state->Init();
    }
    // Input is updated before the state, so a key pressed just before this call counts as pressed
    // in the same frame.
    void Step(float dt = Frame)
    {
        input.Update(dt);
        state->Update(dt);
    }
    // Presses space and lets the level run from the next frame on.
    void SkipGetReady()
    {
        input.PressKey(Kelvra::KEY_SPACE);
        Step();
        ASSERT_EQ(state->GetReadyTime(), 0.0f);
    }
    // The index starts at 1. The unit is null once that player has been caught or the level has
    // been cleared.
    CUnit* PlayerUnit(int index = 1) { return state->GetPlayers()[index - 1].unit; }
    // The score is 64 bits wide, so sums past the int32 range stay exact.
    int64_t Score(int index = 1) { return state->GetPlayers()[index - 1].score; }

    std::string folder;
    TestAssets assets;
    FakeRenderer renderer;
    FakeInput input;
    // Collects the names of the states the play state asks for, such as "GSMenu".
    Requests requests;
    std::unique_ptr<CGSGame> state;
};

// Compares all 16 elements with a tolerance, since the expected camera and projection matrices are
// computed separately in float.
void ExpectMatrix(const matrix4& a, const matrix4& b, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << what << " element " << i;
}

}  // namespace

TEST_F(PlayStateTest, StartingBuildsStageOneWithLightsRecordsAndKeys)
{
    WriteStage(1, {"P*.", "..Q"});
    Start();
    EXPECT_EQ(state->GetLevelNumber(), 1);
    EXPECT_EQ(state->GetReadyTime(), 5.0f);
    EXPECT_EQ(state->GetLevel().GetPelletsLeft(), 1);
    // Stage one with players P and Q and a single pellet. Get-ready starts at 5 seconds and no
    // state change has been requested yet.
    EXPECT_EQ(renderer.LiveBuffers(), 2u) << "the tops and the unnamed walls";
    EXPECT_TRUE(requests.Delivered().empty());

    ASSERT_EQ(renderer.lights.size(), 2u);
    const tLight& key = renderer.lights[0];
    const tLight& fill = renderer.lights[1];
    EXPECT_EQ(key.type, 3);
    EXPECT_EQ(key.diffuse, 0xFFCCCCCCu);
    EXPECT_EQ(key.specular, 0u);
    EXPECT_EQ(key.ambient, 0xFF333333u);
    EXPECT_EQ(key.range, 1.0f);
    EXPECT_EQ(key.direction.x, 0.5f);
    EXPECT_EQ(key.direction.y, -0.5f);
    EXPECT_EQ(key.direction.z, -0.5f);
    EXPECT_EQ(fill.diffuse, 0xFF808080u);
    EXPECT_EQ(fill.ambient, 0xFF212121u);
    EXPECT_EQ(fill.direction.x, -0.5f);
    EXPECT_EQ(fill.direction.y, 0.5f);
    // Exactly two SetRenderState calls reach the renderer during Init. They differ only in their
    // last value, 0 and then 1.
    std::vector<std::vector<int64_t>> enables;
    for (const tRenderCall& call : renderer.Calls("SetRenderState"))
        enables.push_back(call.ints);
    EXPECT_EQ(enables, (std::vector<std::vector<int64_t>>{{25, 0, 0}, {25, 0, 1}}));

    // There are always four records, each holding what FindPlayer returns for its number. Players
    // missing from the stage stay null, while players 1 and 2 must exist.
    const std::vector<tPlayer>& players = state->GetPlayers();
    ASSERT_EQ(players.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(players[i].unit, state->GetLevel().FindPlayer(i + 1)) << i;
        EXPECT_EQ(players[i].score, 0) << i;
        EXPECT_EQ(players[i].viewport.Width, 640u) << i;
        EXPECT_EQ(players[i].viewport.Height, 480u) << i;
    }
    ASSERT_NE(players[0].unit, nullptr);
    ASSERT_NE(players[1].unit, nullptr);
    // A unit keeps a pointer into the players vector, so that vector must not reallocate while
    // units live.
    EXPECT_EQ(static_cast<CPimbly*>(players[0].unit)->GetPlayerRecord(), &players[0]);
    EXPECT_EQ(static_cast<CPimbly*>(players[1].unit)->GetPlayerRecord(), &players[1]);

    // Player 1 steers with the cursor keys and right Ctrl, player 2 with A, D, W, S, left Ctrl.
    const int codes[2][5] = {{Kelvra::KEY_LEFT, Kelvra::KEY_RIGHT, Kelvra::KEY_UP, Kelvra::KEY_DOWN,
                              Kelvra::KEY_RCONTROL},
                             {Kelvra::KEY_A, Kelvra::KEY_D, Kelvra::KEY_W, Kelvra::KEY_S, Kelvra::KEY_LCONTROL}};
    // Each key code is pressed on its own, and only the mapped id of the owning player may read as
    // down. KeyDown and KeyUp act directly, without a Step.
    for (int p = 0; p < 2; ++p) {
        for (int k = 0; k < 5; ++k) {
            input.KeyDown(codes[p][k]);
            for (int q = 0; q < 2; ++q)
                EXPECT_EQ(input.IsMappedKeyDown(players[q].keys[k]), p == q) << "player " << p << " key " << k;
            input.KeyUp(codes[p][k]);
        }
    }
    for (int i = 2; i < 4; ++i)
        for (int32_t id : players[i].keys)
            EXPECT_EQ(id, -1) << "players 3 and 4 have no keys";
}

TEST_F(PlayStateTest, TheWorldStandsStillForFiveSecondsOfGetReady)
{
    WriteStage(1, {"P..*"});
    Start();
    vector3 start = PlayerUnit()->GetPosition();
    for (int frame = 0; frame < 99; ++frame)
        Step();
    // 5.0 - 99 * 0.05 leaves 0.05 seconds. The next frame ends get-ready without moving anyone,
    // and the frame after that moves the player.
    EXPECT_NEAR(state->GetReadyTime(), 0.05f, 1e-4);
    Step();
    EXPECT_EQ(state->GetReadyTime(), 0.0f);
    EXPECT_EQ(PlayerUnit()->GetPosition().x, start.x) << "the frame that ends get-ready does not move";
    Step();
    EXPECT_GT(PlayerUnit()->GetPosition().x, start.x);
}

TEST_F(PlayStateTest, SpaceEndsGetReadyAtOnceAndOnlyOnce)
{
    WriteStage(1, {"P..*"});
    Start();
    vector3 start = PlayerUnit()->GetPosition();
    // Only the first frame of a held key counts as a press, so this ends get-ready once.
    input.KeyDown(Kelvra::KEY_SPACE);  // held from here on
    Step();
    EXPECT_EQ(state->GetReadyTime(), 0.0f);
    EXPECT_EQ(PlayerUnit()->GetPosition().x, start.x);
    Step();
    EXPECT_GT(PlayerUnit()->GetPosition().x, start.x);

    // A held space does not end the next stage's get-ready.
    WriteStage(2, {"P..*"});
    input.PressKey(Kelvra::KEY_N);
    Step();
    ASSERT_EQ(state->GetLevelNumber(), 2);
    Step();
    Step();
    // The frame with N loads stage 2 and sets 5.0 seconds. The two frames after it take it to 4.9:
    // the still-held space is no longer a fresh press.
    EXPECT_NEAR(state->GetReadyTime(), 4.9f, 1e-4);
}

TEST_F(PlayStateTest, TheLastPelletLeadsToTheNextStageAndTheScoreStays)
{
    WriteStage(1, {"P*"});
    WriteStage(2, {"P.*", "..."});
    Start();
    SkipGetReady();
    // The frame cap keeps a broken stage change from looping forever. One pellet worth 10 points
    // ends stage 1, and the score carries over.
    for (int frame = 0; frame < 40 && state->GetLevelNumber() == 1; ++frame)
        Step();
    ASSERT_EQ(state->GetLevelNumber(), 2);
    EXPECT_EQ(Score(), 10);
    EXPECT_EQ(state->GetReadyTime(), 5.0f);
    EXPECT_EQ(assets.Played(), (std::vector<std::string>{"EatDot"}));
    // The records hold the new stage's units; the old buffers are gone.
    CUnit* player = PlayerUnit();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, state->GetLevel().FindPlayer(1));
    EXPECT_EQ(static_cast<CPimbly*>(player)->GetPlayerRecord(), &state->GetPlayers()[0]);
    // The live buffer count matches the new level's batch count, so stage 1's buffers were all
    // freed.
    EXPECT_EQ(renderer.LiveBuffers(), state->GetLevel().GetOpaqueBatches().size());

    // Stage 3 does not exist: the last pellet of stage 2 asks for the menu.
    SkipGetReady();
    // Loading the missing stage 3 asks for the menu. The level number stays at 3, and every record
    // drops its unit.
    for (int frame = 0; frame < 80 && requests.Delivered().empty(); ++frame)
        Step();
    EXPECT_EQ(requests.Delivered(), (std::vector<std::string>{"GSMenu"}));
    EXPECT_EQ(Score(), 20);
    EXPECT_EQ(state->GetLevelNumber(), 3);
    for (const tPlayer& record : state->GetPlayers())
        EXPECT_EQ(record.unit, nullptr) << "no record keeps a unit of the level that was cleared";
    state->Render(&renderer);  // draws the empty level around the origin
}

TEST_F(PlayStateTest, WithoutTheFirstStageThePlayStateAsksForTheMenu)
{
    // With no stage file at all, Init asks for the menu at once. Rendering then draws no geometry,
    // only the score and the get-ready text.
    Start();
    EXPECT_EQ(requests.Delivered(), (std::vector<std::string>{"GSMenu"}));
    EXPECT_TRUE(state->GetLevel().GetUnits().empty());
    renderer.ClearCalls();
    state->Render(&renderer);
    EXPECT_EQ(renderer.Count("DrawVertexBuffer"), 0u);
    ASSERT_EQ(renderer.Calls("DrawText").size(), 2u);
    EXPECT_EQ(renderer.Calls("DrawText")[0].text, "SCORE 0");
}

TEST_F(PlayStateTest, AFirstStageMissingDamagedOrAFolderIsNamedInOneLineAsTheUserSeesIt)
{
    // Joined with a backslash, as the program joins its "data\\" folder.
    CGSGame::stageFolder = folder.substr(0, folder.size() - 1) + "\\";
    const std::string file = AppPathString("%sstage1.lev", folder.c_str());
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string line;
    } cases[] = {
        {"missing", [] {}, "no stage to play: " + file + " is missing"},
        {"damaged", [&] { std::ofstream(file) << "damaged"; }, "the stage file " + file + " is damaged"},
        {"a folder", [&] { std::filesystem::create_directory(file); }, "the stage file " + file + " is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left behind, whether a file or a folder, before making
        // this case's one.
        std::filesystem::remove_all(file);
        c.make();
        // The viewer is made before Start so it captures only this case's log lines.
        LogViewer log;
        Start();
        EXPECT_EQ(requests.Delivered(), (std::vector<std::string>{"GSMenu"}));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"[Error]Pimbleland: " + c.line + "\n"});
        // Exiting, resetting and clearing the requests makes each case start fresh with one
        // delivered request.
        state->Exit();
        state.reset();
        requests.texts.clear();
    }
}

// N moves on even after play has begun, resetting get-ready and the pellet count. On the last
// stage it asks for the menu instead of loading one.
TEST_F(PlayStateTest, NSkipsAStageEvenDuringPlayAndAfterTheLastOneGoesToTheMenu)
{
    WriteStage(1, {"P...*"});
    WriteStage(2, {"P*", "*."});
    Start();
    SkipGetReady();
    Step();
    input.PressKey(Kelvra::KEY_N);
    Step();
    EXPECT_EQ(state->GetLevelNumber(), 2);
    EXPECT_EQ(state->GetReadyTime(), 5.0f);
    EXPECT_EQ(state->GetLevel().GetPelletsLeft(), 2);
    EXPECT_TRUE(requests.Delivered().empty());
    input.PressKey(Kelvra::KEY_N);
    Step();
    EXPECT_EQ(requests.Delivered(), (std::vector<std::string>{"GSMenu"}));
}

TEST_F(PlayStateTest, AStageWithoutPelletsIsLeftAtOnce)
{
    WriteStage(1, {"P.."});
    WriteStage(2, {"P.O"});
    Start();
    // A stage with no pellets is left on the first update, even during get-ready. In stage 2 the O
    // cell counts as its one pellet.
    Step();
    EXPECT_EQ(state->GetLevelNumber(), 2);
    EXPECT_EQ(state->GetLevel().GetPelletsLeft(), 1);
}

TEST_F(PlayStateTest, EscapeAsksForTheMenuWhileTheLevelStillRuns)
{
    WriteStage(1, {"P...*"});
    Start();
    SkipGetReady();
    float x = PlayerUnit()->GetPosition().x;
    input.PressKey(Kelvra::KEY_ESCAPE);
    Step();
    // Escape only requests the menu. The same frame still updates the level, so the player keeps
    // moving.
    EXPECT_EQ(requests.Delivered(), (std::vector<std::string>{"GSMenu"}));
    EXPECT_GT(PlayerUnit()->GetPosition().x, x);
}

TEST_F(PlayStateTest, ACaughtPlayerLeavesAndTheViewTurnsToTheOrigin)
{
    // A ghost that runs straight on meets the player head on; the pellet lies behind it.
    WriteStage(1, {"P.3.."}, Pimble::TILE_PELLET, tPoint(4, 0));
    Start();
    SkipGetReady();
    CUnit* player = PlayerUnit();
    // Being caught clears the record's unit first and marks the unit removed. The level deletes it
    // only on a later update.
    for (int frame = 0; frame < 60 && PlayerUnit(); ++frame)
        Step();
    ASSERT_EQ(PlayerUnit(), nullptr);
    EXPECT_TRUE(player->IsRemoved());
    Step();
    EXPECT_EQ(state->GetLevel().FindPlayer(1), nullptr) << "the level deleted the unit";
    EXPECT_EQ(state->GetLevelNumber(), 1) << "play goes on";

    state->Render(&renderer);
    // With no unit for player 1, the camera takes the same offset (0, 3, 7) from the origin
    // instead.
    KCamera expected;
    expected.LookAt(vector3(0, 3, 7), vector3(0, 0, 0), vector3(0, -7, 3));
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_VIEW], expected.GetViewMatrix(), "view");
}

TEST_F(PlayStateTest, PointsGoToTheirPlayersScoreWidenedToSixtyFourBits)
{
    WriteStage(1, {"P*Q"});
    Start();
    struct Case {
        int32_t type, player, value;
        int64_t score1, score2;
    } cases[] = {
        {GAME_EVENT_POINTS, 1, 10, 10, 0},
        {GAME_EVENT_POINTS, 2, 50, 10, 50},
        {GAME_EVENT_POINTS, 1, -15, -5, 50},
        {GAME_EVENT_POINTS, 2, INT32_MAX, -5, 50 + int64_t(INT32_MAX)},
        {GAME_EVENT_POINTS, 2, INT32_MAX, -5, 50 + 2 * int64_t(INT32_MAX)},
        {7, 1, 1000, -5, 50 + 2 * int64_t(INT32_MAX)},
        {GAME_EVENT_POINTS, 0, 1000, -5, 50 + 2 * int64_t(INT32_MAX)},
        {GAME_EVENT_POINTS, 5, 1000, -5, 50 + 2 * int64_t(INT32_MAX)},
        {GAME_EVENT_CAUGHT, 3, 0, -5, 50 + 2 * int64_t(INT32_MAX)},
    };
    // The cases run in order and the scores add up. For example, player 1 goes 10 - 15 = -5, and
    // two INT32_MAX gains take player 2 past 32 bits. Type 7, players 0 and 5, and a catch of
    // player 3, who has no unit, all leave both scores unchanged.
    int n = 0;
    for (const Case& c : cases) {
        tGameEvent event;
        event.type = c.type;
        event.player = c.player;
        event.value = c.value;
        state->OnGameEvent(event);
        EXPECT_EQ(Score(1), c.score1) << "case " << n;
        EXPECT_EQ(Score(2), c.score2) << "case " << n;
        ++n;
    }
    // A catch event for a player without a unit must not clear the other records.
    EXPECT_NE(PlayerUnit(1), nullptr);
    EXPECT_NE(PlayerUnit(2), nullptr);
}

TEST_F(PlayStateTest, TheViewFollowsPlayerOneFromBehindAndAboveWithItsScore)
{
    WriteStage(1, {"...", ".P*", "..Q"});
    Start();
    tGameEvent points;
    points.type = GAME_EVENT_POINTS;
    points.player = 1;
    points.value = 250;
    state->OnGameEvent(points);
    renderer.ClearCalls();
    state->Render(&renderer);

    // The first nine operations set the three transforms and the viewport, then the render modes
    // and states. After them comes the level's own drawing.
    std::vector<std::string> ops = renderer.Ops();
    std::vector<std::string> head(ops.begin(), ops.begin() + 9);
    EXPECT_EQ(head,
              (std::vector<std::string>{"SetTransform", "SetTransform", "SetTransform", "SetViewport", "SetRenderState",
                                        "SetRenderMode", "SetRenderState", "SetRenderState", "SetRenderMode"}));
    const std::vector<tRenderCall>& calls = renderer.Calls();
    EXPECT_EQ(calls[0].ints[0], KRenderer::TRANSFORM_WORLD);
    EXPECT_EQ(calls[1].ints[0], KRenderer::TRANSFORM_VIEW);
    EXPECT_EQ(calls[2].ints[0], KRenderer::TRANSFORM_PROJECTION);
    EXPECT_EQ(calls[4].ints, (std::vector<int64_t>{2, 0, 0}));
    EXPECT_EQ(calls[5].ints[0], 1);
    EXPECT_EQ(calls[6].ints, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(calls[7].ints, (std::vector<int64_t>{21, 0xFFFF00FF, 0}));
    EXPECT_EQ(calls[8].ints[0], KRenderer::MODE_OPAQUE_TEXTURED) << "the level's own drawing follows";

    // Player 1 stands in cell (1, 1), so its position is (1.5, 1.5, 0.5). The camera sits 3 up and
    // 7 back from it, with a 60-degree lens at 640 / 480, near 1, far 100.
    KCamera camera;
    vector3 p(1.5f, 1.5f, 0.5f);
    camera.LookAt(p + vector3(0, 3, 7), p, vector3(0, -7, 3));
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_VIEW], camera.GetViewMatrix(), "view");
    matrix4 projection;
    projection.PerspectiveFovLH(60.0f, 640.0f / 480.0f, 1.0f, 100.0f);
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_PROJECTION], projection, "projection");

    // Only player 1's view: one score, then "GET READY!" at its screen position.
    std::vector<tRenderCall> texts = renderer.Calls("DrawText");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "SCORE 250");
    EXPECT_EQ(texts[0].ints, (std::vector<int64_t>{2, 2, 0xFFFFFFFF}));
    EXPECT_EQ(texts[0].object, assets.FontOf("Display"));
    EXPECT_EQ(texts[0].mode, KRenderer::MODE_BLEND_TEXTURED);
    EXPECT_EQ(texts[1].text, "GET READY!");
    EXPECT_EQ(texts[1].ints, (std::vector<int64_t>{200, 170, 0xFFFFFFFF}));
    EXPECT_EQ(renderer.Calls("SetViewport").size(), 2u);
    EXPECT_EQ(renderer.Ops().back(), "SetViewport");
    EXPECT_EQ(renderer.viewport.Width, 640u);

    SkipGetReady();
    renderer.ClearCalls();
    state->Render(&renderer);
    // Once get-ready is over only the score is drawn.
    ASSERT_EQ(renderer.Calls("DrawText").size(), 1u);
}

TEST_F(PlayStateTest, TwoViewsStandSideBySideAndThreeOrFourTakeTheQuarters)
{
    WriteStage(1, {"P*.", "Q.."});
    // Every view copies the screen's MinZ and MaxZ, whatever its layout.
    renderer.viewport.MinZ = 0.25f;  // the depth range of the screen goes into every view
    renderer.viewport.MaxZ = 0.75f;
    Start();
    struct tView {
        uint32_t x, y, w, h;
    };
    const tView full = {0, 0, 640, 480};
    const tView left = {0, 0, 320, 480}, right = {320, 0, 320, 480};
    const tView quarters[4] = {{0, 0, 320, 240}, {320, 0, 320, 240}, {0, 240, 320, 240}, {320, 240, 320, 240}};
    struct tCase {
        uint32_t count;
        tView views[4];  // of the four records
        size_t drawn;
    } cases[] = {
        {2, {left, right, full, full}, 2},
        {3, {quarters[0], quarters[1], quarters[2], quarters[3]}, 3},
        {4, {quarters[0], quarters[1], quarters[2], quarters[3]}, 4},
        {1, {full, full, full, full}, 1},
        {5, {full, full, full, full}, 4},  // no layout of its own; never more views than records
        {0, {full, full, full, full}, 0},
    };
    // Counts 1, 5 and 0 leave all records at full screen. Count 5 still draws four views, one per
    // record, and count 0 draws none.
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " views");
        state->SetViewCount(c.count);
        const std::vector<tPlayer>& players = state->GetPlayers();
        for (int i = 0; i < 4; ++i) {
            const tViewport& v = players[i].viewport;
            EXPECT_EQ((std::vector<uint32_t>{v.X, v.Y, v.Width, v.Height}),
                      (std::vector<uint32_t>{c.views[i].x, c.views[i].y, c.views[i].w, c.views[i].h}))
                << "record " << i;
            EXPECT_EQ(v.MinZ, 0.25f);
            EXPECT_EQ(v.MaxZ, 0.75f);
        }

        // Each drawn view: its viewport, a projection of its own shape, its score in its corner.
        renderer.ClearCalls();
        state->Render(&renderer);
        std::vector<tRenderCall> viewports = renderer.Calls("SetViewport");
        std::vector<tRenderCall> texts = renderer.Calls("DrawText");
        // There is one SetViewport per drawn view plus one that restores the screen, and one
        // projection per view.
        ASSERT_EQ(viewports.size(), c.drawn + 1);
        ASSERT_EQ(texts.size(), 2 * c.drawn) << "a score and GET READY! per view";
        std::vector<tRenderCall> projections;
        for (const tRenderCall& call : renderer.Calls("SetTransform"))
            if (call.ints[0] == KRenderer::TRANSFORM_PROJECTION)
                projections.push_back(call);
        ASSERT_EQ(projections.size(), c.drawn);
        for (size_t i = 0; i < c.drawn; ++i) {
            const tView& want = c.views[i];
            EXPECT_EQ(viewports[i].ints, (std::vector<int64_t>{want.x, want.y, want.w, want.h})) << "view " << i;
            EXPECT_EQ(texts[2 * i].text, "SCORE 0");
            // Each score sits 2 pixels in from its view's corner and is drawn while that view is
            // active. GET READY! keeps the same numbers in every view.
            EXPECT_EQ(texts[2 * i].ints, (std::vector<int64_t>{want.x + 2, want.y + 2, 0xFFFFFFFF})) << "view " << i;
            EXPECT_EQ(texts[2 * i].viewport.X, want.x);
            EXPECT_EQ(texts[2 * i + 1].ints, (std::vector<int64_t>{200, 170, 0xFFFFFFFF}));
        }
        EXPECT_EQ(viewports.back().ints, (std::vector<int64_t>{0, 0, 640, 480})) << "the screen again";
    }
    // The last of two views is player 2's: its camera follows that player, its lens is half a screen.
    state->SetViewCount(2);
    state->Render(&renderer);
    matrix4 tall;
    tall.PerspectiveFovLH(60.0f, 320.0f / 480.0f, 1.0f, 100.0f);
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_PROJECTION], tall, "half-screen projection");
    KCamera camera;
    vector3 p(0.5f, 1.5f, 0.5f);
    camera.LookAt(p + vector3(0, 3, 7), p, vector3(0, -7, 3));
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_VIEW], camera.GetViewMatrix(), "player 2's view");
    // With four views the last projection has the quarter shape 320 / 240.
    state->SetViewCount(4);
    renderer.ClearCalls();
    state->Render(&renderer);
    matrix4 quarter;
    quarter.PerspectiveFovLH(60.0f, 320.0f / 240.0f, 1.0f, 100.0f);
    ExpectMatrix(renderer.transforms[KRenderer::TRANSFORM_PROJECTION], quarter, "quarter projection");
}

TEST_F(PlayStateTest, LeavingClearsTheLevelAndStopsTheSounds)
{
    WriteStage(1, {"P*"});
    Start();
    ASSERT_GT(renderer.LiveBuffers(), 0u);
    // Exit frees every buffer, empties the level's units and stops all sounds once.
    state->Exit();
    EXPECT_EQ(renderer.LiveBuffers(), 0u);
    EXPECT_TRUE(state->GetLevel().GetUnits().empty());
    EXPECT_EQ(assets.Sound().stopAllCount, 1);
    state.reset();
}

TEST_F(PlayStateTest, WithoutInputNoKeyIsHeldOrPressed)
{
    // Without an input service no key id is mapped and nothing is pressed. So get-ready runs out
    // after 100 frames, and the 101st moves the player past its start at 0.5.
    QV::Service::Environment::Instance()->RemoveService("Input");
    WriteStage(1, {"P..*"});
    Start();
    for (int32_t id : state->GetPlayers()[0].keys)
        EXPECT_EQ(id, -1);
    for (int frame = 0; frame < 101; ++frame)
        state->Update(Frame);
    EXPECT_EQ(state->GetReadyTime(), 0.0f);
    EXPECT_GT(PlayerUnit()->GetPosition().x, 0.5f) << "the player runs on by itself";
}

TEST_F(PlayStateTest, TheFactoryMakesItAsGSGameAndCopiesKeepNoUnits)
{
    // The factory makes the state by the name "GSGame".
    std::unique_ptr<ICloneAble> made(CCloneFactory::Instance()->Create("GSGame"));
    ASSERT_NE(dynamic_cast<CGSGame*>(made.get()), nullptr);
    EXPECT_EQ(made->GetClassName(), "GSGame");

    WriteStage(1, {"P*"});
    Start();
    // A clone copies the level's cells, two wide with one tile at (1, 0), and the players' keys.
    // It keeps no units, and get-ready is back at 5 seconds.
    std::unique_ptr<ICloneAble> copy(state->Clone());
    CGSGame* game = dynamic_cast<CGSGame*>(copy.get());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetClassName(), "GSGame");
    EXPECT_EQ(game->GetLevel().GetWidth(), 2);
    EXPECT_EQ(game->GetLevel().Field(1, 0).size(), 1u);
    EXPECT_TRUE(game->GetLevel().GetUnits().empty());
    ASSERT_EQ(game->GetPlayers().size(), 4u);
    EXPECT_EQ(game->GetPlayers()[0].unit, nullptr);
    EXPECT_EQ(game->GetPlayers()[0].keys[0], state->GetPlayers()[0].keys[0]);
    EXPECT_EQ(game->GetReadyTime(), 5.0f);
}
