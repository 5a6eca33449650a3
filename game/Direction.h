// Direction codes shared by units, tiles and the editor: 1 north (y - 1), 2 east (x + 1),
// 4 south (y + 1), 8 west (x - 1), 0 none.
#pragma once

#include "math/Point.h"
#include "math/Vector3.h"

enum { DIR_NONE = 0, DIR_NORTH = 1, DIR_EAST = 2, DIR_SOUTH = 4, DIR_WEST = 8 };

// North and south, east and west; 0 (and any other code) stays itself.
inline int OppositeDirection(int direction)
{
    switch (direction) {
    case DIR_NORTH: return DIR_SOUTH;
    case DIR_SOUTH: return DIR_NORTH;
    case DIR_EAST: return DIR_WEST;
    case DIR_WEST: return DIR_EAST;
    default: return direction;
    }
}

// The cell one step from cell in the direction; the cell itself for 0.
inline tPoint StepCell(const tPoint& cell, int direction)
{
    switch (direction) {
    case DIR_NORTH: return tPoint(cell.x, cell.y - 1);
    case DIR_SOUTH: return tPoint(cell.x, cell.y + 1);
    case DIR_EAST: return tPoint(cell.x + 1, cell.y);
    case DIR_WEST: return tPoint(cell.x - 1, cell.y);
    default: return cell;
    }
}

inline vector3 DirectionVector(int direction)
{
    switch (direction) {
    case DIR_NORTH: return vector3(0.0f, -1.0f, 0.0f);
    case DIR_SOUTH: return vector3(0.0f, 1.0f, 0.0f);
    case DIR_EAST: return vector3(1.0f, 0.0f, 0.0f);
    case DIR_WEST: return vector3(-1.0f, 0.0f, 0.0f);
    default: return vector3();
    }
}
