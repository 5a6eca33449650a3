// Geometry: intersection and distance tests in 3D (rays against triangles and quads) and 2D
// (polygons, circles, segments, lines), plus angle and number helpers. Every function is pure:
// it writes only through the outputs named and keeps no state. Angles are in degrees.
#pragma once

#include "math/Vector2.h"
#include "math/Vector3.h"

#include <vector>

// --- 3D ray tests. A triangle's front side is the side (b - a) x (c - a) points to. ---

// The whole line from p0 through p1 against triangle (a, b, c): p0 must be on the front side
// (or on the plane) and the cut point on or inside all three edges. hit receives the cut
// point whenever the line is not parallel to the plane, also when the test then fails.
bool IntersectRayTriangle(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b, const vector3& c,
                          vector3& hit);
// As IntersectRayTriangle, and the hit must lie on the segment: p0 + t (p1 - p0), 0 <= t < 1.
bool IntersectSegmentTriangle(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b,
                              const vector3& c, vector3& hit);
// The quad as triangles (a, b, c) then (c, b, d). After a miss hit holds the cut point with the
// plane of the last triangle tried; on a hit normal (when given) is that triangle's unit front
// normal.
bool IntersectRayQuad(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b, const vector3& c,
                      const vector3& d, vector3& hit, vector3* normal = nullptr);

// --- 2D tests. ---

// Separating-axis test of two convex polygons placed at posA and posB; touching overlaps.
// An empty vertex list overlaps nothing.
bool PolygonsOverlap(const std::vector<vector2>& polyA, const vector2& posA, const std::vector<vector2>& polyB,
                     const vector2& posB);
// Touching circles do not overlap.
bool CirclesOverlap(const vector2& c1, float r1, const vector2& c2, float r2);
// Squared distance from c to the rectangle [min, max] below r * r (strictly).
bool CircleIntersectsRect(const vector2& c, float r, const vector2& min, const vector2& max);
// Strictly inside, either winding; edges and corners are outside.
bool PointInTriangle(const vector2& p, const vector2& a, const vector2& b, const vector2& c);
// Touching counts.
bool SegmentIntersectsCircle(const vector2& a, const vector2& b, const vector2& c, float r);
bool CircleIntersectsTriangle(const vector2& c, float r, const vector2& a, const vector2& b, const vector2& d);
// Points where the whole line through a and b meets the circle: 0, 1 (tangent, out1) or 2.
int LineCircleIntersections(const vector2& a, const vector2& b, const vector2& c, float r, vector2& out1,
                            vector2& out2);
// 0, 1 or 2 intersection points of two segments, end points included; outputs may be null.
int SegmentsIntersect(const vector2& a1, const vector2& a2, const vector2& b1, const vector2& b2, vector2* out1,
                      vector2* out2);
// For p already on the line through a and b: whether it lies between them (inclusive).
bool PointOnSegment(const vector2& p, const vector2& a, const vector2& b);
// 1 when p lies left of a->b (counter-clockwise, y up), -1 right, 0 on the line.
int SideOfLine(const vector2& p, const vector2& a, const vector2& b);
float DistancePointSegment(const vector2& p, const vector2& a, const vector2& b);
float DistancePointLine(const vector2& p, const vector2& a, const vector2& b);
// out = a + (b - a) t with t = LineParameter(p, a, b); always true.
bool ProjectPointOnLine(const vector2& p, const vector2& a, const vector2& b, vector2& out);
// The same when 0 <= t <= 1; otherwise false and out untouched.
bool ProjectPointOnSegment(const vector2& p, const vector2& a, const vector2& b, vector2& out);
// t = ((p - a) . (b - a)) / |b - a|^2
float LineParameter(const vector2& p, const vector2& a, const vector2& b);
vector2 ReflectPointAcrossLine(const vector2& p, const vector2& a, const vector2& b);
// A circle at c moving by v per unit of time against segment s0-s1: the first time in
// [0, maxTime) at which it touches the segment's inside, and the contact point.
bool SweepCircleSegment(const vector2& c, float r, const vector2& v, const vector2& s0, const vector2& s1,
                        float maxTime, float& time, vector2& contact);

// --- 3D twins of the line helpers. ---

float DistancePointLine3(const vector3& p, const vector3& a, const vector3& b);
bool ProjectPointOnLine3(const vector3& p, const vector3& a, const vector3& b, vector3& out);
float LineParameter3(const vector3& p, const vector3& a, const vector3& b);

// --- Angles and numbers. ---

// 2a - b + 180, not wrapped.
float ReflectAngle(float a, float b);
// Turns current toward target by at most step, the short way round; not wrapped.
float TurnTowards(float current, float target, float step);
// The angle between two headings, 0 to 180.
float AngleDifference(float a, float b);
// Halves round away from zero; values beyond the int range saturate, NaN gives 0.
int RoundToInt(float x);
int Sign(int i);
// rand() in 0..32767, divided by 10000, times x: 0 to 3.2767 x.
float RandomFloat(float x);
// The smaller real root of a x^2 + b x + c; false (out untouched) when there is none.
bool SolveQuadratic(float a, float b, float c, float& out);
// a on a tie.
float Min(float a, float b);
