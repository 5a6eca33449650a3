// Pimble::tTile: one tile of a maze cell's stack. A unit square (or pyramid) with its own four
// corner heights in half units, texture names for its faces, flags for what starts on it and
// one data word (a ghost's personality or a teleport target).
#pragma once

#include <cstdint>
#include <string>

namespace Pimble {

enum : uint32_t {
    TILE_PLAYER1 = 0x1,
    TILE_PLAYER2 = 0x2,
    TILE_PLAYER3 = 0x4,
    TILE_PLAYER4 = 0x8,
    TILE_PELLET = 0x10,
    TILE_GHOST = 0x20,
    TILE_POWERPELLET = 0x40,
    TILE_UNUSED = 0x80,  // kept and saved, read nowhere
    TILE_FACE_NORTH = 0x100,
    TILE_FACE_SOUTH = 0x200,
    TILE_FACE_WEST = 0x400,
    TILE_FACE_EAST = 0x800,
    TILE_TELEPORT = 0x1000,
    TILE_WALL_TO_MINUS_02 = 0x2000,
    TILE_WALL_TO_MINUS_1 = 0x4000,
    TILE_TRANSLUCENT = 0x8000,

    TILE_PLAYERS = 0xF,
    TILE_FACINGS = 0xF00,
};

// Faces named by tTile::texture.
enum { FACE_TOP = 0, FACE_SOUTH = 1, FACE_WEST = 2, FACE_EAST = 3, FACE_SPARE = 4, FACE_COUNT = 5 };

// Shapes: units enter flat tiles only; other values than these draw nothing.
enum { SHAPE_FLAT = 0, SHAPE_PYRAMID = 1 };

struct tTile {
    // Half units: [0] corner (x, y), [1] (x + 1, y), [2] (x, y + 1), [3] (x + 1, y + 1).
    int32_t height[4] = {0, 0, 0, 0};
    std::string texture[FACE_COUNT];
    uint32_t flags = 0;
    int32_t data = 0;
    int32_t shape = SHAPE_FLAT;
    int32_t reserved[2] = {0, 0};

    // The mean corner height in world units; summed in 64 bits, as a file may hold any heights.
    float AverageHeight() const
    {
        return static_cast<float>(int64_t(height[0]) + height[1] + height[2] + height[3]) * 0.5f * 0.25f;
    }
};

// The player index a tile's start flags name, the highest flag winning; 0 for none.
int StartPlayerIndex(uint32_t flags);
// The direction code (1 north, 2 east, 4 south, 8 west) of a tile's facing flags when exactly
// one is set; 0 otherwise.
int StartFacing(uint32_t flags);

}  // namespace Pimble
