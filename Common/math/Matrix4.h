// A 4x4 float matrix, row-major (element (r, c) at index 4r + c). Points are row vectors
// multiplied from the left, so the translation lies in row 3.
#pragma once

#include <cstring>

struct matrix4 {
    float m[16];

    matrix4() {}  // left uninitialised: every user sets it before reading
    matrix4(const matrix4& other) { std::memcpy(m, other.m, sizeof m); }
    matrix4& operator=(const matrix4& other)
    {
        if (this != &other)
            std::memcpy(m, other.m, sizeof m);
        return *this;
    }

    float& operator()(int row, int column) { return m[4 * row + column]; }
    const float& operator()(int row, int column) const { return m[4 * row + column]; }

    matrix4& Identity()
    {
        std::memset(m, 0, sizeof m);
        m[0] = m[5] = m[10] = m[15] = 1.0f;
        return *this;
    }

    matrix4& Translation(float x, float y, float z)
    {
        Identity();
        m[12] = x;
        m[13] = y;
        m[14] = z;
        return *this;
    }
};
static_assert(sizeof(matrix4) == 64, "matrix4 layout");
