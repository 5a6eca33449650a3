// CGSGame ("GSGame"): the state in which the levels are played, stage 1 first. Each level
// starts with five seconds of "GET READY!" in which the world stands still (space ends them);
// then the level runs every frame, each player's score grows with its points, and when no
// pellets are left the next stage follows. The view follows player 1 from behind and above.
// Escape, or a stage file that cannot be loaded, goes back to the menu; N skips a stage.
#pragma once

#include "GameEvent.h"
#include "Level.h"

#include "app/Camera.h"
#include "app/GameState.h"
#include "app/KRenderer.h"
#include "core/EventListener.h"
#include "core/OutputEvent.h"
#include "math/Player.h"
#include "math/Viewport.h"

#include <cstdint>
#include <string>
#include <vector>

class CGSGame : public IGameState<KRenderer>, public EventListener<COutputEvent> {
public:
    // Seconds of "GET READY!" at the start of every level.
    static constexpr float GetReadySeconds = 5.0f;

    CGSGame();
    // A copy keeps the records' scores and keys and the level's tiles; it holds no units and
    // no geometry until it builds a level.
    CGSGame(const CGSGame& other);
    CGSGame& operator=(const CGSGame&) = delete;

    ICloneAble* Clone() override;
    void Init() override;
    void Exit() override;
    void Render(KRenderer* renderer) override;
    void Update(float elapsed) override;
    void FixedUpdate() override {}
    bool ProcessEvent(const COutputEvent&) override { return false; }

    void OnGameEvent(const tGameEvent& event);

    // How many players' views are drawn, and each record's view laid out again from the screen:
    // one view fills it, two stand side by side, three or four take its quarters.
    void SetViewCount(uint32_t count);

    const std::vector<tPlayer>& GetPlayers() const { return players; }
    int32_t GetLevelNumber() const { return levelNumber; }
    float GetReadyTime() const { return getReadyTime; }
    CLevel& GetLevel() { return level; }

    // The stage file of a number: "stage<number>.lev" in the stage folder of the program
    // folder ("data\\" unless a test points it elsewhere).
    static std::string StageFile(int32_t number);
    static std::string stageFolder;

private:
    // Loads the stage of the current number; on failure asks for the menu.
    bool LoadLevel();
    // The next stage with a new "GET READY!"; on failure the menu is asked for.
    void NextLevel();
    // Each record takes the unit of its player on the level, and the unit its record.
    void AttachPlayers();
    void LayOutViews();

    std::vector<tPlayer> players;
    int32_t levelNumber = 0;
    uint32_t viewCount = 0;
    CLevel level;
    KCamera camera;
    tViewport screenViewport;
    float getReadyTime = 0.0f;
};
