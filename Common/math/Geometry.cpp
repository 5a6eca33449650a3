// Geometry: intersection, distance, angle and number helpers.
#include "math/Geometry.h"

#include "math/Plane.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Steps shared by the triangle tests. m is the triangle's back normal, not normalised.
bool LineThroughTriangle(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b, const vector3& c,
                         const vector3& m, bool segmentOnly, vector3& hit)
{
    tPlane plane;
    plane.SetFromPoints(a, b, c);
    if (!plane.IntersectLine(p0, p1, hit))
        return false;
    // The negated form rejects a NaN distance as well as an origin behind the plane.
    if (!(plane.Distance(p0) >= 0.0f))
        return false;
    if (segmentOnly) {
        // t follows from the signed distance: p0 at distance 2 with p1 - p0 falling 4 along the
        // normal gives t = 0.5; t < 1 leaves out p1 itself.
        const float t = -plane.Distance(p0) / plane.normal.Dot(p1 - p0);
        if (!(t >= 0.0f && t < 1.0f))
            return false;
    }
    // Planes through each edge, perpendicular to the triangle, facing inward.
    tPlane edge;
    // Each plane through an edge and edge + m stands upright on the triangle; taking a-b, b-c, c-a
    // keeps one winding, and a hit lying on an edge gives distance 0 and passes.
    if (!(edge.SetFromPoints(a, b, a + m).Distance(hit) >= 0.0f))
        return false;
    if (!(edge.SetFromPoints(b, c, b + m).Distance(hit) >= 0.0f))
        return false;
    if (!(edge.SetFromPoints(c, a, c + m).Distance(hit) >= 0.0f))
        return false;
    return true;
}

vector3 BackNormal(const vector3& a, const vector3& b, const vector3& c)
{
    // This is (b - a) x (c - a) negated; callers negate it again to report the front normal.
    return (a - b).Cross(c - a);
}

// [lowest, highest] of axis . vertex over the polygon, shifted by axis . offset.
void ProjectPolygon(const std::vector<vector2>& poly, const vector2& offset, const vector2& axis, float& lowest,
                    float& highest)
{
    lowest = highest = axis.Dot(poly[0]);
    for (const vector2& v : poly) {
        const float p = axis.Dot(v);
        if (p < lowest)
            lowest = p;
        if (p > highest)
            highest = p;
    }
    const float shift = axis.Dot(offset);
    lowest += shift;
    highest += shift;
}

// True when some edge of edges gives an axis that separates the two polygons.
bool HasSeparatingAxis(const std::vector<vector2>& edges, const std::vector<vector2>& polyA, const vector2& posA,
                       const std::vector<vector2>& polyB, const vector2& posB)
{
    const size_t count = edges.size();
    for (size_t i = 0; i < count; ++i) {
        const vector2& previous = edges[i == 0 ? count - 1 : i - 1];
        const vector2& current = edges[i];
        // For the edge from previous to current with direction (dx, dy), the axis is (-dy, dx),
        // the edge turned a quarter turn; i = 0 pairs the last vertex with the first, closing the
        // polygon.
        vector2 axis(previous.y - current.y, current.x - previous.x);
        const float length = axis.Length();
        axis = vector2(axis.x / length, axis.y / length);
        float minA, maxA, minB, maxB;
        ProjectPolygon(polyA, posA, axis, minA, maxA);
        ProjectPolygon(polyB, posB, axis, minB, maxB);
        if (minB > maxA || maxB < minA)
            return true;
    }
    return false;
}

// Brings an angle into [0, 360).
float WrapDegrees(float angle)
{
    // std::fmod keeps the sign of angle: -30 stays -30 and then becomes 330; 720 gives 0.
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return std::fmod(wrapped, 360.0f);  // -tiny + 360 rounds to 360
}

}  // namespace

bool IntersectRayTriangle(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b, const vector3& c,
                          vector3& hit)
{
    return LineThroughTriangle(p0, p1, a, b, c, BackNormal(a, b, c), false, hit);
}

bool IntersectSegmentTriangle(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b,
                              const vector3& c, vector3& hit)
{
    return LineThroughTriangle(p0, p1, a, b, c, BackNormal(a, b, c), true, hit);
}

bool IntersectRayQuad(const vector3& p0, const vector3& p1, const vector3& a, const vector3& b, const vector3& c,
                      const vector3& d, vector3& hit, vector3* normal)
{
    const vector3 first = BackNormal(a, b, c);
    if (LineThroughTriangle(p0, p1, a, b, c, first, false, hit)) {
        if (normal)
            *normal = -first.Normalized();
        return true;
    }
    // (c - d) x (d - b) equals BackNormal(c, b, d); the second triangle shares edge b-c with the
    // first, taken the other way round.
    const vector3 second = (c - d).Cross(d - b);
    if (LineThroughTriangle(p0, p1, c, b, d, second, false, hit)) {
        if (normal)
            *normal = -second.Normalized();
        return true;
    }
    return false;
}

