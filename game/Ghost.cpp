// Ghosts: fright, the way home when eaten, and the choice of way at a junction by personality.
#include "Ghost.h"

#include "Direction.h"
#include "Level.h"
#include "PlayServices.h"

#include <cmath>
#include <cstdlib>

using Pimble::tTile;

CGhost::CGhost()
{
    type = UNIT_GHOST;
    direction = DIR_EAST;
    speed = NormalSpeed;
}

// The model faces east; it is turned to the way it moves. An eaten ghost is a translucent shell.
void CGhost::Render(KRenderer* renderer)
{
    // The orientation is rebuilt from scratch every frame. It is then turned from the east-facing
    // model by a quarter turn for north or south and a half turn for west.
    LookAt(position, position + vector3(0.0f, 0.0f, 1.0f), vector3(0.0f, 1.0f, 0.0f));
    if (direction == DIR_NORTH)
        RotateZ(-90.0f);
    else if (direction == DIR_SOUTH)
        RotateZ(90.0f);
    else if (direction == DIR_WEST)
        RotateZ(180.0f);
    matrix4 world = GetWorldMatrix();
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    bool eaten = state == GHOST_EATEN;
    // For an eaten ghost, blending and a translucent material are set and depth writes are turned
    // off for the draw. Afterwards depth writes, no blending and opaque mode are set back.
    if (eaten) {
        renderer->SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
        renderer->SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_OFF, 0);
        renderer->SetRenderState(KRenderer::RS_BLEND, 1, 0);
        tMaterial shell;
        shell.word[0] = 0x80FFFFFFu;
        shell.word[1] = 0x80808080u;
        shell.word[2] = 0x19191919u;
        shell.word[3] = shell.word[4] = 0;
        renderer->SetMaterial(&shell);
    }
    renderer->SetTexture(0, PlayServices::Texture(SkinName()));
    renderer->DrawVertexBuffer(PlayServices::VertexBuffer("Ghost"), 0, 0);
    if (eaten) {
        renderer->SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_ON, 0);
        renderer->SetRenderState(KRenderer::RS_BLEND, 0, 0);
        renderer->SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
    }
}

void CGhost::Eaten()
{
    speed = SlowSpeed;
    // Fright time is zeroed so Update will not reset the speed. Only reaching home in OnEnterTile
    // makes the speed normal again.
    frightenedTime = 0.0f;
    state = GHOST_EATEN;
    Reverse();
}

void CGhost::Frighten()
{
    if (state == GHOST_EATEN)
        return;
    // Zero time means the ghost is not frightened, so only a fresh fright reverses it. A second
    // pellet just restarts the ten seconds.
    if (frightenedTime == 0.0f)
        Reverse();
    speed = SlowSpeed;
    state = GHOST_FRIGHTENED;
    frightenedTime = FrightTime;
}

bool CGhost::ShowsBlue() const
{
    float t = frightenedTime;
    if (t <= 0.0f)
        return false;
    // For example, 3.0 s left is blue, 2.3 s leaves a remainder of 0.3 and is blue, and 2.1 s
    // leaves 0.1 and is not blue.
    return !(t < 2.5f && std::fmod(t, 0.5f) < 0.25f);
}

const char* CGhost::SkinName() const
{
    if (state == GHOST_EATEN)
        return "Ghost.Eaten";
    if (ShowsBlue())
        return "Ghost.Blue";
    switch (personality) {
    case GHOST_RANDOM: return "Ghost.Orange";
    case GHOST_X_FIRST: return "Ghost.Red";
    case GHOST_Y_FIRST: return "Ghost.Pink";
    default: return "Ghost.Cyan";
    }
}

void CGhost::Update(CLevel* level, float elapsed)
{
    // When the fright runs out, the speed returns to normal. The state field is not changed here.
    if (frightenedTime > 0.0f) {
        frightenedTime -= elapsed;
        if (frightenedTime <= 0.0f) {
            frightenedTime = 0.0f;
            speed = NormalSpeed;
        }
    }
    CMovingUnit::Update(level, elapsed);
}

