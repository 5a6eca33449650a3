// An integer point, also used as a size (x = width, y = height).
#pragma once

#include <cstdint>

struct tPoint {
    int32_t x = 0;
    int32_t y = 0;

    tPoint() = default;
    tPoint(const int32_t& px, const int32_t& py) : x(px), y(py) {}

    tPoint& operator+=(const tPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    tPoint& operator-=(const tPoint& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    // Component-wise. Example: (10,10) + (2,3) gives (12,13).
    tPoint operator+(const tPoint& other) const { return tPoint(x + other.x, y + other.y); }
    tPoint operator-(const tPoint& other) const { return tPoint(x - other.x, y - other.y); }
    // Exact equality on both components.
    bool operator==(const tPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const tPoint& other) const { return !(*this == other); }
};
// The assert fails the build if a member is added or padding appears, holding the two-int 8-byte
// layout.
static_assert(sizeof(tPoint) == 8, "tPoint layout");
