// The play state: stages in order, get-ready, scores, the players' views and the way back to
// the menu.
#include "GSGame.h"

#include "FilePaths.h"
#include "Pimbly.h"
#include "PlayServices.h"
#include "SceneLights.h"
#include "Unit.h"

#include "app/KInput.h"
#include "core/CloneFactory.h"
#include "core/Log.h"
#include "core/EventQueue.h"
#include "io/FileStream.h"
#include "math/Matrix4.h"
#include "text/FormatString.h"
#include "win/AppPath.h"

namespace {

// Init creates this many records. LayOutViews splits the screen only when at least this many
// exist.
const int PlayerCount = 4;

// Left, right, up, down and jump of players 1 and 2; players 3 and 4 have none.
const int32_t PlayerKeys[2][5] = {
    {Kelvra::KEY_LEFT, Kelvra::KEY_RIGHT, Kelvra::KEY_UP, Kelvra::KEY_DOWN, Kelvra::KEY_RCONTROL},
    {Kelvra::KEY_A, Kelvra::KEY_D, Kelvra::KEY_W, Kelvra::KEY_S, Kelvra::KEY_LCONTROL},
};

const tColor White = 0xFFFFFFFFu;

ICloneAble* CreateGSGame()
{
    CGSGame* state = new CGSGame();
    state->className = "GSGame";
    return state;
}

// Registration runs during static initialisation, before any state change can name GSGame.
const bool registered = CCloneFactory::Instance()->Register("GSGame", &CreateGSGame, true);

void RequestMenu()
{
    CEventQueue::Instance()->Queue("App.ChangeState", "GSMenu", 0, 0, 0, 0);
}

// A copy of the screen viewport with only its rectangle replaced, so its other fields carry over.
tViewport View(const tViewport& screen, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    tViewport view = screen;
    view.X = x;
    view.Y = y;
    view.Width = width;
    view.Height = height;
    return view;
}

}  // namespace

CGSGame::CGSGame() = default;

CGSGame::CGSGame(const CGSGame& other)
    : IGameState<KRenderer>(other),
      EventListener<COutputEvent>(),
      players(other.players),
      levelNumber(other.levelNumber),
      viewCount(other.viewCount),
      camera(other.camera),
      screenViewport(other.screenViewport),
      getReadyTime(other.getReadyTime)
{
    // The units belong to the other level; this one has its tiles only.
    static_cast<QV::Gamebase::TileLayer2D<TileStack>&>(level) = other.level;
    // Each copied record's unit still points at a unit of the other state's level, so every one is
    // cleared.
    for (tPlayer& record : players)
        record.unit = nullptr;
}

ICloneAble* CGSGame::Clone()
{
    CGSGame* copy = new CGSGame(*this);
    copy->className = "GSGame";
    return copy;
}

std::string CGSGame::stageFolder = "data\\";

std::string CGSGame::StageFile(int32_t number)
{
    return AppPathString("%sstage%d.lev", stageFolder.c_str(), number);
}

bool CGSGame::LoadLevel()
{
    std::string file = StageFile(levelNumber);
    QV::IO::FileStream stream(file.c_str(), STREAM_READ);
    // Whether the file opened is recorded before Load, so a failed load can tell a damaged file
    // from a missing one.
    bool found = stream.IsGood();
    bool loaded = level.Load(stream);
    stream.Close();
    if (!loaded) {
        // Past the last stage a missing file is the end of the game; anything else is a broken
        // install a person should hear of.
        std::string shown = ShownPath(file);
        if (found)
            LogError("Pimbleland: the stage file %s is damaged", shown.c_str());
        else if (KindOfPath(file) == PATH_FOLDER)
            LogError("Pimbleland: the stage file %s is a folder", shown.c_str());
        else if (levelNumber == 1)
            LogError("Pimbleland: no stage to play: %s is missing", shown.c_str());
        // Load cleared the units: no record may keep one.
        for (tPlayer& record : players)
            record.unit = nullptr;
        RequestMenu();
    }
    return loaded;
}

void CGSGame::AttachPlayers()
{
    for (int i = 0; i < int(players.size()); ++i) {
        // Player numbers start at 1, so record i takes player i + 1. The unit is cast to CPimbly
        // and given a pointer back to its record, which stays valid only while players is not
        // resized.
        players[i].unit = level.FindPlayer(i + 1);
        if (players[i].unit)
            static_cast<CPimbly*>(players[i].unit)->SetPlayerRecord(&players[i]);
    }
}

void CGSGame::Init()
{
    // The level reports catches and points through this channel to OnGameEvent.
    level.SetEventChannel(MakeDelegate(this, &CGSGame::OnGameEvent));
    getReadyTime = GetReadySeconds;
    levelNumber = 1;
    LoadLevel();
    KRenderer* renderer = PlayServices::Renderer();
    level.Build(renderer);
    camera.LookAt(vector3(5.0f, 10.0f, 5.0f), vector3(5.0f, 5.0f, 0.0f), vector3(0.0f, -1.0f, 1.0f));
    // Without a renderer, no lights are set and the screen viewport keeps its default value.
    if (renderer) {
        SetSceneLights(renderer);
        renderer->GetViewport(&screenViewport);
    }
    viewCount = 1;
    // The records are created after LoadLevel and before AttachPlayers and the key mapping. Only
    // players 1 and 2 get keys. LayOutViews runs last because it needs both the records and the
    // screen viewport.
    players.assign(PlayerCount, tPlayer());
    AttachPlayers();
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 5; ++k)
            players[i].keys[k] = PlayServices::MapKey(PlayerKeys[i][k]);
    LayOutViews();
}

