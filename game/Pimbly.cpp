// The player's unit: steering by the mapped keys, jumping, eating and scoring.
#include "Pimbly.h"

#include "Direction.h"
#include "Ghost.h"
#include "Level.h"
#include "PlayServices.h"

#include <climits>
#include <cmath>

using Pimble::tTile;

CPimbly::CPimbly()
{
    // A new player faces east and moves at 3.0.
    type = UNIT_PLAYER;
    direction = DIR_EAST;
    speed = 3.0f;
}

// The model never turns; a jump lifts it along its own up axis, highest (1.8) half way.
void CPimbly::Render(KRenderer* renderer)
{
    matrix4 world = GetWorldMatrix();
    if (jumping) {
        // The lift is sin(phase x 90 degrees) x 1.8: 0 at phase 0, 1.8 at phase 1 and 0 again at
        // phase 2.
        float lift = std::sin(jumpPhase * 90.0f * 3.1415925f / 180.0f) * 1.8f;
        matrix4 up;
        // The lift is applied before the world matrix, along the model's up axis.
        world = up.Translation(0.0f, 0.0f, lift) * world;
    }
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &world);
    renderer->SetTexture(0, nullptr);
    renderer->DrawVertexBuffer(PlayServices::VertexBuffer("Pimbly"), 0, 0);
}

// Without a player record no key is held.
bool CPimbly::Held(int key) const
{
    return player && PlayServices::IsMappedKeyDown(player->keys[key]);
}

void CPimbly::DoubleGhostValue()
{
    // Above half the largest int the value is held at the largest int instead of overflowing.
    ghostValue = ghostValue > INT32_MAX / 2 ? INT32_MAX : ghostValue * 2;
}

void CPimbly::Update(CLevel* level, float elapsed)
{
    if (jumping) {
        // The phase grows by 2 per second, so a jump ends after one second.
        jumpPhase += 2.0f * elapsed;
        if (jumpPhase >= 2.0f) {
            jumpPhase = 0.0f;
            jumping = false;
        }
    }
    // Movement runs between advancing and starting a jump, so a fresh jump first moves the phase
    // on the next update.
    CMovingUnit::Update(level, elapsed);
    // A jump press during a jump, or without a player record, is ignored.
    if (!jumping && player && PlayServices::WasMappedKeyPressed(player->keys[KEY_JUMP])) {
        jumping = true;
        jumpPhase = 0.0f;
    }
}

void CPimbly::ChooseDirection(CLevel* level)
{
    struct Way {
        int key;
        int direction;
    };
    // Later entries overwrite earlier ones, so with several keys held and allowed, down wins over
    // up, right and left.
    static const Way ways[] = {{KEY_LEFT, DIR_WEST}, {KEY_RIGHT, DIR_EAST}, {KEY_UP, DIR_NORTH}, {KEY_DOWN, DIR_SOUTH}};
    for (const Way& way : ways) {
        tPoint next = StepCell(cell, way.direction);
        if (Held(way.key) && level->CanMove(this, way.direction, next.x, next.y))
            direction = way.direction;
    }
    TurnWhereBlocked(level);
}

void CPimbly::Steer(CLevel*)
{
    // Only the key opposite the current direction reverses; other keys wait for ChooseDirection.
    if (Held(KEY_LEFT) && direction == DIR_EAST)
        Reverse();
    if (Held(KEY_RIGHT) && direction == DIR_WEST)
        Reverse();
    if (Held(KEY_UP) && direction == DIR_SOUTH)
        Reverse();
    if (Held(KEY_DOWN) && direction == DIR_NORTH)
        Reverse();
}

// Eats what lies on the cell at its height (never a unit already eaten in this update), then
// rides a teleport. Nothing happens while airborne.
void CPimbly::OnEnterTile(CLevel* level, tTile* tile)
{
    if (IsAirborne())
        return;
    for (const auto& unit : level->GetUnits()) {
        // Only units on the same cell within 0.25 in height count; removed ones are skipped, so
        // none is eaten twice.
        if (unit->IsRemoved() || unit->GetCell() != cell || std::fabs(unit->GetPositionZ() - position.z) >= 0.25f)
            continue;
        if (unit->GetType() == UNIT_PELLET) {
            SendGameEvent(eventChannel, GAME_EVENT_POINTS, playerIndex, 10);
            unit->MarkRemoved();
            level->PelletEaten();
            PlayServices::PlaySound("EatDot");
        } else if (unit->GetType() == UNIT_POWERPELLET) {
            SendGameEvent(eventChannel, GAME_EVENT_POINTS, playerIndex, 50);
            PlayServices::PlaySound("EatDot");
            // A power pellet restarts the ghost value at 200 and frightens every ghost in the
            // level.
            ghostValue = FirstGhostValue;
            unit->MarkRemoved();
            level->PelletEaten();
            for (const auto& other : level->GetUnits())
                if (other->GetType() == UNIT_GHOST)
                    static_cast<CGhost*>(other.get())->Frighten();
        }
    }
    // The teleport is tried on every grounded arrival, whether or not anything was eaten.
    Teleport(level, tile);
}
