// Geometry: ray against triangle and quad, the 2D overlap and intersection tests, distances,
// projections, the circle sweep and the angle and number helpers.
#include "MathExpect.h"

#include "math/Geometry.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Corners of the unit square in z = 0; a, b, c wind counter-clockwise as seen from +z, so that
// triangle faces +z.
const vector3 kA(0, 0, 0), kB(1, 0, 0), kC(0, 1, 0), kD(1, 1, 0);

// Counter-clockwise unit square with its first corner at the origin.
std::vector<vector2> UnitSquare()
{
    return {vector2(0, 0), vector2(1, 0), vector2(1, 1), vector2(0, 1)};
}

}  // namespace

TEST(RayTriangle, HitsAndMissesIncludingEdgesAndCorners)
{
    struct Case {
        vector3 p0, p1;
        bool hit;
        vector3 cut;  // where the line meets the plane
    };
    // Whether the line hits depends on the side p0 is on, not on the direction: p0 in front or on
    // the plane can hit even when pointing away, and p0 behind never hits. Edges and corners count
    // as inside.
    const Case cases[] = {
        {vector3(0.2f, 0.2f, 1), vector3(0.2f, 0.2f, -1), true, vector3(0.2f, 0.2f, 0)},
        {vector3(0.2f, 0.2f, -1), vector3(0.2f, 0.2f, 1), false, vector3(0.2f, 0.2f, 0)},   // from behind
        {vector3(0.2f, 0.2f, 1), vector3(0.2f, 0.2f, 2), true, vector3(0.2f, 0.2f, 0)},     // pointing away
        {vector3(0.2f, 0.2f, 9), vector3(0.2f, 0.2f, 8.5f), true, vector3(0.2f, 0.2f, 0)},  // p1 short of it
        {vector3(0.8f, 0.8f, 1), vector3(0.8f, 0.8f, -1), false, vector3(0.8f, 0.8f, 0)},
        {vector3(0.5f, 0, 1), vector3(0.5f, 0, -1), true, vector3(0.5f, 0, 0)},           // edge a-b
        {vector3(0, 0.5f, 1), vector3(0, 0.5f, -1), true, vector3(0, 0.5f, 0)},           // edge c-a
        {vector3(0.5f, 0.5f, 1), vector3(0.5f, 0.5f, -1), true, vector3(0.5f, 0.5f, 0)},  // edge b-c
        {vector3(0, 0, 1), vector3(0, 0, -1), true, vector3(0, 0, 0)},                    // corners
        {vector3(1, 0, 1), vector3(1, 0, -1), true, vector3(1, 0, 0)},
        {vector3(0, 1, 1), vector3(0, 1, -1), true, vector3(0, 1, 0)},
        {vector3(0.5f, -0.001f, 1), vector3(0.5f, -0.001f, -1), false, vector3(0.5f, -0.001f, 0)},
        {vector3(-0.001f, 0.5f, 1), vector3(-0.001f, 0.5f, -1), false, vector3(-0.001f, 0.5f, 0)},
        {vector3(0.501f, 0.5f, 1), vector3(0.501f, 0.5f, -1), false, vector3(0.501f, 0.5f, 0)},
        {vector3(0.2f, 0.2f, 0), vector3(0.2f, 0.2f, -1), true, vector3(0.2f, 0.2f, 0)},  // p0 on the plane
        // Oblique: from (0, 0.4, 2) toward (0.2, 0.3, 1) meets z = 0 at (0.4, 0.2).
        {vector3(0, 0.4f, 2), vector3(0.2f, 0.3f, 1), true, vector3(0.4f, 0.2f, 0)},
    };
    for (const Case& c : cases) {
        vector3 hit(9, 9, 9);
        EXPECT_EQ(IntersectRayTriangle(c.p0, c.p1, kA, kB, kC, hit), c.hit) << c.p0.x << " " << c.p0.y << " " << c.p0.z;
        EXPECT_TRUE(Vec3Near(hit, c.cut, 1e-6f)) << "the cut point is written even on a miss";
    }
}

TEST(RayTriangle, ParallelLineFailsWithoutTouchingTheHit)
{
    vector3 hit(9, 9, 9);
    // The line through (0.2,0.2,1) and (0.5,0.2,1) stays at z = 1, so the plane is never cut and
    // hit keeps its old value.
    EXPECT_FALSE(IntersectRayTriangle(vector3(0.2f, 0.2f, 1), vector3(0.5f, 0.2f, 1), kA, kB, kC, hit));
    EXPECT_TRUE(Vec3Near(hit, vector3(9, 9, 9), 0));
}

