// A renderer viewport in pixels with its depth range; crosses to the renderer unchanged.
#pragma once

#include <cstdint>

struct tViewport {
    uint32_t X = 0;
    uint32_t Y = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};
static_assert(sizeof(tViewport) == 24, "tViewport layout");