bool PolygonsOverlap(const std::vector<vector2>& polyA, const vector2& posA, const std::vector<vector2>& polyB,
                     const vector2& posB)
{
    if (polyA.empty() || polyB.empty())
        return false;
    // Axes come from the edges of both polygons; the separating-axis test for convex shapes needs
    // each set.
    if (HasSeparatingAxis(polyA, polyA, posA, polyB, posB))
        return false;
    if (HasSeparatingAxis(polyB, polyA, posA, polyB, posB))
        return false;
    return true;
}

bool CirclesOverlap(const vector2& c1, float r1, const vector2& c2, float r2)
{
    return c1.Distance(c2) < r1 + r2;
}

bool CircleIntersectsRect(const vector2& c, float r, const vector2& min, const vector2& max)
{
    // dx and dy are the gaps to the rectangle on each axis, zero within its span: c = (5, 0)
    // against x in [0, 3] gives dx = 2, dy = 0, a hit when r > 2.
    float dx = 0.0f, dy = 0.0f;
    if (c.x < min.x)
        dx = min.x - c.x;
    else if (c.x > max.x)
        dx = c.x - max.x;
    if (c.y < min.y)
        dy = min.y - c.y;
    else if (c.y > max.y)
        dy = c.y - max.y;
    return dx * dx + dy * dy < r * r;
}

bool PointInTriangle(const vector2& p, const vector2& a, const vector2& b, const vector2& c)
{
    // Three equal signs put p on the same side of every edge; a zero, as on an edge or in a flat
    // triangle, fails both tests.
    const float s1 = (a - p).Cross(b - p);
    const float s2 = (b - p).Cross(c - p);
    const float s3 = (c - p).Cross(a - p);
    return (s1 > 0.0f && s2 > 0.0f && s3 > 0.0f) || (s1 < 0.0f && s2 < 0.0f && s3 < 0.0f);
}

bool SegmentIntersectsCircle(const vector2& a, const vector2& b, const vector2& c, float r)
{
    if (a == b)
        return a.Distance(c) <= r;
    const vector2 e = b - a;
    // t places the foot of c along a-b; inside [0, 1] that foot is the nearest point, else the
    // nearer end is. a = (0, 0), b = (2, 0), c = (1, 1), r = 1: t = 0.5, distance 1, a hit.
    const float t = (c - a).Dot(e) / e.LengthSquared();
    if (t >= 0.0f && t <= 1.0f)
        return (a + e * t).Distance(c) <= r;
    return a.Distance(c) <= r || b.Distance(c) <= r;
}

bool CircleIntersectsTriangle(const vector2& c, float r, const vector2& a, const vector2& b, const vector2& d)
{
    // A centre on an edge fails the strict PointInTriangle but is at distance 0 from that edge, so
    // a segment test still reports it.
    return PointInTriangle(c, a, b, d) || SegmentIntersectsCircle(a, b, c, r) || SegmentIntersectsCircle(b, d, c, r) ||
           SegmentIntersectsCircle(d, a, c, r);
}

int LineCircleIntersections(const vector2& a, const vector2& b, const vector2& c, float r, vector2& out1, vector2& out2)
{
    // Solves |a + e t - c|^2 = r^2 for t; qc is |a - c|^2 - r^2 written out. a = (-2, 0), b = (2,
    // 0), c = (0, 0), r = 1: discriminant 64, t 0.75 and 0.25, points (1, 0) and (-1, 0).
    const vector2 e = b - a;
    const float qa = e.Dot(e);
    const float qb = 2.0f * e.Dot(a - c);
    const float qc = c.Dot(c) + a.Dot(a) - 2.0f * c.Dot(a) - r * r;
    const float discriminant = qb * qb - 4.0f * qa * qc;
    if (discriminant < 0.0f)
        return 0;
    if (discriminant == 0.0f) {
        out1 = a + e * (-qb / (2.0f * qa));
        return 1;
    }
    const float root = std::sqrt(discriminant);
    // out1 gets the larger t; t is not clamped, so points can lie outside a-b.
    out1 = a + e * ((-qb + root) / (2.0f * qa));
    out2 = a + e * ((-qb - root) / (2.0f * qa));
    return 2;
}

