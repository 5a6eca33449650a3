// Tiny levels for the game tests, drawn as rows of text, with the play services replaced:
// collision boxes of +-0.3, a record of the sounds played, keys held by id, and a record of
// the level's events.
#pragma once

#include "Ghost.h"
#include "Level.h"
#include "Pimbly.h"
#include "PlayServices.h"

#include <set>
#include <string>
#include <vector>

class TestLevel {
public:
    TestLevel();
    ~TestLevel();

    // '.' floor, '*' floor with a pellet, 'O' with a power pellet, 'P' and 'Q' players 1 and
    // 2, '0' to '3' a ghost of that personality; any other character leaves the cell empty.
    // Every tile is flat at height 0.
    void Rows(const std::vector<std::string>& rows);
    // A flat tile with all corners at h (half units).
    static Pimble::tTile Flat(int32_t h = 0, uint32_t flags = 0);
    static Pimble::tTile Corners(int32_t h0, int32_t h1, int32_t h2, int32_t h3, uint32_t flags = 0);

    // Makes the units and gives every player a record with keys 0 to 4.
    void Build();
    CPimbly* Player(int index = 1);
    // The n-th ghost in unit order.
    CGhost* Ghost(int n = 0);
    int Count(int unitType);

    void Hold(int key) { held.insert(key); }
    void Release(int key) { held.erase(key); }
    void Press(int key) { pressed.insert(key); }
    // One frame: the level's update, after which key presses are forgotten.
    void Step(float dt);
    // Frames of dt for the time given.
    void Run(float seconds, float dt = 0.05f);

    CLevel level;
    std::vector<tGameEvent> events;
    std::vector<std::string> sounds;
    tPlayer records[4];

private:
    void OnGameEvent(const tGameEvent& event) { events.push_back(event); }

    static TestLevel* current;
    PlayServices::Hooks hooks;
    std::set<int> held;
    std::set<int> pressed;
};
