// CUnit: everything that stands on the maze (player, ghosts, pellets), placed in the world by
// its KOrientation base and on the maze by its cell. CMovingUnit adds tile-to-tile movement at
// a fixed speed, its height following the sloped tiles. Units belong to their level.
#pragma once

#include "Tile.h"

#include "app/KRenderer.h"
#include "math/Orientation.h"
#include "math/Point.h"

#include <cstdint>

class CLevel;

enum { UNIT_NONE = 0, UNIT_PLAYER = 1, UNIT_PELLET = 2, UNIT_GHOST = 3, UNIT_POWERPELLET = 4 };

class CUnit : public KOrientation {
public:
    CUnit() = default;
    ~CUnit() override = default;

    virtual void Render(KRenderer* renderer);
    virtual void Update(CLevel* level, float elapsed);
    // On arrival at a cell centre; tile is null when no tile lies at the unit's height.
    virtual void OnEnterTile(CLevel* level, Pimble::tTile* tile);

    int32_t GetDirection() const { return direction; }
    void SetDirection(int32_t d) { direction = d; }
    bool IsRemoved() const { return removed; }
    void MarkRemoved() { removed = true; }
    int32_t GetType() const { return type; }
    float GetRemaining() const { return remaining; }
    void SetRemaining(float r) { remaining = r; }
    float GetSpeed() const { return speed; }
    void SetSpeed(float s) { speed = s; }
    const tPoint& GetCell() const { return cell; }
    void SetCell(const tPoint& c) { cell = c; }

protected:
    int32_t direction = 0;
    bool removed = false;
    int32_t type = UNIT_NONE;
    float remaining = 0.0f;  // tiles still to go to the next cell's centre
    float speed = 2.0f;      // tiles per second
    tPoint cell;             // the cell stood on or, while moving, the cell being left
};

class CMovingUnit : public CUnit {
public:
    void Update(CLevel* level, float elapsed) override;
    // At a cell centre: the direction of the next move, 0 to stay.
    virtual void ChooseDirection(CLevel* level);
    // Before every step of a move; may reverse the unit.
    virtual void Steer(CLevel* level);

    // Heads back to the cell being left, from where the unit stands.
    void Reverse();

protected:
    // When the direction cannot be taken, the unit turns to the side that is open (east to
    // north or south, west to south or north, north to west or east, south to east or west),
    // else stops.
    void TurnWhereBlocked(CLevel* level);
    // A teleport tile moves the unit to its target cell at the tile's own height; a target
    // outside the maze is ignored.
    void Teleport(CLevel* level, const Pimble::tTile* tile);

private:
    void Arrive(CLevel* level);
    void FollowSurface(CLevel* level);
};

class CPellet : public CUnit {
public:
    CPellet() { type = UNIT_PELLET; }
    void Render(KRenderer* renderer) override;
    void Update(CLevel*, float) override {}
};

class CPowerPellet : public CUnit {
public:
    CPowerPellet() { type = UNIT_POWERPELLET; }
    void Render(KRenderer* renderer) override;
    void Update(CLevel*, float) override {}
};