void CGhost::OnEnterTile(CLevel* level, tTile* tile)
{
    // An eaten ghost recovers on entering its home cell. Every tile entered is passed to Teleport.
    if (state == GHOST_EATEN && cell == home) {
        state = GHOST_NORMAL;
        speed = NormalSpeed;
    }
    Teleport(level, tile);
}

// The open ways are the directions the maze allows, except turning back.
void CGhost::ChooseDirection(CLevel* level)
{
    static const int order[] = {DIR_WEST, DIR_EAST, DIR_NORTH, DIR_SOUTH};
    int openSet = 0;
    // Directions are bit flags. Each way the level's CanMove allows at the neighbouring cell is
    // ORed in, except straight back.
    for (int d : order) {
        tPoint next = StepCell(cell, d);
        if (d != OppositeDirection(direction) && level->CanMove(this, d, next.x, next.y))
            openSet |= d;
    }
    int openCount = 0;
    for (int d : order)
        openCount += (openSet & d) ? 1 : 0;

    // A dead end turns the ghost around, and with one way open nothing is chosen here. From two
    // ways up, the state and then the personality decide, and GHOST_STRAIGHT keeps its way.
    if (openCount == 0) {
        direction = OppositeDirection(direction);
    } else if (openCount >= 2) {
        if (state == GHOST_EATEN) {
            direction = EatenWayHome(openSet, direction);
        } else if (personality == GHOST_RANDOM) {
            // pick counts down only on open ways, taken in north, east, south, west order. With
            // east and south open and pick 1, east brings it to 0 and south is chosen.
            int pick = std::rand() % openCount;
            for (int d : {DIR_NORTH, DIR_EAST, DIR_SOUTH, DIR_WEST})
                if ((openSet & d) && pick-- == 0)
                    direction = d;
        } else if (personality == GHOST_X_FIRST || personality == GHOST_Y_FIRST) {
            direction = ChaseDirection(level, openSet, direction);
        }
    }
    TurnWhereBlocked(level);
}

int CGhost::EatenWayHome(int openSet, int current) const
{
    // Checks run east, west, north, south, and north lowers y. If no open way leads closer, the
    // current direction stays.
    if (home.x > cell.x && (openSet & DIR_EAST))
        return DIR_EAST;
    if (home.x < cell.x && (openSet & DIR_WEST))
        return DIR_WEST;
    if (home.y < cell.y && (openSet & DIR_NORTH))
        return DIR_NORTH;
    if (home.y > cell.y && (openSet & DIR_SOUTH))
        return DIR_SOUTH;
    return current;
}

// Compares the ghost's cell with the nearest player's position, along x then y (or y then x).
int CGhost::ChaseDirection(CLevel* level, int openSet, int current) const
{
    const CUnit* nearest = nullptr;
    float best = 600000.0f;
    // Only UNIT_PLAYER units count, and the nearest by straight-line distance is chased.
    for (const auto& unit : level->GetUnits()) {
        if (unit->GetType() != UNIT_PLAYER)
            continue;
        float distance = (unit->GetPosition() - position).Length();
        if (distance < best) {
            best = distance;
            nearest = unit.get();
        }
    }
    if (!nearest)
        return current;
    float px = nearest->GetPositionX(), py = nearest->GetPositionY();
    // The cell's integer coordinates are compared with the player's float position. A ghost at
    // (3,5) with the player at (6.2,2.0) goes east first when x-first and north first when
    // y-first, if that way is open.
    int wayX = cell.x < px && (openSet & DIR_EAST) ? DIR_EAST : cell.x > px && (openSet & DIR_WEST) ? DIR_WEST : 0;
    int wayY = cell.y < py && (openSet & DIR_SOUTH) ? DIR_SOUTH : cell.y > py && (openSet & DIR_NORTH) ? DIR_NORTH : 0;
    int first = personality == GHOST_X_FIRST ? wayX : wayY;
    int second = personality == GHOST_X_FIRST ? wayY : wayX;
    // The other axis is the fallback, then the current direction.
    return first ? first : second ? second : current;
}
