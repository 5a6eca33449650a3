// A float 3D vector; crosses to the renderer unchanged.
#pragma once

#include <cmath>

// The three floats sit one after another with no padding, which the (&x)[i] indexing below depends
// on.
struct vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    vector3() = default;
    vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    vector3& Set(const float& px, const float& py, const float& pz)
    {
        x = px;
        y = py;
        z = pz;
        return *this;
    }
    vector3& Zero() { return Set(0.0f, 0.0f, 0.0f); }

    // i must be 0, 1 or 2.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    vector3 operator+(const vector3& v) const { return vector3(x + v.x, y + v.y, z + v.z); }
    vector3 operator-(const vector3& v) const { return vector3(x - v.x, y - v.y, z - v.z); }
    vector3 operator-() const { return vector3(-x, -y, -z); }
    vector3 Negated() const { return -*this; }
    vector3 operator*(float s) const { return vector3(x * s, y * s, z * s); }
    // Each component is divided separately; a zero s gives infinite or NaN components, as IEEE
    // float division does.
    vector3 operator/(float s) const { return vector3(x / s, y / s, z / s); }

    vector3& operator+=(const vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    vector3& operator-=(const vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    vector3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    float Dot(const vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // this x v
    vector3 Cross(const vector3& v) const { return vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(LengthSquared()); }

    // A zero vector stays as it is.
    vector3& Normalize()
    {
        // The division runs only for a positive length; a zero length, or a NaN one that fails the
        // comparison, leaves the vector unchanged. For (3, 0, 4) the length is 5 and the result is
        // (0.6, 0, 0.8).
        float length = Length();
        if (length > 0.0f)
            *this /= length;
        return *this;
    }
    // Works on a copy, so this vector is not changed.
    vector3 Normalized() const { return vector3(*this).Normalize(); }
    vector3 GetNormalized() const { return Normalized(); }

    // this = a + (b - a) * t; t is not clamped.
    vector3& Lerp(const vector3& a, const vector3& b, const float& t)
    {
        // Each component reads only the same component of a and b, so passing this vector as a or
        // b still gives the right result. With a = (0,0,0) and b = (2,4,6), t = 0.5 gives (1,2,3)
        // and t = 2 gives (4,8,12), beyond b.
        x = a.x + (b.x - a.x) * t;
        y = a.y + (b.y - a.y) * t;
        z = a.z + (b.z - a.z) * t;
        return *this;
    }
};
// Twelve bytes means three floats with no padding, the layout that operator[] indexing relies on.
static_assert(sizeof(vector3) == 12, "vector3 layout");

// Scalar on the left; gives the same result as v * s.
inline vector3 operator*(const float& s, const vector3& v)
{
    return vector3(v.x * s, v.y * s, v.z * s);
}

// Unit normal of the triangle's front side, (b - a) x (c - a) normalised.
inline vector3 TriangleNormal(const vector3& a, const vector3& b, const vector3& c)
{
    // The order of the points sets the side: a = (0,0,0), b = (1,0,0), c = (0,1,0) give (0,0,1),
    // and swapping b and c gives (0,0,-1). Points on one line give a zero cross product, which
    // Normalized leaves as the zero vector.
    return (b - a).Cross(c - a).Normalized();
}