TEST(RayTriangle, SlantedTriangle)
{
    const vector3 a(1, 0, 0), b(0, 1, 0), c(0, 0, 1);  // front side faces away from the origin
    vector3 hit;
    // The normal (b-a)×(c-a) is (1,1,1), so (1,1,1) is in front, and the line meets the triangle
    // at its centroid.
    EXPECT_TRUE(IntersectRayTriangle(vector3(1, 1, 1), vector3(0, 0, 0), a, b, c, hit));
    EXPECT_TRUE(Vec3Near(hit, vector3(1.0f / 3, 1.0f / 3, 1.0f / 3), 1e-6f));
    EXPECT_FALSE(IntersectRayTriangle(vector3(0, 0, 0), vector3(1, 1, 1), a, b, c, hit)) << "from the back";
    // Swapping b and c reverses the normal, so the origin becomes the front side.
    EXPECT_TRUE(IntersectRayTriangle(vector3(0, 0, 0), vector3(1, 1, 1), a, c, b, hit)) << "reversed winding";
}

TEST(SegmentTriangle, TheHitMustLieOnTheSegment)
{
    struct Case {
        vector3 p0, p1;
        bool hit;
    };
    // Unlike the ray test, the cut must lie between p0 and p1, with t = 0 included and t = 1 left
    // out.
    const Case cases[] = {
        {vector3(0.1f, 0.2f, 5), vector3(0.11f, 0.2f, 4), false},  // stops before the triangle
        {vector3(0.1f, 0.2f, 1), vector3(0.3f, 0.2f, -1), true},
        {vector3(0.2f, 0.2f, 1), vector3(0.2f, 0.2f, 0), false},   // ends on it: t = 1 is outside
        {vector3(0.2f, 0.2f, 0), vector3(0.2f, 0.2f, -1), true},   // starts on it: t = 0 is inside
        {vector3(0.2f, 0.2f, 1), vector3(0.2f, 0.2f, 2), false},   // pointing away
        {vector3(0.2f, 0.2f, -1), vector3(0.2f, 0.2f, 1), false},  // from behind
        {vector3(0.9f, 0.9f, 1), vector3(0.9f, 0.9f, -1), false},  // outside the edges
    };
    for (const Case& c : cases) {
        vector3 hit;
        EXPECT_EQ(IntersectSegmentTriangle(c.p0, c.p1, kA, kB, kC, hit), c.hit)
            << c.p0.x << " " << c.p0.y << " " << c.p0.z << " -> " << c.p1.z;
        if (c.hit) {
            EXPECT_NEAR(hit.z, 0.0f, 1e-7f);
        }
    }
    vector3 hit;
    // Halfway from (0.1,0.2,1) to (0.3,0.2,-1), at t = 0.5, is (0.2,0.2,0).
    ASSERT_TRUE(IntersectSegmentTriangle(vector3(0.1f, 0.2f, 1), vector3(0.3f, 0.2f, -1), kA, kB, kC, hit));
    EXPECT_TRUE(Vec3Near(hit, vector3(0.2f, 0.2f, 0), 1e-6f));
}

TEST(RayQuad, FlatQuadPicksTheTriangleAndItsNormal)
{
    struct Case {
        float x, y;
        bool hit;
    };
    // Points on the diagonal b-c, such as (0.5,0.5), and the corners count as hits; only points
    // outside the square miss.
    const Case cases[] = {
        {0.2f, 0.2f, true}, {0.8f, 0.8f, true},  {0.5f, 0.5f, true},   {1, 1, true},
        {0, 0, true},       {1.5f, 0.5f, false}, {0.5f, -0.1f, false}, {0.5f, 1.01f, false},
    };
    for (const Case& c : cases) {
        vector3 hit(9, 9, 9), normal(9, 9, 9);
        EXPECT_EQ(IntersectRayQuad(vector3(c.x, c.y, 5), vector3(c.x, c.y, -5), kA, kB, kC, kD, hit, &normal), c.hit)
            << c.x << " " << c.y;
        // The cut point is written whatever the result, while only a hit writes the normal.
        EXPECT_TRUE(Vec3Near(hit, vector3(c.x, c.y, 0), 1e-6f));
        if (c.hit) {
            EXPECT_TRUE(Vec3Near(normal, vector3(0, 0, 1), 1e-6f));
        } else {
            EXPECT_TRUE(Vec3Near(normal, vector3(9, 9, 9), 0)) << "the normal is written only on a hit";
        }
    }
    vector3 hit;
    // The normal pointer may be left out.
    EXPECT_TRUE(IntersectRayQuad(vector3(0.8f, 0.8f, 1), vector3(0.8f, 0.8f, -9), kA, kB, kC, kD, hit));
}