void CGSGame::SetViewCount(uint32_t count)
{
    viewCount = count;
    LayOutViews();
}

void CGSGame::LayOutViews()
{
    const tViewport& s = screenViewport;
    for (tPlayer& record : players)
        record.viewport = s;
    // Every record first gets the whole screen, and with fewer than four records that is all. Two
    // views are 320-pixel-wide halves; three or four are 320 by 240 quarters, with the second
    // column at x = 320 and the second row at y = 240.
    if (players.size() < size_t(PlayerCount))
        return;
    if (viewCount == 2) {
        players[0].viewport = View(s, s.X, s.Y, 320, s.Height);
        players[1].viewport = View(s, 320, s.Y, 320, s.Height);
    } else if (viewCount == 3 || viewCount == 4) {
        players[0].viewport = View(s, s.X, s.Y, 320, 240);
        players[1].viewport = View(s, 320, s.Y, 320, 240);
        players[2].viewport = View(s, s.X, 240, 320, 240);
        players[3].viewport = View(s, 320, 240, 320, 240);
    }
}

void CGSGame::NextLevel()
{
    // The stage number rises even when the load fails. Only a successful load restarts the
    // get-ready time, builds the geometry and reattaches the units.
    ++levelNumber;
    if (!LoadLevel())
        return;
    getReadyTime = GetReadySeconds;
    level.Build(PlayServices::Renderer());
    AttachPlayers();
}

void CGSGame::Update(float elapsed)
{
    if (PlayServices::WasKeyPressed(Kelvra::KEY_N)) {
        NextLevel();
        return;
    }
    // The level stays frozen during get-ready, and space ends it at once. Overshoot is clamped:
    // 0.3 s left with a 0.5 s frame gives -0.2, then 0, and the level runs from the next frame.
    if (getReadyTime > 0.0f) {
        if (PlayServices::WasKeyPressed(Kelvra::KEY_SPACE))
            getReadyTime = 0.0f;
        getReadyTime -= elapsed;
        if (getReadyTime <= 0.0f)
            getReadyTime = 0.0f;
    } else {
        level.Update(elapsed);
    }
    if (PlayServices::WasKeyPressed(Kelvra::KEY_ESCAPE))
        RequestMenu();
    // With no pellets left, the next stage loads in this same frame.
    if (level.GetPelletsLeft() == 0)
        NextLevel();
}

void CGSGame::OnGameEvent(const tGameEvent& event)
{
    // Events carry 1-based player numbers, and any number outside 1 to the record count is
    // ignored.
    if (event.player < 1 || event.player > int32_t(players.size()))
        return;
    tPlayer& record = players[event.player - 1];
    if (event.type == GAME_EVENT_CAUGHT) {
        // No lives: the play goes on without the player.
        if (record.unit) {
            // The unit is marked removed and the record drops it, so a second catch of the same
            // player does nothing.
            record.unit->MarkRemoved();
            record.unit = nullptr;
        }
    } else if (event.type == GAME_EVENT_POINTS) {
        record.score += int64_t(event.value);
    }
}

void CGSGame::Render(KRenderer* renderer)
{
    if (!renderer)
        return;
    KFont* font = PlayServices::Font("Display");
    for (uint32_t i = 0; i < viewCount && i < players.size(); ++i) {
        const tPlayer& record = players[i];
        // The single camera is placed anew for each view, 3 along y and 7 along z from the
        // player's unit, or from the origin when the record has no unit.
        vector3 p = record.unit ? record.unit->GetPosition() : vector3();
        camera.LookAt(p + vector3(0.0f, 3.0f, 7.0f), p, vector3(0.0f, -7.0f, 3.0f));
        matrix4 identity, view = camera.GetViewMatrix(), projection;
        identity.Identity();
        // The aspect comes from the view itself, with 1 used for a zero height, so a 320 by 240
        // quarter gives 1.333.
        float aspect = record.viewport.Height ? float(record.viewport.Width) / float(record.viewport.Height) : 1.0f;
        projection.PerspectiveFovLH(60.0f, aspect, 1.0f, 100.0f);
        renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
        renderer->SetTransform(KRenderer::TRANSFORM_VIEW, &view);
        renderer->SetTransform(KRenderer::TRANSFORM_PROJECTION, &projection);
        renderer->SetViewport(&record.viewport);
        renderer->SetRenderState(KRenderer::RS_LIGHTING_OFF, 0, 0);
        renderer->SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
        renderer->SetRenderState(KRenderer::RS_DEPTH_OFF, 0, 0);
        renderer->SetRenderState(KRenderer::RS_COLOR_KEY, 0xFFFF00FFu, 0);
        level.Render(renderer);
        renderer->SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
        std::string score = (FormatString("SCORE %1%") + static_cast<long long>(record.score)).ToString();
        renderer->DrawText(font, int(record.viewport.X) + 2, int(record.viewport.Y) + 2, score.c_str(), White, 0.0f);
        // The banner sits at fixed pixel coordinates and is drawn once in each view.
        if (getReadyTime > 0.0f)
            renderer->DrawText(font, 200, 170, "GET READY!", White, 0.0f);
    }
    // The full-screen viewport is restored after all views are drawn.
    renderer->SetViewport(&screenViewport);
}

void CGSGame::Exit()
{
    level.Clear();
    PlayServices::StopAllSounds();
}
