// tPlane: a plane as unit normal and distance; p lies on it when normal . p + d = 0.
#pragma once

#include "math/Vector3.h"

struct tPlane {
    vector3 normal = vector3(0.0f, 0.0f, 1.0f);
    float d = 0.0f;

    tPlane() = default;

    // The plane through a, b, c whose normal is TriangleNormal(a, b, c).
    tPlane& SetFromPoints(const vector3& a, const vector3& b, const vector3& c);
    // Signed: positive on the side the normal points to.
    float Distance(const vector3& p) const { return normal.Dot(p) + d; }
    // Where the whole line through a and b cuts the plane; false (out untouched) when the line
    // is parallel to it.
    bool IntersectLine(const vector3& a, const vector3& b, vector3& out) const;
};