TEST(RayQuad, BentQuadLeavesTheSecondPlanesCutAfterAMiss)
{
    // Corner d raised: triangle (a, b, c) lies in z = 0, triangle (c, b, d) in z = x + y - 1.
    const vector3 d(1, 1, 1);
    // k makes the second triangle's normal unit length: (b-c)×(d-c) = (-1,-1,1), of length √3.
    const float k = 1.0f / std::sqrt(3.0f);
    struct Case {
        vector3 p0;
        bool hit;
        vector3 hitPoint;
        vector3 normal;
    };
    // Second case: z = 0.8 + 0.8 - 1 = 0.6. In the first case the point stays in z = 0 rather than
    // on the second plane, where x + y - 1 = -0.5, so a hit keeps the point on the triangle that
    // was hit. After a miss the second plane's cut remains: (1.5,0.5) gives z = 1 and (0.2,0.2)
    // gives -0.6.
    const Case cases[] = {
        {vector3(0.2f, 0.3f, 5), true, vector3(0.2f, 0.3f, 0), vector3(0, 0, 1)},
        {vector3(0.8f, 0.8f, 5), true, vector3(0.8f, 0.8f, 0.6f), vector3(-k, -k, k)},
        // Outside the quad: the cut with the second plane remains.
        {vector3(1.5f, 0.5f, 5), false, vector3(1.5f, 0.5f, 1), vector3()},
        // Over the second triangle but below its plane: no hit, the point on that plane remains.
        {vector3(0.8f, 0.8f, 0.3f), false, vector3(0.8f, 0.8f, 0.6f), vector3()},
        // Over the first triangle but below z = 0: the second plane's cut is left.
        {vector3(0.2f, 0.2f, -0.5f), false, vector3(0.2f, 0.2f, -0.6f), vector3()},
    };
    for (const Case& c : cases) {
        vector3 hit(9, 9, 9), normal(9, 9, 9);
        // Every line runs straight down from p0, so the cut keeps p0's x and y.
        const vector3 below = c.p0 - vector3(0, 0, 10);
        EXPECT_EQ(IntersectRayQuad(c.p0, below, kA, kB, kC, d, hit, &normal), c.hit) << c.p0.x << " " << c.p0.y;
        EXPECT_TRUE(Vec3Near(hit, c.hitPoint, 1e-5f));
        if (c.hit) {
            EXPECT_TRUE(Vec3Near(normal, c.normal, 1e-6f));
        }
    }
}

TEST(RayQuad, LineParallelToTheQuadTouchesNothing)
{
    vector3 hit(9, 9, 9), normal(9, 9, 9);
    // The line stays at z = 1, parallel to the square, so neither output is written.
    EXPECT_FALSE(IntersectRayQuad(vector3(0, 0, 1), vector3(1, 0, 1), kA, kB, kC, kD, hit, &normal));
    EXPECT_TRUE(Vec3Near(hit, vector3(9, 9, 9), 0));
    EXPECT_TRUE(Vec3Near(normal, vector3(9, 9, 9), 0));
}

TEST(Polygons, SeparatingAxisOverlap)
{
    const std::vector<vector2> square = UnitSquare();
    const std::vector<vector2> triangle = {vector2(0, 0), vector2(2, 0), vector2(0, 2)};
    const std::vector<vector2> clockwiseTriangle = {vector2(0, 0), vector2(0, 2), vector2(2, 0)};
    struct Case {
        const std::vector<vector2>* a;
        vector2 posA;
        const std::vector<vector2>* b;
        vector2 posB;
        bool overlap;
    };
    // The positions offset each vertex list. Shared edges and corners count as overlap, and both
    // windings of the triangle work.
    const Case cases[] = {
        {&square, vector2(0, 0), &square, vector2(1, 0), true},  // sharing an edge
        {&square, vector2(0, 0), &square, vector2(1.01f, 0), false},
        {&square, vector2(0, 0), &square, vector2(1, 1), true},  // sharing a corner
        {&square, vector2(0, 0), &square, vector2(0.5f, -0.5f), true},
        {&square, vector2(3, 3), &square, vector2(3.2f, 2.5f), true},  // both moved
        {&square, vector2(3, 3), &square, vector2(0, 0), false},
        {&triangle, vector2(0, 0), &square, vector2(1, 1), true},         // touching the long edge
        {&triangle, vector2(0, 0), &square, vector2(1.1f, 1.1f), false},  // only the diagonal separates
        {&clockwiseTriangle, vector2(0, 0), &square, vector2(1, 1), true},
        {&clockwiseTriangle, vector2(0, 0), &square, vector2(1.1f, 1.1f), false},
        {&square, vector2(1.1f, 1.1f), &triangle, vector2(0, 0), false},
    };
    // The square at (1.1,1.1) overlaps the triangle on both the x and y projections, but its
    // corner sum 2.2 exceeds the hypotenuse x + y = 2, so only that edge's normal separates them;
    // the last case swaps the arguments.
    for (const Case& c : cases) {
        EXPECT_EQ(PolygonsOverlap(*c.a, c.posA, *c.b, c.posB), c.overlap) << c.posB.x << " " << c.posB.y;
    }
}

