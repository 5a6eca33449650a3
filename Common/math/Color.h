// A 32-bit colour 0xAARRGGBB.
#pragma once

#include <cstdint>

typedef uint32_t tColor;
