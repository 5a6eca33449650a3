// tBoundingBox: an axis-aligned 3D box (min, max) with the eight corners it had after the last
// Transform. A reset box is empty (min +FLT_MAX, max -FLT_MAX), so the first AddPoint sets it.
#pragma once

#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <cstdint>

// Face numbers of the ray tests: 0 none, then 2 * axis + 1 for the min side and 2 * axis + 2
// for the max side.
enum {
    BOX_FACE_NONE = 0,
    BOX_FACE_MIN_X = 1,
    BOX_FACE_MAX_X = 2,
    BOX_FACE_MIN_Y = 3,
    BOX_FACE_MAX_Y = 4,
    BOX_FACE_MIN_Z = 5,
    BOX_FACE_MAX_Z = 6
};

struct tBoundingBox {
    vector3 min;
    vector3 max;
    // Corner i: x from max when i >= 4; y from max for 2, 3, 6, 7; z from max for 1, 2, 5, 6.
    vector3 corners[8];
    // After Transform the corners stand for the box when another box is extended by it.
    bool transformed = false;

    tBoundingBox();

    // Empty again; the corners keep their values.
    tBoundingBox& Reset();
    tBoundingBox& AddPoint(const vector3& p);
    tBoundingBox& Extend(const tBoundingBox& box);
    // min = (x, y, z), max = min + (sx, sy, sz).
    tBoundingBox& Set(float x, float y, float z, float sx, float sy, float sz);
    // Six integers x, y, z, sx, sy, sz.
    tBoundingBox& Set(const int32_t* r);
    tBoundingBox& Translate(const vector3& offset);
    // Grows by a, b, c in total, half on each side.
    tBoundingBox& Inflate(float a, float b, float c);
    // Fills the corners with the box's corners transformed by m; min and max stay.
    tBoundingBox& Transform(const matrix4& m);

    vector3 GetMin() const { return min; }
    vector3 GetMax() const { return max; }
    // (0, 0, 0) for an index above 7.
    vector3 GetCorner(unsigned i) const;
    float SizeX() const { return max.x - min.x; }
    float SizeY() const { return max.y - min.y; }
    float SizeZ() const { return max.z - min.z; }
    vector3 GetSize() const { return max - min; }
    vector3 GetCenter() const { return (min + max) * 0.5f; }

    // Touching boxes overlap.
    bool Overlaps(const tBoundingBox& box) const;
    // min <= p < max on every axis: the max faces are outside.
    bool Contains(const vector3& p) const;

    // Slab test of origin + dir * t against [boxMin, boxMax] for t >= 0 (not limited above).
    static bool IntersectSlabs(const vector3& origin, const vector3& dir, const vector3& boxMin, const vector3& boxMax,
                               vector3& nearPoint, int& nearFace, vector3& farPoint, int& farFace);
    // The ray from p0 through p1; on a miss both points are (0, 0, 0).
    bool IntersectRay(const vector3& p0, const vector3& p1, vector3& nearPoint, int& nearFace, vector3& farPoint,
                      int& farFace) const;
    bool IntersectRay(const vector3& p0, const vector3& p1, vector3& nearPoint, vector3& farPoint) const;
};
