// Tiny test levels and their stand-in play services.
#include "game/TestLevel.h"

#include "core/Environment.h"

using Pimble::tTile;

// The scripted input becomes the "Input" service, and every game event the level sends is appended
// to events.
TestLevel::TestLevel()
{
    QV::Service::Environment::Instance()->SetService("Input", &input);
    level.SetEventChannel(MakeDelegate(this, &TestLevel::OnGameEvent));
}

TestLevel::~TestLevel()
{
    level.Clear();
    QV::Service::Environment::Instance()->RemoveService("Input");
}

tTile TestLevel::Flat(int32_t h, uint32_t flags)
{
    return Corners(h, h, h, h, flags);
}

// Stores one height per corner, in index order 0 to 3, with the given flags.
tTile TestLevel::Corners(int32_t h0, int32_t h1, int32_t h2, int32_t h3, uint32_t flags)
{
    tTile tile;
    tile.height[0] = h0;
    tile.height[1] = h1;
    tile.height[2] = h2;
    tile.height[3] = h3;
    tile.flags = flags;
    return tile;
}

// The level is as wide as the longest row, so for {"P**.", "Q"} it is 4 by 2. Cells past the end
// of a shorter row get no tile, nor do unknown characters.
void TestLevel::Fill(CLevel& level, const std::vector<std::string>& rows)
{
    size_t width = 0;
    for (const std::string& row : rows)
        width = row.size() > width ? row.size() : width;
    level.SetSize(int32_t(width), int32_t(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            char c = rows[y][x];
            tTile tile = Flat();
            if (c == '*')
                tile.flags = Pimble::TILE_PELLET;
            else if (c == 'O')
                tile.flags = Pimble::TILE_POWERPELLET;
            else if (c == 'P')
                tile.flags = Pimble::TILE_PLAYER1;
            else if (c == 'Q')
                tile.flags = Pimble::TILE_PLAYER2;
            else if (c >= '0' && c <= '3') {
                tile.flags = Pimble::TILE_GHOST;
                // The digit, 0 to 3, goes into the tile's data as the ghost's personality.
                tile.data = c - '0';
            } else if (c != '.')
                continue;
            level.AddTile(int32_t(x), int32_t(y), tile);
        }
    }
}

// Sets up four records. Only players 1 and 2 get keys, and a record's unit stays null when the
// level has no such player.
void TestLevel::Build()
{
    level.BuildUnits();
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 5 && i < 2; ++k)
            records[i].keys[k] = input.MapKey(Code(k, i + 1));
        records[i].unit = level.FindPlayer(i + 1);
        if (records[i].unit)
            static_cast<CPimbly*>(records[i].unit)->SetPlayerRecord(&records[i]);
    }
}

CPimbly* TestLevel::Player(int index)
{
    return static_cast<CPimbly*>(level.FindPlayer(index));
}

// Counts down over ghost units only, removed ones included, and gives nullptr when fewer than n+1
// ghosts exist.
CGhost* TestLevel::Ghost(int n)
{
    for (const auto& unit : level.GetUnits())
        if (unit->GetType() == UNIT_GHOST && n-- == 0)
            return static_cast<CGhost*>(unit.get());
    return nullptr;
}

int TestLevel::Count(int unitType)
{
    int count = 0;
    for (const auto& unit : level.GetUnits())
        count += unit->GetType() == unitType && !unit->IsRemoved();
    return count;
}

// Row 0 holds player 1's codes and row 1 player 2's; any player but 2 reads row 0. The key index
// must be 0 to 4.
int TestLevel::Code(int key, int player)
{
    static const int codes[2][5] = {{0xCB, 0xCD, 0xC8, 0xD0, 0x9D}, {0x1E, 0x20, 0x11, 0x1F, 0x1D}};
    return codes[player == 2 ? 1 : 0][key];
}

void TestLevel::Hold(int key, int player)
{
    input.KeyDown(Code(key, player));
}
void TestLevel::Release(int key, int player)
{
    input.KeyUp(Code(key, player));
}
void TestLevel::Press(int key, int player)
{
    input.PressKey(Code(key, player));
}

void TestLevel::Step(float dt)
{
    input.Update(dt);
    level.Update(dt);
}

void TestLevel::Run(float seconds, float dt)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        Step(dt);
}
