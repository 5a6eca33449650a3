// A float 2D vector: texture coordinates and the 2D geometry tests.
#pragma once

struct vector2 {
    float x = 0.0f;
    float y = 0.0f;

    vector2() = default;
    vector2(const float& px, const float& py) : x(px), y(py) {}

    vector2 operator*(float s) const { return vector2(x * s, y * s); }
    vector2 operator+(const vector2& other) const { return vector2(x + other.x, y + other.y); }
};
static_assert(sizeof(vector2) == 8, "vector2 layout");
