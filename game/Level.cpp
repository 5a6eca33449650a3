// The level at play: its units, the movement rule of the maze, and the touches between players
// and ghosts.
#include "Level.h"

#include "Direction.h"
#include "Ghost.h"
#include "Pimbly.h"
#include "PlayServices.h"

using Pimble::tTile;

CLevel::CLevel() = default;
CLevel::~CLevel()
{
    // Clear deletes the owned units and destroys the vertex buffers, so nothing the renderer made
    // outlives the level.
    Clear();
}

void CLevel::AddTile(int32_t x, int32_t y, const tTile& tile)
{
    // A tile outside the grid is dropped without notice.
    if (!IsOutside(x, y))
        Field(x, y).push_back(tile);
}

void CLevel::RemoveTile(const tPoint& cell, const tTile* tile)
{
    TileStack& stack = Field(cell.x, cell.y);
    for (auto it = stack.begin(); it != stack.end(); ++it) {
        // The match is by address, so only the element itself is removed; an equal copy, or a
        // pointer into another stack, leaves the stack unchanged.
        if (&*it == tile) {
            stack.erase(it);
            return;
        }
    }
}

void CLevel::BuildUnits()
{
    for (int32_t x = 0; x < GetWidth(); ++x) {
        for (int32_t y = 0; y < GetHeight(); ++y) {
            for (const tTile& tile : Field(x, y)) {
                // Every unit starts at the cell centre, half a unit above the tile's average
                // height; e.g. cell (2, 3) with average height 1.0 gives (2.5, 3.5, 1.5), which
                // GetUnitTile finds again because the offset is exactly 0.
                vector3 at(x + 0.5f, y + 0.5f, tile.AverageHeight() + 0.5f);
                int facing = Pimble::StartFacing(tile.flags);
                auto place = [&](CUnit* unit) {
                    units.emplace_back(unit);
                    unit->SetPosition(at);
                    unit->SetCell(tPoint(x, y));
                    if (facing != DIR_NONE)
                        unit->SetDirection(facing);
                };
                // A nonzero start index makes a player; one tile may also hold a ghost or a
                // pellet, and each is placed on the same cell.
                if (int index = Pimble::StartPlayerIndex(tile.flags)) {
                    CPimbly* player = new CPimbly();
                    player->SetEventChannel(eventChannel);
                    player->SetPlayerIndex(index);
                    place(player);
                }
                if (tile.flags & Pimble::TILE_GHOST) {
                    CGhost* ghost = new CGhost();
                    ghost->SetPersonality(tile.data);
                    ghost->SetHome(tPoint(x, y));
                    place(ghost);
                }
                if (tile.flags & Pimble::TILE_PELLET) {
                    place(new CPellet());
                    // Both pellet kinds add to the count, which is not reset here, so a second
                    // build without Clear counts them twice.
                    ++pelletsLeft;
                }
                if (tile.flags & Pimble::TILE_POWERPELLET) {
                    place(new CPowerPellet());
                    ++pelletsLeft;
                }
            }
        }
    }
}

void CLevel::Clear()
{
    units.clear();
    DestroyBatches();
    pelletsLeft = 0;
}

void CLevel::Update(float elapsed)
{
    // A unit marked removed is erased only when the loop reaches it, so one marked by a unit later
    // in the list stays until the next update.
    for (auto it = units.begin(); it != units.end();) {
        if ((*it)->IsRemoved()) {
            it = units.erase(it);
        } else {
            (*it)->Update(this, elapsed);
            ++it;
        }
    }
    // Touches are tested after every unit has moved this frame.
    TestCollisions();
}

