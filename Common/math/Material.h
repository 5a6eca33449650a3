// The renderer's material: five colour words whose meaning is the renderer's.
#pragma once

#include "math/Color.h"

struct tMaterial {
    tColor word[5] = {0x00000000u, 0xFFFFFFFFu, 0u, 0u, 0u};
};
static_assert(sizeof(tMaterial) == 20, "tMaterial layout");
