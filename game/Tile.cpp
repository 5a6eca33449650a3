// Reading a tile's start flags.
#include "Tile.h"

#include "Direction.h"

namespace Pimble {

int StartPlayerIndex(uint32_t flags)
{
    // Counts down from player 4 so that the highest set flag wins: flags 0x5 (players 1 and 3)
    // give 3.
    for (int index = 4; index >= 1; --index)
        if (flags & (1u << (index - 1)))
            return index;
    return 0;
}

int StartFacing(uint32_t flags)
{
    // Masking first means that two facing flags set together match no case and give DIR_NONE.
    switch (flags & TILE_FACINGS) {
    case TILE_FACE_NORTH: return DIR_NORTH;
    case TILE_FACE_SOUTH: return DIR_SOUTH;
    case TILE_FACE_WEST: return DIR_WEST;
    case TILE_FACE_EAST: return DIR_EAST;
    default: return DIR_NONE;
    }
}

}  // namespace Pimble