int SegmentsIntersect(const vector2& a1, const vector2& a2, const vector2& b1, const vector2& b2, vector2* out1,
                      vector2* out2)
{
    const vector2 e = a2 - a1;
    const vector2 f = b2 - b1;
    const vector2 g = a1 - b1;

    // a1 + e s = b1 + f t, crossed with f and with e, gives s = (f x g) / den along a and t = (e x
    // g) / den along b.
    const float den = e.Cross(f);
    // Pairs whose cross product is under 1e-6 go on to the parallel tests below, which need
    // exactly zero cross products to find anything.
    if (std::fabs(den) >= 0.000001f) {
        const float s = f.Cross(g) / den;
        if (s < 0.0f || s > 1.0f)
            return 0;
        const float t = e.Cross(g) / den;
        if (t < 0.0f || t > 1.0f)
            return 0;
        if (out1)
            *out1 = a1 + e * s;
        return 1;
    }

    // Parallel: on different lines there is nothing to find.
    if (e.Cross(g) != 0.0f || f.Cross(g) != 0.0f)
        return 0;

    // Collinear, with one or both segments shrunk to a point.
    const bool aIsPoint = e.Dot(e) == 0.0f;
    const bool bIsPoint = f.Dot(f) == 0.0f;
    if (aIsPoint && bIsPoint) {
        if (!(a1 == b1))
            return 0;
        if (out1)
            *out1 = a1;
        return 1;
    }
    if (bIsPoint) {
        if (!PointOnSegment(b1, a1, a2))
            return 0;
        if (out1)
            *out1 = b1;
        return 1;
    }
    if (aIsPoint) {
        if (!PointOnSegment(a1, b1, b2))
            return 0;
        if (out1)
            *out1 = a1;
        return 1;
    }

    // Collinear proper segments: the parameters of a1 and a2 along b, clamped to b.
    const vector2 w = a2 - b1;
    float t0, t1;
    // f is not zero here; y is used when b is vertical, so the division is never by f.x = 0.
    if (f.x == 0.0f) {
        t0 = g.y / f.y;
        t1 = w.y / f.y;
    } else {
        t0 = g.x / f.x;
        t1 = w.x / f.x;
    }
    if (t0 > t1) {
        const float swap = t0;
        t0 = t1;
        t1 = swap;
    }
    // [t0, t1] is cut to b's [0, 1]: t0 = 0.5, t1 = 1.5 gives [0.5, 1] and two points.
    if (t0 > 1.0f || t1 < 0.0f)
        return 0;
    if (t0 < 0.0f)
        t0 = 0.0f;
    if (t1 > 1.0f)
        t1 = 1.0f;
    if (t0 == t1) {
        if (out1)
            *out1 = b1 + f * t0;
        return 1;
    }
    if (out1)
        *out1 = b1 + f * t0;
    if (out2)
        *out2 = b1 + f * t1;
    return 2;
}

bool PointOnSegment(const vector2& p, const vector2& a, const vector2& b)
{
    if (a.x == b.x) {
        const float low = a.y < b.y ? a.y : b.y;
        const float high = a.y < b.y ? b.y : a.y;
        return p.y >= low && p.y <= high;
    }
    const float low = a.x < b.x ? a.x : b.x;
    const float high = a.x < b.x ? b.x : a.x;
    return p.x >= low && p.x <= high;
}

int SideOfLine(const vector2& p, const vector2& a, const vector2& b)
{
    const float cross = (b - a).Cross(p - a);
    if (cross > 0.0f)
        return 1;
    if (cross < 0.0f)
        return -1;
    return 0;
}

float LineParameter(const vector2& p, const vector2& a, const vector2& b)
{
    const vector2 e = b - a;
    return (p - a).Dot(e) / e.LengthSquared();
}

float DistancePointSegment(const vector2& p, const vector2& a, const vector2& b)
{
    float t = LineParameter(p, a, b);
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    return (a + (b - a) * t).Distance(p);
}

float DistancePointLine(const vector2& p, const vector2& a, const vector2& b)
{
    vector2 foot;
    ProjectPointOnLine(p, a, b, foot);
    return foot.Distance(p);
}

bool ProjectPointOnLine(const vector2& p, const vector2& a, const vector2& b, vector2& out)
{
    out = a + (b - a) * LineParameter(p, a, b);
    return true;
}

bool ProjectPointOnSegment(const vector2& p, const vector2& a, const vector2& b, vector2& out)
{
    const float t = LineParameter(p, a, b);
    if (!(t >= 0.0f && t <= 1.0f))
        return false;
    out = a + (b - a) * t;
    return true;
}

vector2 ReflectPointAcrossLine(const vector2& p, const vector2& a, const vector2& b)
{
    vector2 foot;
    ProjectPointOnLine(p, a, b, foot);
    // The foot is the midpoint of p and its mirror: p = (1, 1) across the x-axis has foot (1, 0)
    // and gives (1, -1).
    return foot * 2.0f - p;
}