TEST(Polygons, AnEmptyVertexListOverlapsNothing)
{
    const std::vector<vector2> none;
    // An empty list on either side gives no overlap.
    EXPECT_FALSE(PolygonsOverlap(none, vector2(0, 0), UnitSquare(), vector2(0, 0)));
    EXPECT_FALSE(PolygonsOverlap(UnitSquare(), vector2(0, 0), none, vector2(0, 0)));
}

TEST(Circles, OverlapAndRectangle)
{
    // Touching circles do not overlap: the centres are 2 apart with radii 1 + 1. At (3,4) the
    // centres are 5 apart against 1 + 3.99.
    EXPECT_FALSE(CirclesOverlap(vector2(0, 0), 1, vector2(2, 0), 1)) << "touching";
    EXPECT_TRUE(CirclesOverlap(vector2(0, 0), 1, vector2(1.9f, 0), 1));
    EXPECT_TRUE(CirclesOverlap(vector2(5, 5), 0.5f, vector2(5, 5), 0.1f));
    EXPECT_FALSE(CirclesOverlap(vector2(0, 0), 1, vector2(3, 4), 3.99f));

    struct Case {
        vector2 c;
        bool meets;
    };
    // The rectangle spans (0,0) to (2,2). A circle exactly 1 away, as at (3,1) or (1,-1), does not
    // meet it. Near a corner the distance to (2,2) decides: 0.7√2 ≈ 0.99 meets it, 0.71√2 ≈ 1.004
    // does not.
    const Case cases[] = {
        {vector2(3, 1), false},         {vector2(2.9f, 1), true},      {vector2(1, 1), true},
        {vector2(1, -1), false},        {vector2(1, -0.99f), true},    {vector2(2.7f, 2.7f), true},  // near a corner
        {vector2(2.71f, 2.71f), false}, {vector2(-0.7f, -0.7f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CircleIntersectsRect(c.c, 1, vector2(0, 0), vector2(2, 2)), c.meets) << c.c.x << " " << c.c.y;
}

TEST(Triangles, PointInTriangleIsStrict)
{
    const vector2 a(0, 0), b(4, 0), c(0, 4);
    struct Case {
        vector2 p;
        bool inside;
    };
    // Points on an edge or at a vertex are outside, for either winding.
    const Case cases[] = {
        {vector2(1, 1), true},  {vector2(1.9f, 1.9f), true}, {vector2(2, 2), false},  // on the long edge
        {vector2(2, 0), false}, {vector2(0, 2), false},      {vector2(0, 0), false},
        {vector2(4, 0), false}, {vector2(-0.1f, 1), false},  {vector2(3, 3), false},
    };
    for (const Case& cs : cases) {
        EXPECT_EQ(PointInTriangle(cs.p, a, b, c), cs.inside) << cs.p.x << " " << cs.p.y;
        EXPECT_EQ(PointInTriangle(cs.p, a, c, b), cs.inside) << "clockwise " << cs.p.x << " " << cs.p.y;
    }
}

TEST(Circles, SegmentAndTriangle)
{
    // Here touching counts: a distance exactly equal to the radius, at the middle or at an end
    // point, is a hit. At (-0.6,0.6) the nearest point is the end (0,0), 0.6√2 ≈ 0.849 away, which
    // is under 0.85.
    EXPECT_TRUE(SegmentIntersectsCircle(vector2(0, 0), vector2(2, 0), vector2(1, 1), 1)) << "touching the middle";
    EXPECT_FALSE(SegmentIntersectsCircle(vector2(0, 0), vector2(2, 0), vector2(1, 1.01f), 1));
    EXPECT_TRUE(SegmentIntersectsCircle(vector2(0, 0), vector2(2, 0), vector2(3, 0), 1)) << "end point at distance 1";
    EXPECT_FALSE(SegmentIntersectsCircle(vector2(0, 0), vector2(2, 0), vector2(3.01f, 0), 1));
    EXPECT_TRUE(SegmentIntersectsCircle(vector2(0, 0), vector2(2, 0), vector2(-0.6f, 0.6f), 0.85f));
    // A segment with equal ends acts as a point: (1,2) is 1 away, (1,2.5) is 1.5.
    EXPECT_TRUE(SegmentIntersectsCircle(vector2(1, 1), vector2(1, 1), vector2(1, 2), 1)) << "a point segment";
    EXPECT_FALSE(SegmentIntersectsCircle(vector2(1, 1), vector2(1, 1), vector2(1, 2.5f), 1));

    const vector2 a(0, 0), b(4, 0), d(0, 4);
    // Edge b-d lies on x + y = 4, and (3,3) is √2 ≈ 1.414 from it, so radius 1.5 reaches it and
    // radius 1 does not. Touching an edge counts, as for d-a at distance 1.
    EXPECT_TRUE(CircleIntersectsTriangle(vector2(1, 1), 0.1f, a, b, d)) << "centre inside";
    EXPECT_TRUE(CircleIntersectsTriangle(vector2(2, -0.5f), 0.5f, a, b, d)) << "touching edge a-b";
    EXPECT_TRUE(CircleIntersectsTriangle(vector2(3, 3), 1.5f, a, b, d)) << "across edge b-d";
    EXPECT_TRUE(CircleIntersectsTriangle(vector2(-1, 2), 1.0f, a, b, d)) << "touching edge d-a";
    EXPECT_FALSE(CircleIntersectsTriangle(vector2(3, 3), 1.0f, a, b, d));
    EXPECT_TRUE(CircleIntersectsTriangle(vector2(1, 1), 10.0f, a, b, d)) << "around the triangle";
}

TEST(Circles, LineIntersections)
{
    vector2 out1(9, 9), out2(9, 9);
    // Returns how many points the whole line shares with the circle; out1 is the crossing farther
    // along p1 - p0 and out2 the nearer one.
    EXPECT_EQ(LineCircleIntersections(vector2(-2, 0), vector2(2, 0), vector2(0, 0), 1, out1, out2), 2);
    EXPECT_TRUE(Vec2Near(out1, vector2(1, 0), 1e-6f));
    EXPECT_TRUE(Vec2Near(out2, vector2(-1, 0), 1e-6f));

    out1 = out2 = vector2(9, 9);
    // A tangent line puts its one point in out1 and leaves out2 unchanged.
    EXPECT_EQ(LineCircleIntersections(vector2(-2, 1), vector2(2, 1), vector2(0, 0), 1, out1, out2), 1);
    EXPECT_TRUE(Vec2Near(out1, vector2(0, 1), 1e-6f));
    EXPECT_TRUE(Vec2Near(out2, vector2(9, 9), 0));

    EXPECT_EQ(LineCircleIntersections(vector2(-2, 2), vector2(2, 2), vector2(0, 0), 1, out1, out2), 0);

    // The whole line counts, beyond the two points; an off-centre circle of radius 5.
    EXPECT_EQ(LineCircleIntersections(vector2(0, 0), vector2(0, 1), vector2(3, 10), 5, out1, out2), 2);
    // On x = 0 the circle gives (y - 10)² = 25 - 9, so y = 14 or 6, both beyond p1.
    EXPECT_TRUE(Vec2Near(out1, vector2(0, 14), 1e-4f));
    EXPECT_TRUE(Vec2Near(out2, vector2(0, 6), 1e-4f));
}

TEST(Segments, IntersectionPoints)
{
    struct Case {
        vector2 a1, a2, b1, b2;
        int count;
        vector2 first, second;
    };
    // Collinear segments give 2 with the ends of their shared part, or 1 when they meet only end
    // to end. In the reversed-b case the points follow b's direction, (2,0) then (1,0).
    // Zero-length segments act as points.
    const Case cases[] = {
        {vector2(0, 0), vector2(2, 2), vector2(0, 2), vector2(2, 0), 1, vector2(1, 1), {}},
        {vector2(0, 0), vector2(2, 0), vector2(1, 0), vector2(3, 0), 2, vector2(1, 0), vector2(2, 0)},
        {vector2(0, 0), vector2(2, 0), vector2(2, 0), vector2(3, 0), 1, vector2(2, 0), {}},  // end to end
        {vector2(0, 0), vector2(1, 0), vector2(2, 0), vector2(3, 0), 0, {}, {}},
        {vector2(0, 0), vector2(2, 0), vector2(0, 1), vector2(2, 1), 0, {}, {}},             // parallel
        {vector2(0, 0), vector2(2, 0), vector2(1, 0), vector2(1, 5), 1, vector2(1, 0), {}},  // T-junction
        {vector2(0, 0), vector2(2, 0), vector2(1, 0.01f), vector2(1, 5), 0, {}, {}},
        {vector2(0, 0), vector2(4, 2), vector2(0, 2), vector2(4, 0), 1, vector2(2, 1), {}},
        {vector2(0, 0), vector2(0, 2), vector2(0, 1), vector2(0, 3), 2, vector2(0, 1), vector2(0, 2)},  // vertical
        {vector2(0, 0), vector2(2, 0), vector2(3, 0), vector2(1, 0), 2, vector2(2, 0), vector2(1, 0)},  // b reversed
        {vector2(1, 1), vector2(2, 2), vector2(0, 0), vector2(3, 3), 2, vector2(1, 1), vector2(2, 2)},  // a inside b
        {vector2(0, 0), vector2(2, 0), vector2(1, 0), vector2(1, 0), 1, vector2(1, 0), {}},  // b a point on a
        {vector2(0, 0), vector2(2, 0), vector2(3, 0), vector2(3, 0), 0, {}, {}},
        {vector2(1, 1), vector2(1, 1), vector2(0, 0), vector2(2, 2), 1, vector2(1, 1), {}},  // a a point on b
        {vector2(1, 1), vector2(1, 1), vector2(1, 1), vector2(1, 1), 1, vector2(1, 1), {}},
        {vector2(1, 1), vector2(1, 1), vector2(1, 2), vector2(1, 2), 0, {}, {}},
    };
    for (const Case& c : cases) {
        vector2 out1(9, 9), out2(9, 9);
        EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, &out1, &out2), c.count)
            << c.a1.x << "," << c.a1.y << "-" << c.a2.x << "," << c.a2.y << " with " << c.b1.x << "," << c.b1.y << "-"
            << c.b2.x << "," << c.b2.y;
        // Outputs beyond the returned count are not checked.
        if (c.count >= 1) {
            EXPECT_TRUE(Vec2Near(out1, c.first, 1e-6f));
        }
        if (c.count == 2) {
            EXPECT_TRUE(Vec2Near(out2, c.second, 1e-6f));
        }
        // Without outputs the count is the same.
        EXPECT_EQ(SegmentsIntersect(c.a1, c.a2, c.b1, c.b2, nullptr, nullptr), c.count);
    }
}

