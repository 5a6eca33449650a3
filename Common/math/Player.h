// The game's per-player record: its unit, a pair of integers, its viewport, its score and its
// keys.
#pragma once

#include "math/Viewport.h"

#include <cstdint>

class CUnit;

struct tPlayer {
    CUnit* unit = nullptr;
    int32_t pair[2] = {0, 0};
    tViewport viewport;
    int64_t score = 0;
    // The game's part: key ids from KInput::MapKey for left, right, up, down and jump. -1 is
    // an id no key is ever mapped to, so a player without keys holds nothing.
    int32_t keys[5] = {-1, -1, -1, -1, -1};
};