bool SweepCircleSegment(const vector2& c, float r, const vector2& v, const vector2& s0, const vector2& s1,
                        float maxTime, float& time, vector2& contact)
{
    const vector2 p = s1 - s0;
    const vector2 w = s0 - c;
    const float lengthSquared = p.Dot(p);
    const float pv = p.Dot(v);
    const float pw = p.Dot(w);

    float t;
    // The coefficients set the squared distance from c + v t to the segment's line equal to r^2,
    // multiplied through by |p|^2; SolveQuadratic hands back the smaller root, the first touch.
    if (!SolveQuadratic(pv * pv - lengthSquared * v.Dot(v), 2.0f * lengthSquared * v.Dot(w) - 2.0f * pv * pw,
                        lengthSquared * (r * r - w.Dot(w)) + pw * pw, t))
        return false;
    // A circle already within r of the line has a negative smaller root, which this rejects; the
    // larger root is not tried.
    if (!(t >= 0.0f && t < maxTime))
        return false;
    // u = p . (c + v t - s0) / |p|^2 places the nearest point of the line at time t along s0-s1; u
    // < 1 leaves out s1.
    const float u = (t * pv - pw) / lengthSquared;
    if (!(u >= 0.0f && u < 1.0f))
        return false;
    time = t;
    contact = s0 + p * u;
    return true;
}

float LineParameter3(const vector3& p, const vector3& a, const vector3& b)
{
    const vector3 e = b - a;
    return (p - a).Dot(e) / e.LengthSquared();
}

bool ProjectPointOnLine3(const vector3& p, const vector3& a, const vector3& b, vector3& out)
{
    out = a + (b - a) * LineParameter3(p, a, b);
    return true;
}

float DistancePointLine3(const vector3& p, const vector3& a, const vector3& b)
{
    vector3 foot;
    ProjectPointOnLine3(p, a, b, foot);
    return (foot - p).Length();
}

float ReflectAngle(float a, float b)
{
    // a = 90, b = 30 gives 330.
    return 2.0f * a - b + 180.0f;
}

float TurnTowards(float current, float target, float step)
{
    // Shifting current by 360 brings the gap to at most 180. current 350, target 10, step 5:
    // current becomes -10 and the result is -5, not wrapped.
    if (std::fabs(current - target) > 180.0f)
        current += current < target ? 360.0f : -360.0f;
    if (target > current) {
        const float turned = current + step;
        return turned > target ? target : turned;
    }
    if (target < current) {
        const float turned = current - step;
        return turned < target ? target : turned;
    }
    return current;
}

float AngleDifference(float a, float b)
{
    // a = 10, b = 350: d = -340 and d + 360 = 20 is the smallest, so 20.
    const float d = WrapDegrees(a) - WrapDegrees(b);
    float best = std::fabs(d);
    const float plus = std::fabs(d + 360.0f);
    const float minus = std::fabs(d - 360.0f);
    if (plus < best)
        best = plus;
    if (minus < best)
        best = minus;
    return best;
}

int RoundToInt(float x)
{
    // In double, abs(x) + 0.5 is exact for every float, so 0.49999997 does not round up.
    const double magnitude = std::fabs(static_cast<double>(x)) + 0.5;
    // NaN input stays NaN through fabs and + 0.5, so the check comes after the sum.
    if (std::isnan(magnitude))
        return 0;
    // Truncating |x| + 0.5 rounds halves outward: -2.5 gives 3.0 and then -3; 2147483648 is the
    // magnitude of INT_MIN.
    if (x < 0.0f)
        return magnitude >= 2147483648.0 ? INT_MIN : -static_cast<int>(magnitude);
    return magnitude >= 2147483647.0 ? INT_MAX : static_cast<int>(magnitude);
}

int Sign(int i)
{
    return i > 0 ? 1 : (i < 0 ? -1 : 0);
}

float RandomFloat(float x)
{
    // The runtime's generator may reach 2^31 - 1; keep the 0..32767 range the scale assumes.
    const int r = std::rand() % 32768;
    return static_cast<float>(r) / 10000.0f * x;
}

bool SolveQuadratic(float a, float b, float c, float& out)
{
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return false;
    // The min of both k-scaled roots is the smaller root for either sign of a: a = -1, b = 3, c =
    // -2 gives k = -0.5, roots 2 and 1, result 1.
    const float k = 0.5f / a;
    if (discriminant == 0.0f) {
        out = -b * k;
        return true;
    }
    const float root = std::sqrt(discriminant);
    out = Min(k * (-b - root), k * (root - b));
    return true;
}

float Min(float a, float b)
{
    return b < a ? b : a;
}