// Touching counts: a ghost that is not frightened catches the player, a frightened one is
// eaten for the player's ghost value. Eaten ghosts touch nobody; airborne players neither.
void CLevel::TestCollisions()
{
    for (const auto& unit : units) {
        if (unit->GetType() != UNIT_PLAYER)
            continue;
        CPimbly* player = static_cast<CPimbly*>(unit.get());
        float phase = player->GetJumpPhase();  // 0 when not jumping
        // Between phases 0.2 and 1.8 of a jump the player touches no ghost.
        if (phase > 0.2f && phase < 1.8f)
            continue;
        tBoundingBox playerBox = PlayServices::MeshBounds("Pimbly");
        playerBox.Translate(player->GetPosition());
        for (const auto& other : units) {
            if (other->GetType() != UNIT_GHOST)
                continue;
            CGhost* ghost = static_cast<CGhost*>(other.get());
            tBoundingBox ghostBox = PlayServices::MeshBounds("Ghost");
            ghostBox.Translate(ghost->GetPosition());
            if (!playerBox.Overlaps(ghostBox) || ghost->IsEaten())
                continue;
            if (ghost->IsFrightened()) {
                // The player scores the current value before it doubles: after a power pellet the
                // ghosts give 200, 400, 800 and so on.
                SendGameEvent(eventChannel, GAME_EVENT_POINTS, player->GetPlayerIndex(), player->GetGhostValue());
                player->DoubleGhostValue();
                ghost->Eaten();
                PlayServices::PlaySound("EatGhost");
            } else {
                // Nothing changes state here, so the caught event repeats every frame for as long
                // as the boxes overlap.
                SendGameEvent(eventChannel, GAME_EVENT_CAUGHT, player->GetPlayerIndex(), 0);
            }
        }
    }
}

bool CLevel::CanMove(CUnit* unit, int32_t direction, int32_t x, int32_t y)
{
    if (!unit)
        return false;
    // The source tile is looked up exactly, by the unit's own cell and height.
    const tTile* from = GetUnitTile(unit, true);
    if (!from)
        return false;
    for (const tTile& to : Field(x, y)) {
        if (to.shape != Pimble::SHAPE_FLAT)
            continue;
        const int32_t* c = from->height;
        const int32_t* t = to.height;
        bool match = false;
        switch (direction) {
        // Corners are 0 (x, y), 1 (x+1, y), 2 (x, y+1), 3 (x+1, y+1); the shared edge must meet,
        // e.g. going north from heights {2,2,2,2} into {4,4,2,2} matches, a ramp up.
        case DIR_NORTH: match = c[0] == t[2] && c[1] == t[3]; break;
        case DIR_SOUTH: match = c[2] == t[0] && c[3] == t[1]; break;
        case DIR_WEST: match = c[0] == t[1] && c[2] == t[3]; break;
        case DIR_EAST: match = c[1] == t[0] && c[3] == t[2]; break;
        // An unknown direction refuses the move even into a flat tile.
        default: return false;
        }
        if (match)
            return true;
    }
    return false;
}

tTile* CLevel::GetUnitTile(CUnit* unit, bool exact)
{
    if (!unit)
        return nullptr;
    tPoint cell = unit->GetCell();
    float remaining = unit->GetRemaining();
    // With remaining in (0, 0.5] the unit has passed the border, so the cell one step along its
    // direction is used.
    if (!exact && remaining > 0.0f && remaining <= 0.5f)
        cell = StepCell(cell, unit->GetDirection());
    if (IsOutside(cell.x, cell.y))
        return nullptr;
    float z = unit->GetPositionZ();
    for (tTile& tile : Field(cell.x, cell.y)) {
        // The first tile in stack order within 0.6 of the unit's height minus 0.5 wins; e.g. z 1.5
        // matches average 1.0 (0) but not 2.0 (-1.0).
        float above = z - 0.5f - tile.AverageHeight();
        if (above >= -0.6f && above <= 0.6f)
            return &tile;
    }
    return nullptr;
}

CUnit* CLevel::FindPlayer(int32_t index)
{
    // The first player with that index, or null when none has it.
    for (const auto& unit : units)
        if (unit->GetType() == UNIT_PLAYER && static_cast<CPimbly*>(unit.get())->GetPlayerIndex() == index)
            return unit.get();
    return nullptr;
}
