// Units: the tile-to-tile movement every moving unit shares, and the pellets.
#include "Unit.h"

#include "Direction.h"
#include "Level.h"
#include "PlayServices.h"

#include "math/Geometry.h"

using Pimble::tTile;

namespace {

// Moves one update may complete; a guard against units that arrive without using time.
constexpr int MaxMovesPerUpdate = 64;

}  // namespace

// Base units draw nothing, do nothing on update and ignore arrivals; subclasses override what they
// need.
void CUnit::Render(KRenderer*)
{
}
void CUnit::Update(CLevel*, float)
{
}
void CUnit::OnEnterTile(CLevel*, tTile*)
{
}

// The base keeps the current direction, so a unit that does not override this goes on in a
// straight line.
void CMovingUnit::ChooseDirection(CLevel*)
{
}
void CMovingUnit::Steer(CLevel*)
{
}

void CMovingUnit::Reverse()
{
    // The cell headed for becomes the cell being left, so the distance already covered is what
    // remains: 0.3 to go becomes 0.7 back.
    cell = StepCell(cell, direction);
    direction = OppositeDirection(direction);
    remaining = 1.0f - remaining;
}

void CMovingUnit::Update(CLevel* level, float elapsed)
{
    float t = elapsed;
    // One update may pass several cell centres; every choice and every arrival counts against the
    // cap, which ends the loop when moves use no time.
    for (int moves = 0; t > 0.0f && moves < MaxMovesPerUpdate; ++moves) {
        // At a centre a direction is chosen first; t stays untouched, as choosing takes no time.
        if (remaining == 0.0f) {
            ChooseDirection(level);
            if (direction == DIR_NONE)
                return;
            remaining = 1.0f;
            continue;
        }
        Steer(level);
        float step = speed * t;
        // Reaching the centre costs only its share of the time: speed 2 and t 0.5 give a step of
        // 1, and 0.4 remaining costs 0.2 s, leaving 0.3 s.
        if (remaining <= step) {
            t -= remaining / speed;
            Arrive(level);
            continue;
        }
        // The move ends partway, and all of the time left is used up by it.
        remaining -= step;
        Move(DirectionVector(direction) * step);
        FollowSurface(level);
        return;
    }
}

void CMovingUnit::Arrive(CLevel* level)
{
    remaining = 0.0f;
    // The unit is snapped to the new cell's centre instead of summing steps, so rounding does not
    // build up over many moves.
    cell = StepCell(cell, direction);
    tTile* tile = level->GetUnitTile(this, false);
    // Without a tile at the unit's height it keeps its height.
    float z = tile ? tile->AverageHeight() + 0.5f : position.z;
    SetPosition(cell.x + 0.5f, cell.y + 0.5f, z);
    OnEnterTile(level, tile);
}

// The unit floats 0.5 above the surface of the tile under it: the vertical line through the
// unit cut with the tile's corner quad.
void CMovingUnit::FollowSurface(CLevel* level)
{
    tTile* tile = level->GetUnitTile(this, false);
    if (!tile)
        return;
    // Past halfway (0.5 or less to go) the unit stands over the next cell, so that cell's corners
    // make the quad.
    tPoint under = remaining <= 0.5f ? StepCell(cell, direction) : cell;
    float cx = float(under.x), cy = float(under.y);
    vector3 a(cx, cy, tile->height[0] * 0.5f);
    vector3 b(cx + 1.0f, cy, tile->height[1] * 0.5f);
    vector3 c(cx, cy + 1.0f, tile->height[2] * 0.5f);
    vector3 d(cx + 1.0f, cy + 1.0f, tile->height[3] * 0.5f);
    // The hit starts at the unit's current surface point, so where the intersection leaves it
    // unchanged, the height stays as it is.
    vector3 hit(position.x, position.y, position.z - 0.5f);
    // The ray runs from the unit 10 units straight down.
    IntersectRayQuad(position, position - vector3(0.0f, 0.0f, 10.0f), a, b, c, d, hit);
    SetPositionZ(hit.z + 0.5f);
}

void CMovingUnit::TurnWhereBlocked(CLevel* level)
{
    // A direction is open when the level lets this unit move into the neighbouring cell that way.
    auto open = [&](int d) {
        tPoint next = StepCell(cell, d);
        return level->CanMove(this, d, next.x, next.y);
    };
    if (direction == DIR_NONE || open(direction))
        return;
    int first = DIR_NONE, second = DIR_NONE;
    switch (direction) {
    case DIR_EAST:
        first = DIR_NORTH;
        second = DIR_SOUTH;
        break;
    case DIR_WEST:
        first = DIR_SOUTH;
        second = DIR_NORTH;
        break;
    case DIR_NORTH:
        first = DIR_WEST;
        second = DIR_EAST;
        break;
    case DIR_SOUTH:
        first = DIR_EAST;
        second = DIR_WEST;
        break;
    // An unknown direction code stops the unit.
    default: direction = DIR_NONE; return;
    }
    // The first side is preferred: blocked while heading east with north open, the unit turns
    // north.
    direction = open(first) ? first : open(second) ? second : DIR_NONE;
}

void CMovingUnit::Teleport(CLevel* level, const tTile* tile)
{
    if (!tile || !(tile->flags & Pimble::TILE_TELEPORT))
        return;
    // The data word holds the target as x * 1000 + y: 12005 names cell (12, 5).
    uint32_t target = uint32_t(tile->data);
    tPoint to(int32_t(target / 1000), int32_t(target % 1000));
    if (level->IsOutside(to.x, to.y))
        return;
    cell = to;
    SetPosition(to.x + 0.5f, to.y + 0.5f, tile->AverageHeight() + 0.5f);
}

// Pellets are drawn untextured, where they stand.
static void RenderStill(const CUnit& unit, KRenderer* renderer, const char* mesh)
{
    // The orientation gives the world matrix; clearing texture stage 0 draws the mesh untextured.
    matrix4 world = unit.GetWorldMatrix();
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    renderer->SetTexture(0, nullptr);
    renderer->DrawVertexBuffer(PlayServices::VertexBuffer(mesh), 0, 0);
}

void CPellet::Render(KRenderer* renderer)
{
    RenderStill(*this, renderer, "Pellet");
}
void CPowerPellet::Render(KRenderer* renderer)
{
    RenderStill(*this, renderer, "PowerPellet");
}
