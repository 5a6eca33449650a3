// A 4x4 float matrix, row-major (element (r, c) at index 4r + c). Points are row vectors
// multiplied from the left, so the translation lies in row 3 and the projective divisor in
// column 3. The view and projection builders are left-handed, as the renderer takes them; the
// ...RH builders give the transposed right-handed forms.
#pragma once

#include "math/Vector3.h"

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
    // Not range-checked.
    float& At(int row, int column) { return m[4 * row + column]; }
    float Get(int row, int column) const { return m[4 * row + column]; }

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

    matrix4& Scaling(float sx, float sy, float sz);
    // Rotation about a unit axis (not normalised here) by an angle in radians.
    matrix4& RotationAxis(const vector3& axis, float radians);

    matrix4& LookAtLH(const vector3& eye, const vector3& target, const vector3& up);
    matrix4& LookAtRH(const vector3& eye, const vector3& target, const vector3& up);

    // Vertical field of view in degrees.
    matrix4& PerspectiveFovLH(float fovDegrees, float aspect, float zNear, float zFar);
    matrix4& OrthoLH(float width, float height, float zNear, float zFar);
    // Field of view in radians.
    matrix4& PerspectiveFovRH(float fovRadians, float aspect, float zNear, float zFar);
    matrix4& OrthoRH(float width, float height, float zNear, float zFar);

    // this * other: this applied first, other second.
    matrix4 operator*(const matrix4& other) const;

    // (x, y, z, 1) * M divided by w. TransformCoord also writes the result back into in.
    vector3& TransformCoord(vector3& out, vector3& in) const;
    vector3& TransformPoint(const vector3& in, vector3& out) const;

    // False (and out untouched) when the determinant is exactly 0.
    bool getInverse(matrix4& out) const;
    // Inverts in place when possible; a singular matrix stays as it is.
    matrix4& Invert();
};
static_assert(sizeof(matrix4) == 64, "matrix4 layout");
