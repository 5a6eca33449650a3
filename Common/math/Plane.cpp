// tPlane: construction from three points and the line cut.
#include "math/Plane.h"

tPlane& tPlane::SetFromPoints(const vector3& a, const vector3& b, const vector3& c)
{
    normal = TriangleNormal(a, b, c);
    // d is chosen so that a satisfies normal . a + d = 0.
    d = -normal.Dot(a);
    return *this;
}

bool tPlane::IntersectLine(const vector3& a, const vector3& b, vector3& out) const
{
    const vector3 dir = b - a;
    const float den = normal.Dot(dir);
    if (den == 0.0f)
        return false;
    // t solves normal . (a + dir t) + d = 0. It can fall outside 0..1, giving a point beyond a or
    // b.
    const float t = -(normal.Dot(a) + d) / den;
    out = a + dir * t;
    return true;
}