TEST(Lines, SideOnSegmentAndParameter)
{
    // 1 is left of the line from a to b, -1 right and 0 on the line, even beyond the two points;
    // swapping a and b flips the sign.
    EXPECT_EQ(SideOfLine(vector2(0, 1), vector2(0, 0), vector2(1, 0)), 1);
    EXPECT_EQ(SideOfLine(vector2(0, -1), vector2(0, 0), vector2(1, 0)), -1);
    EXPECT_EQ(SideOfLine(vector2(5, 0), vector2(0, 0), vector2(1, 0)), 0);
    EXPECT_EQ(SideOfLine(vector2(0, 1), vector2(1, 0), vector2(0, 0)), -1);

    // The range is inclusive, and the ends may come in either order.
    EXPECT_TRUE(PointOnSegment(vector2(1, 5), vector2(1, 0), vector2(1, 5)));  // vertical: y decides
    EXPECT_TRUE(PointOnSegment(vector2(1, 2), vector2(1, 5), vector2(1, 0)));
    EXPECT_FALSE(PointOnSegment(vector2(1, 5.1f), vector2(1, 0), vector2(1, 5)));
    EXPECT_TRUE(PointOnSegment(vector2(2, 2), vector2(3, 3), vector2(0, 0)));  // otherwise x decides
    EXPECT_TRUE(PointOnSegment(vector2(0, 0), vector2(3, 3), vector2(0, 0)));
    EXPECT_FALSE(PointOnSegment(vector2(-1, -1), vector2(3, 3), vector2(0, 0)));

    // The parameter of the point's projection along a to b: (3 - 1)/4 = 0.5 and (-3 - 1)/4 = -1,
    // with the perpendicular offset ignored. In 3D, z = 1 on a segment of length 4 gives 0.25.
    EXPECT_EQ(LineParameter(vector2(3, 7), vector2(1, 0), vector2(5, 0)), 0.5f);
    EXPECT_EQ(LineParameter(vector2(-3, 1), vector2(1, 0), vector2(5, 0)), -1.0f);
    EXPECT_NEAR(LineParameter3(vector3(1, 1, 1), vector3(0, 0, 0), vector3(0, 0, 4)), 0.25f, 1e-7f);
}

