// CLevel: one maze, a grid of tile stacks, with the units that play on it. It reads and writes
// the level file, builds the tiles into units and static geometry (one vertex buffer per
// texture and pass) and draws them, moves its units each frame, tests players against ghosts
// and reports what happens as tGameEvent records through its event channel.
#pragma once

#include "GameEvent.h"
#include "Tile.h"
#include "TileLayer2D.h"

#include "app/KRenderer.h"
#include "math/Point.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>

struct IIOStream;
class CUnit;

typedef std::list<Pimble::tTile> TileStack;
// The level's units, owned, in the order they were made.
typedef std::list<std::unique_ptr<CUnit>> UnitList;
// The level's static geometry: one vertex buffer per texture (null for untextured faces).
typedef std::map<KTexture*, KVertexBuffer*> BatchMap;

class CLevel : public QV::Gamebase::TileLayer2D<TileStack> {
public:
    // Largest width or height a level file may give; larger files are refused.
    static constexpr uint32_t MaxSide = 1024;

    CLevel();
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;
    ~CLevel() override;

    // Reads a level file; false (and no message) when it is not one. See Level.cpp.
    bool Load(IIOStream& stream);
    bool Save(IIOStream& stream);
    void AddTile(int32_t x, int32_t y, const Pimble::tTile& tile);
    // Removes that very tile (by address) from the cell's stack.
    void RemoveTile(const tPoint& cell, const Pimble::tTile* tile);

    // Adds the units and the geometry of every tile to what the level holds; callers clear
    // the level first.
    void Build(KRenderer* renderer);
    // Makes the units the tiles' flags ask for: players, ghosts, pellets and power pellets.
    void BuildUnits();
    // The opaque geometry, then the units, then the translucent geometry. The caller has set
    // camera, projection and viewport.
    void Render(KRenderer* renderer);
    // Deletes every unit and destroys every vertex buffer through the "Renderer" service; the
    // pellet count goes to 0 and the tiles stay.
    void Clear();

    void Update(float elapsed);
    // Whether the unit may move from the tile it stands on into cell (x, y) in direction.
    bool CanMove(CUnit* unit, int32_t direction, int32_t x, int32_t y);
    // The tile the unit stands on; with exact false, the next cell's once the unit has
    // passed the border into it.
    Pimble::tTile* GetUnitTile(CUnit* unit, bool exact);
    CUnit* FindPlayer(int32_t index);

    const UnitList& GetUnits() const { return units; }
    int32_t GetPelletsLeft() const { return pelletsLeft; }
    void PelletEaten() { --pelletsLeft; }
    const GameEventChannel& GetEventChannel() const { return eventChannel; }
    void SetEventChannel(const GameEventChannel& channel) { eventChannel = channel; }
    const BatchMap& GetOpaqueBatches() const { return opaqueBatches; }
    const BatchMap& GetTranslucentBatches() const { return translucentBatches; }

private:
    void BuildGeometry(KRenderer* renderer);
    void DestroyBatches();
    void TestCollisions();

    UnitList units;
    BatchMap opaqueBatches;
    BatchMap translucentBatches;
    int32_t pelletsLeft = 0;
    GameEventChannel eventChannel;
};
