// What a GUI component receives. The value is pointer-sized: it may carry a caption's address.
#pragma once

#include "math/Point.h"

#include <cstdint>

struct CComponentEvent {
    uint32_t type = 0;
    uint32_t flags = 0;  // mouse buttons
    tPoint point;
    intptr_t value = 0;
    uint16_t key = 0;
    uint32_t param = 0;
};