TEST(Lines, DistancesAndProjections)
{
    const vector2 a(0, 0), b(4, 0);
    // The segment distance clamps to the nearest end: (7,4) is 5 from b, while the infinite line
    // is only 4 away.
    EXPECT_EQ(DistancePointSegment(vector2(2, 3), a, b), 3.0f);
    EXPECT_EQ(DistancePointSegment(vector2(7, 4), a, b), 5.0f);  // nearest is the end b
    EXPECT_EQ(DistancePointSegment(vector2(-3, -4), a, b), 5.0f);
    EXPECT_EQ(DistancePointLine(vector2(7, 4), a, b), 4.0f);
    EXPECT_NEAR(DistancePointLine(vector2(0, 2), vector2(0, 0), vector2(1, 1)), std::sqrt(2.0f), 1e-6f);

    vector2 out(9, 9);
    // Projecting onto the line accepts any t, but onto the segment only t in [0,1]; a refusal
    // leaves out unchanged.
    EXPECT_TRUE(ProjectPointOnLine(vector2(7, 4), a, b, out));
    EXPECT_TRUE(Vec2Near(out, vector2(7, 0), 0));
    EXPECT_TRUE(ProjectPointOnSegment(vector2(1, 4), a, b, out));
    EXPECT_TRUE(Vec2Near(out, vector2(1, 0), 0));
    EXPECT_TRUE(ProjectPointOnSegment(vector2(4, 4), a, b, out)) << "t = 1 belongs to the segment";
    EXPECT_TRUE(Vec2Near(out, vector2(4, 0), 0));
    out = vector2(9, 9);
    EXPECT_FALSE(ProjectPointOnSegment(vector2(7, 4), a, b, out));
    EXPECT_FALSE(ProjectPointOnSegment(vector2(-0.5f, 4), a, b, out));
    EXPECT_TRUE(Vec2Near(out, vector2(9, 9), 0));

    EXPECT_TRUE(Vec2Near(ReflectPointAcrossLine(vector2(1, 2), a, b), vector2(1, -2), 0));
    // Across y = x the coordinates swap: (3,1) goes to (1,3).
    EXPECT_TRUE(Vec2Near(ReflectPointAcrossLine(vector2(3, 1), vector2(0, 0), vector2(2, 2)), vector2(1, 3), 1e-6f));

    // The distance from the x axis is √(2² + 2²) = √8. The 3D foot below lies at z = 7, beyond the
    // second point, since the line has no ends.
    EXPECT_NEAR(DistancePointLine3(vector3(1, 2, 2), vector3(0, 0, 0), vector3(5, 0, 0)), std::sqrt(8.0f), 1e-6f);
    EXPECT_NEAR(DistancePointLine3(vector3(0, 0, 5), vector3(-1, 0, 0), vector3(1, 0, 0)), 5.0f, 1e-6f);
    vector3 foot;
    EXPECT_TRUE(ProjectPointOnLine3(vector3(3, 1, 7), vector3(0, 0, 0), vector3(0, 0, 2), foot));
    EXPECT_TRUE(Vec3Near(foot, vector3(0, 0, 7), 1e-6f));
}

