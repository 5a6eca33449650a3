// The game's per-player record: its unit, a pair of integers, its viewport and its score.
#pragma once

#include "math/Viewport.h"

#include <cstdint>

class CUnit;

struct tPlayer {
    CUnit* unit = nullptr;
    int32_t pair[2] = {0, 0};
    tViewport viewport;
    int64_t score = 0;
};
