// tBoundingBox: growing, moving, transforming and ray-testing axis-aligned boxes.
#include "math/BoundingBox.h"

#include <cfloat>

tBoundingBox::tBoundingBox()
{
    Reset();
}

tBoundingBox& tBoundingBox::Reset()
{
    // Clearing the flag makes a later Extend by this box read min and max again instead of corners
    // from an old Transform.
    transformed = false;
    min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
    max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    return *this;
}

tBoundingBox& tBoundingBox::AddPoint(const vector3& p)
{
    for (int i = 0; i < 3; ++i) {
        // Two separate ifs, not else-if: on an empty box the first point is both below min and
        // above max. Adding (1, 5, 2) then (3, 0, 4) gives min (1, 0, 2), max (3, 5, 4).
        if (p[i] < min[i])
            min[i] = p[i];
        if (p[i] > max[i])
            max[i] = p[i];
    }
    return *this;
}

tBoundingBox& tBoundingBox::Extend(const tBoundingBox& box)
{
    // A transformed box gives its eight transformed corners, so extending by a rotated box covers
    // every rotated corner; otherwise min and max are enough.
    if (box.transformed) {
        for (const vector3& corner : box.corners)
            AddPoint(corner);
    } else {
        AddPoint(box.min);
        AddPoint(box.max);
    }
    return *this;
}

tBoundingBox& tBoundingBox::Set(float x, float y, float z, float sx, float sy, float sz)
{
    min.Set(x, y, z);
    max.Set(x + sx, y + sy, z + sz);
    return *this;
}

tBoundingBox& tBoundingBox::Set(const int32_t* r)
{
    // r must point at six values; {10, 20, 0, 5, 5, 1} gives min (10, 20, 0) and max (15, 25, 1).
    return Set(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]), static_cast<float>(r[3]),
               static_cast<float>(r[4]), static_cast<float>(r[5]));
}

tBoundingBox& tBoundingBox::Translate(const vector3& offset)
{
    min += offset;
    max += offset;
    return *this;
}

tBoundingBox& tBoundingBox::Inflate(float a, float b, float c)
{
    // Inflate(2, 4, 0) on min (0, 0, 0), max (1, 1, 1) gives min (-1, -2, 0), max (2, 3, 1).
    const vector3 half = vector3(a, b, c) * 0.5f;
    min -= half;
    max += half;
    return *this;
}

tBoundingBox& tBoundingBox::Transform(const matrix4& m)
{
    const vector3 box[8] = {
        vector3(min.x, min.y, min.z), vector3(min.x, min.y, max.z), vector3(min.x, max.y, max.z),
        vector3(min.x, max.y, min.z), vector3(max.x, min.y, min.z), vector3(max.x, min.y, max.z),
        vector3(max.x, max.y, max.z), vector3(max.x, max.y, min.z),
    };
    for (int i = 0; i < 8; ++i)
        m.TransformPoint(box[i], corners[i]);
    transformed = true;
    return *this;
}

vector3 tBoundingBox::GetCorner(unsigned i) const
{
    return i < 8 ? corners[i] : vector3();
}

bool tBoundingBox::Overlaps(const tBoundingBox& box) const
{
    for (int i = 0; i < 3; ++i) {
        if (!(box.max[i] >= min[i] && box.min[i] <= max[i]))
            return false;
    }
    return true;
}

bool tBoundingBox::Contains(const vector3& p) const
{
    for (int i = 0; i < 3; ++i) {
        // Half-open: with min 0 and max 1, 0 is inside and 1 is outside.
        if (!(min[i] <= p[i] && p[i] < max[i]))
            return false;
    }
    return true;
}

bool tBoundingBox::IntersectSlabs(const vector3& origin, const vector3& dir, const vector3& boxMin,
                                  const vector3& boxMax, vector3& nearPoint, int& nearFace, vector3& farPoint,
                                  int& farFace)
{
    // tnear is the latest slab entry and tfar the earliest exit. An origin inside the box gives a
    // negative tnear, so nearPoint lies behind the origin.
    float tnear = -FLT_MAX;
    float tfar = FLT_MAX;
    nearFace = BOX_FACE_NONE;
    farFace = BOX_FACE_NONE;

    for (int i = 0; i < 3; ++i) {
        // A zero direction component makes the ray parallel to that slab: it hits only if the
        // origin lies between the two faces.
        if (dir[i] != 0.0f) {
            const float inv = 1.0f / dir[i];
            const float t1 = (boxMin[i] - origin[i]) * inv;
            const float t2 = (boxMax[i] - origin[i]) * inv;
            float farCandidate;
            int farCandidateFace;
            // A negative component reverses the slab: the ray enters through the max face and
            // leaves through the min face.
            if (t2 < t1) {
                if (t2 > tnear) {
                    tnear = t2;
                    nearFace = 2 * i + 2;
                }
                farCandidate = t1;
                farCandidateFace = 2 * i + 1;
            } else {
                if (t1 > tnear) {
                    tnear = t1;
                    nearFace = 2 * i + 1;
                }
                farCandidate = t2;
                farCandidateFace = 2 * i + 2;
            }
            if (tfar > farCandidate) {
                tfar = farCandidate;
                farFace = farCandidateFace;
            }
            if (tfar < tnear || tfar < 0.0f)
                return false;
        } else if (boxMin[i] > origin[i] || boxMax[i] < origin[i]) {
            return false;
        }
    }
    // With dir all zero and the origin inside, both points come out as the origin and both faces
    // stay BOX_FACE_NONE.
    nearPoint = origin + dir * tnear;
    farPoint = origin + dir * tfar;
    return true;
}

bool tBoundingBox::IntersectRay(const vector3& p0, const vector3& p1, vector3& nearPoint, int& nearFace,
                                vector3& farPoint, int& farFace) const
{
    // dir = p1 - p0, so t = 1 is p1, but the hit is not limited to the stretch up to p1.
    if (IntersectSlabs(p0, p1 - p0, min, max, nearPoint, nearFace, farPoint, farFace))
        return true;
    nearPoint.Zero();
    farPoint.Zero();
    return false;
}

bool tBoundingBox::IntersectRay(const vector3& p0, const vector3& p1, vector3& nearPoint, vector3& farPoint) const
{
    int nearFace, farFace;
    return IntersectRay(p0, p1, nearPoint, nearFace, farPoint, farFace);
}