TEST(Sweep, CircleAgainstSegment)
{
    const vector2 s0(-1, 0), s1(1, 0);
    float time = -7;
    vector2 contact(9, 9);
    // Centre (0,2), radius 1, moving by (0,-1): its edge meets the segment on y = 0 when the
    // centre reaches y = 1, at t = 1, touching at (0,0).
    EXPECT_TRUE(SweepCircleSegment(vector2(0, 2), 1, vector2(0, -1), s0, s1, 10, time, contact));
    EXPECT_NEAR(time, 1.0f, 1e-6f);
    EXPECT_TRUE(Vec2Near(contact, vector2(0, 0), 1e-6f));
    EXPECT_TRUE(SweepCircleSegment(vector2(0, 2), 1, vector2(0, -1), s0, s1, 1.01f, time, contact));

    time = -7;
    contact = vector2(9, 9);
    // The time must be below maxTime, so maxTime = 1 misses and leaves time and contact unchanged.
    EXPECT_FALSE(SweepCircleSegment(vector2(0, 2), 1, vector2(0, -1), s0, s1, 1, time, contact)) << "t < maxTime";
    EXPECT_EQ(time, -7.0f);
    EXPECT_TRUE(Vec2Near(contact, vector2(9, 9), 0));

    // Faster and off-centre: reaches distance 1 from the line at t = 0.5, above x = 0.5.
    EXPECT_TRUE(SweepCircleSegment(vector2(0.5f, 3), 1, vector2(0, -4), s0, s1, 10, time, contact));
    // From y = 3 at speed 4, the centre reaches y = 1 after 2/4 = 0.5.
    EXPECT_NEAR(time, 0.5f, 1e-6f);
    EXPECT_TRUE(Vec2Near(contact, vector2(0.5f, 0), 1e-6f));

    // At x = 5 the circle passes beside the segment's ends; a circle already overlapping the
    // segment, as at (0,0.5), is not reported either.
    EXPECT_FALSE(SweepCircleSegment(vector2(5, 2), 1, vector2(0, -1), s0, s1, 10, time, contact))
        << "beside the segment";
    EXPECT_FALSE(SweepCircleSegment(vector2(0, 2), 1, vector2(0, 1), s0, s1, 10, time, contact)) << "moving away";
    EXPECT_FALSE(SweepCircleSegment(vector2(0, 0.5f), 1, vector2(0, -1), s0, s1, 10, time, contact))
        << "already overlapping";
    EXPECT_FALSE(SweepCircleSegment(vector2(0, 2), 1, vector2(1, 0), s0, s1, 10, time, contact)) << "parallel";
}

