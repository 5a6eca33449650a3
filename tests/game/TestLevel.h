// Tiny levels for the game tests, drawn as rows of text, played with a scripted input as the
// "Input" service and the test assets (collision boxes of +-0.3, a recording sound), with a
// record of the level's events.
#pragma once

#include "Ghost.h"
#include "Level.h"
#include "Pimbly.h"
#include "PlayServices.h"

#include "game/TestAssets.h"
#include "support/FakeInput.h"

#include <string>
#include <vector>

class TestLevel {
public:
    TestLevel();
    ~TestLevel();

    // '.' floor, '*' floor with a pellet, 'O' with a power pellet, 'P' and 'Q' players 1 and
    // 2, '0' to '3' a ghost of that personality; any other character leaves the cell empty.
    // Every tile is flat at height 0.
    void Rows(const std::vector<std::string>& rows) { Fill(level, rows); }
    // The same on any level.
    static void Fill(CLevel& level, const std::vector<std::string>& rows);
    // A flat tile with all corners at h (half units).
    static Pimble::tTile Flat(int32_t h = 0, uint32_t flags = 0);
    static Pimble::tTile Corners(int32_t h0, int32_t h1, int32_t h2, int32_t h3, uint32_t flags = 0);

    // Makes the units and gives players 1 and 2 their records, with keys mapped as the play
    // state maps them: the cursor keys and right Ctrl, and W, A, S, D and left Ctrl.
    void Build();
    CPimbly* Player(int index = 1);
    // The n-th ghost in unit order.
    CGhost* Ghost(int n = 0);
    int Count(int unitType);

    // Player 1's keys by KEY_LEFT ... KEY_JUMP (player 2's with player 2).
    void Hold(int key, int player = 1);
    void Release(int key, int player = 1);
    void Press(int key, int player = 1);
    // One frame: the input's update, then the level's.
    void Step(float dt);
    // Frames of dt for the time given.
    void Run(float seconds, float dt = 0.05f);

    // The names of the sounds played, in order.
    std::vector<std::string> Sounds() const { return assets.Played(); }

    TestAssets assets;
    CLevel level;
    std::vector<tGameEvent> events;
    tPlayer records[4];

private:
    void OnGameEvent(const tGameEvent& event) { events.push_back(event); }

    static int Code(int key, int player);

    FakeInput input;
};
