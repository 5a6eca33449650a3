// CPimbly: the player's unit. It runs from cell centre to cell centre, keeps running along a
// corridor and takes corners by itself, turns where a held key allows it, reverses at once on
// the opposite key, jumps for one second, eats the pellets it arrives on and rides teleports.
#pragma once

#include "GameEvent.h"
#include "Unit.h"

#include "math/Player.h"

enum { KEY_LEFT = 0, KEY_RIGHT = 1, KEY_UP = 2, KEY_DOWN = 3, KEY_JUMP = 4 };

class CPimbly : public CMovingUnit {
public:
    // Points a player gets for the first ghost after a power pellet.
    static constexpr int32_t FirstGhostValue = 200;

    CPimbly();

    void Render(KRenderer* renderer) override;
    void Update(CLevel* level, float elapsed) override;
    void OnEnterTile(CLevel* level, Pimble::tTile* tile) override;
    void ChooseDirection(CLevel* level) override;
    void Steer(CLevel* level) override;

    void SetEventChannel(const GameEventChannel& channel) { eventChannel = channel; }
    int32_t GetPlayerIndex() const { return playerIndex; }
    void SetPlayerIndex(int32_t index) { playerIndex = index; }
    float GetJumpPhase() const { return jumpPhase; }
    bool IsJumping() const { return jumping; }
    // Between 0.2 and 1.8 of a jump the player is off the ground: it neither eats nor touches.
    bool IsAirborne() const { return jumping && jumpPhase >= 0.2f && jumpPhase <= 1.8f; }
    int32_t GetGhostValue() const { return ghostValue; }
    void SetGhostValue(int32_t value) { ghostValue = value; }
    // Doubles the points for the next ghost, held at the largest int.
    void DoubleGhostValue();
    void SetPlayerRecord(tPlayer* record) { player = record; }
    tPlayer* GetPlayerRecord() const { return player; }

private:
    bool Held(int key) const;

    GameEventChannel eventChannel;
    int32_t playerIndex = 0;
    float jumpPhase = 0.0f;
    bool jumping = false;
    int32_t ghostValue = FirstGhostValue;
    tPlayer* player = nullptr;
};
