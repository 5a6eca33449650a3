// CGhost: the unit that hunts the player. At every junction it picks its way by personality:
// at random, chasing the nearest player along x first or along y first, or straight on. A
// power pellet frightens it (slow, blue, edible); eaten, it heads home and recovers there.
#pragma once

#include "Unit.h"

enum { GHOST_RANDOM = 0, GHOST_X_FIRST = 1, GHOST_Y_FIRST = 2, GHOST_STRAIGHT = 3 };
enum { GHOST_NORMAL = 0, GHOST_FRIGHTENED = 1, GHOST_EATEN = 2 };

class CGhost : public CMovingUnit {
public:
    static constexpr float NormalSpeed = 3.0f;
    static constexpr float SlowSpeed = 2.0f;
    static constexpr float FrightTime = 10.0f;

    CGhost();

    void Render(KRenderer* renderer) override;
    void Update(CLevel* level, float elapsed) override;
    void OnEnterTile(CLevel* level, Pimble::tTile* tile) override;
    void ChooseDirection(CLevel* level) override;

    // Caught while frightened: slow, no longer frightened, turned back toward home.
    void Eaten();
    // A power pellet: reverses unless already frightened, then slow and frightened anew. An
    // eaten ghost is left alone.
    void Frighten();
    // Blue and edible while frightened time is left.
    bool IsFrightened() const { return frightenedTime > 0.0f; }
    bool IsEaten() const { return state == GHOST_EATEN; }
    // Blue, except for a quarter second in every half second of the last 2.5 seconds.
    bool ShowsBlue() const;
    // The texture asset of the ghost's look now.
    const char* SkinName() const;

    float GetFrightenedTime() const { return frightenedTime; }
    void SetFrightenedTime(float t) { frightenedTime = t; }
    int32_t GetPersonality() const { return personality; }
    void SetPersonality(int32_t p) { personality = p; }
    int32_t GetState() const { return state; }
    const tPoint& GetHome() const { return home; }
    void SetHome(const tPoint& cell) { home = cell; }

private:
    int EatenWayHome(int openSet, int current) const;
    int ChaseDirection(CLevel* level, int openSet, int current) const;

    float frightenedTime = 0.0f;
    int32_t personality = GHOST_RANDOM;
    int32_t state = GHOST_NORMAL;
    tPoint home;
};