TEST(Angles, ReflectTurnAndDifference)
{
    // The result is not brought back into [0,360): (350,10) gives 870.
    EXPECT_EQ(ReflectAngle(10, 30), 170.0f);
    EXPECT_EQ(ReflectAngle(350, 10), 870.0f);

    struct Turn {
        float current, target, step, result;
    };
    // When the gap exceeds 180 either way, current is first moved 360 toward the target. It then
    // steps by at most step, stopping on the target when closer, and the result is not wrapped. 10
    // toward 350: the gap is 340, current becomes 370, and one step down gives 365. A gap of
    // exactly 180 gets no shift.
    const Turn turns[] = {
        {10, 350, 5, 365}, {350, 10, 5, -5}, {10, 20, 5, 15}, {10, 12, 5, 12},  {20, 10, 5, 15},
        {12, 10, 5, 10},   {10, 10, 5, 10},  {0, 180, 5, 5},  {0, 181, 5, 355}, {181, 0, 5, -174},
    };
    for (const Turn& t : turns)
        EXPECT_EQ(TurnTowards(t.current, t.target, t.step), t.result) << t.current << " -> " << t.target;

    struct Difference {
        float a, b, result;
    };
    // The smallest absolute difference, in [0,180]: -370 acts as -10, 30 from 20, and 720 acts as
    // 0, 10 from 10.
    const Difference differences[] = {
        {10, 350, 20}, {0, 181, 179},     {720, 10, 10},  {-90, 90, 180},
        {-10, 10, 20}, {359.5f, 0.5f, 1}, {-370, 20, 30}, {45, 45, 0},
    };
    for (const Difference& d : differences)
        EXPECT_NEAR(AngleDifference(d.a, d.b), d.result, 1e-4f) << d.a << " " << d.b;

    // Huge angles end and still give a value in range.
    const float huge = AngleDifference(-1e30f, 0);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LE(huge, 180.0f);
}

TEST(Numbers, RoundSignMinAndQuadratic)
{
    struct Round {
        float x;
        int result;
    };
    // Halves round away from zero. The values just under a half must round down, which adding 0.5
    // in float would not do, since 0.49999997f + 0.5f rounds to 1. Out-of-range values saturate,
    // and NaN gives 0.
    const Round rounds[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {-2.4f, -2},
        {2.4999998f, 2},
        {0.49999997f, 0},
        {0.5f, 1},
        {-0.5f, -1},
        {0.0f, 0},
        {1e20f, INT_MAX},
        {-1e20f, INT_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Round& r : rounds)
        EXPECT_EQ(RoundToInt(r.x), r.result) << r.x;

    EXPECT_EQ(Sign(5), 1);
    EXPECT_EQ(Sign(0), 0);
    EXPECT_EQ(Sign(-3), -1);
    // INT_MIN is the one int whose negation overflows, and it still gives -1.
    EXPECT_EQ(Sign(INT_MIN), -1);

    EXPECT_EQ(Min(1, 2), 1.0f);
    EXPECT_EQ(Min(2, 1), 1.0f);
    // On equal values, including 0 and -0, the first argument is returned, as the sign bit shows.
    EXPECT_FALSE(std::signbit(Min(0.0f, -0.0f))) << "a on a tie";
    EXPECT_TRUE(std::signbit(Min(-0.0f, 0.0f)));

    struct Quadratic {
        float a, b, c;
        bool solved;
        float root;
    };
    // The smaller real root is written: 1 for roots 1 and 2, -2 for ±2, 1 for 1 and 3. With no
    // real root, as for x² + 1, the result is false and out keeps 42.
    const Quadratic quadratics[] = {
        {1, -3, 2, true, 1}, {1, 2, 1, true, -1}, {-1, 0, 4, true, -2}, {1, 0, 1, false, 0}, {2, -8, 6, true, 1},
    };
    for (const Quadratic& q : quadratics) {
        float out = 42;
        EXPECT_EQ(SolveQuadratic(q.a, q.b, q.c, out), q.solved) << q.a << " " << q.b << " " << q.c;
        EXPECT_NEAR(out, q.solved ? q.root : 42.0f, 1e-6f);
    }
}

TEST(Numbers, RandomFloatScalesTheGeneratorsRange)
{
    // A fixed seed makes the 2000 draws repeat from run to run.
    std::srand(12345);
    float highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const float value = RandomFloat(2.0f);
        ASSERT_GE(value, 0.0f);
        // Values are r/10000 × 2 with integer r, and this bound means r never exceeds 32767.
        ASSERT_LE(value, 3.2767f * 2.0f + 1e-5f);
        // value = r / 10000 * 2 with an integer r.
        const float r = value / 2.0f * 10000.0f;
        ASSERT_NEAR(r, std::round(r), 0.01f);
        if (value > highest)
            highest = value;
    }
    EXPECT_GT(highest, 2.0f) << "the scale is 1/10000, so draws pass x";
    // A scale of 0 gives 0.
    EXPECT_EQ(RandomFloat(0.0f), 0.0f);
}
