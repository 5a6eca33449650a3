// A float 2D vector: texture coordinates and the 2D geometry tests.
#pragma once

#include <cmath>

struct vector2 {
    float x = 0.0f;
    float y = 0.0f;

    vector2() = default;
    vector2(const float& px, const float& py) : x(px), y(py) {}

    vector2 operator*(float s) const { return vector2(x * s, y * s); }
    vector2 operator+(const vector2& other) const { return vector2(x + other.x, y + other.y); }
    vector2 operator-(const vector2& other) const { return vector2(x - other.x, y - other.y); }

    // Exact comparison of both components.
    bool operator==(const vector2& other) const { return x == other.x && y == other.y; }
    bool operator!=(const vector2& other) const { return !(*this == other); }

    float Dot(const vector2& other) const { return x * other.x + y * other.y; }
    // z of the 3D cross product: positive when other lies counter-clockwise of this (y up).
    float Cross(const vector2& other) const { return x * other.y - y * other.x; }
    float LengthSquared() const { return x * x + y * y; }
    float Length() const { return std::sqrt(LengthSquared()); }
    float Distance(const vector2& other) const { return (other - *this).Length(); }
};
static_assert(sizeof(vector2) == 8, "vector2 layout");

inline vector2 operator*(const float& s, const vector2& v)
{
    return vector2(v.x * s, v.y * s);
}
