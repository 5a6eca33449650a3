// tBoundingBox and tPlane: growing, moving, transforming, overlap, containment and ray tests.
#include "MathExpect.h"

#include "math/BoundingBox.h"
#include "math/Plane.h"

#include <cfloat>
#include <cmath>

namespace {

// Builds a box from two opposite corners through AddPoint, so the corners may come in any order;
// each axis keeps its smaller and larger value.
tBoundingBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    tBoundingBox box;
    box.AddPoint(vector3(x0, y0, z0)).AddPoint(vector3(x1, y1, z1));
    return box;
}

}  // namespace

TEST(BoundingBox, NewBoxIsEmptyAndTheFirstPointSetsIt)
{
    // An empty box has min at FLT_MAX and max at -FLT_MAX, so the first AddPoint replaces both;
    // its corners stay zero until Transform fills them.
    tBoundingBox box;
    EXPECT_FALSE(box.transformed);
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(FLT_MAX, FLT_MAX, FLT_MAX), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX), 0));
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_TRUE(Vec3Near(box.GetCorner(i), vector3(0, 0, 0), 0));

    box.AddPoint(vector3(1, 2, 3));
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(1, 2, 3), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(1, 2, 3), 0));

    // Min and max grow per axis: from (1,2,3), (-1,5,3) and (0,0,7) they become (-1,0,3) and
    // (1,5,7), giving size (2,5,4) and centre (0,2.5,5).
    box.AddPoint(vector3(-1, 5, 3)).AddPoint(vector3(0, 0, 7));
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(-1, 0, 3), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(1, 5, 7), 0));
    EXPECT_TRUE(Vec3Near(box.GetSize(), vector3(2, 5, 4), 0));
    EXPECT_EQ(box.SizeX(), 2.0f);
    EXPECT_EQ(box.SizeY(), 5.0f);
    EXPECT_EQ(box.SizeZ(), 4.0f);
    EXPECT_TRUE(Vec3Near(box.GetCenter(), vector3(0, 2.5f, 5), 0));
}

TEST(BoundingBox, SetTranslateAndInflate)
{
    tBoundingBox box;
    // Set takes the min corner and then the extents, so max = (1+4, 2+5, 3+6) = (5,7,9); the int
    // array form uses the same order.
    box.Set(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(1, 2, 3), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(5, 7, 9), 0));

    const int32_t r[6] = {-1, 0, 2, 3, 3, 3};
    box.Set(r);
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(-1, 0, 2), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(2, 3, 5), 0));

    // Translate moves min and max alike: (-1,0,2) + (10,-1,0.5) = (9,-1,2.5).
    box.Translate(vector3(10, -1, 0.5f));
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(9, -1, 2.5f), 0));
    EXPECT_TRUE(Vec3Near(box.GetMax(), vector3(12, 2, 5.5f), 0));

    tBoundingBox unit = Box(0, 0, 0, 1, 1, 1);
    // Inflate grows each side by half the amount: the unit box widens by 1, 2 and 3 on both sides
    // of x, y and z.
    unit.Inflate(2, 4, 6);
    EXPECT_TRUE(Vec3Near(unit.GetMin(), vector3(-1, -2, -3), 0));
    EXPECT_TRUE(Vec3Near(unit.GetMax(), vector3(2, 3, 4), 0));
}

TEST(BoundingBox, OverlapCountsTouching)
{
    const tBoundingBox a = Box(0, 0, 0, 1, 2, 3);
    struct Case {
        tBoundingBox other;
        bool overlaps;
    };
    // Touching faces, edges or corners count as overlap, so it takes a gap on some axis, here
    // 0.01, to separate the boxes.
    const Case cases[] = {
        {Box(1, 2, 3, 4, 5, 6), true},                    // corner to corner
        {Box(1.01f, 2, 3, 4, 5, 6), false},               // a gap on x
        {Box(0, 2.01f, 0, 1, 3, 1), false},               // a gap on y
        {Box(0, 0, -2, 1, 1, -0.01f), false},             // a gap on z, below
        {Box(0.2f, 0.2f, 0.2f, 0.5f, 0.5f, 0.5f), true},  // inside
        {Box(-5, -5, -5, 5, 5, 5), true},                 // around
        {Box(-1, 1, 1, 0, 1.5f, 1.5f), true},             // touching the min-x face
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.Overlaps(c.other), c.overlaps) << c.other.min.x << " " << c.other.min.y << " " << c.other.min.z;
        // Each case is checked both ways round, since overlap must not depend on argument order.
        EXPECT_EQ(c.other.Overlaps(a), c.overlaps);
    }
    EXPECT_FALSE(a.Overlaps(tBoundingBox())) << "an empty box overlaps nothing";
}

TEST(BoundingBox, ContainsLeavesTheMaxFacesOutside)
{
    const tBoundingBox box = Box(0, 0, 0, 1, 2, 3);
    struct Case {
        vector3 p;
        bool inside;
    };
    // Min faces count as inside and max faces as outside on every axis, so a point exactly on x =
    // 1, y = 2 or z = 3 is outside.
    const Case cases[] = {
        {vector3(0, 0, 0), true},
        {vector3(1, 1, 1), false},
        {vector3(0.5f, 2, 1), false},
        {vector3(0.5f, 1, 3), false},
        {vector3(0.999f, 1.999f, 2.999f), true},
        {vector3(-0.001f, 1, 1), false},
        {vector3(0.5f, 1, 1.5f), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.Contains(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(BoundingBox, TransformFillsTheCornersAndExtendUsesThem)
{
    tBoundingBox box = Box(0, 0, 0, 1, 2, 3);
    matrix4 identity;
    identity.Identity();
    // Transform writes the eight corners of min and max in the order listed below, with x taken
    // from min for corners 0 to 3 and from max for 4 to 7.
    box.Transform(identity);
    const vector3 expected[8] = {vector3(0, 0, 0), vector3(0, 0, 3), vector3(0, 2, 3), vector3(0, 2, 0),
                                 vector3(1, 0, 0), vector3(1, 0, 3), vector3(1, 2, 3), vector3(1, 2, 0)};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_TRUE(Vec3Near(box.GetCorner(i), expected[i], 0)) << "corner " << i;
    // Indexes past 7, up to the largest unsigned value, give the zero vector.
    EXPECT_TRUE(Vec3Near(box.GetCorner(8), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(box.GetCorner(0xFFFFFFFFu), vector3(0, 0, 0), 0));

    matrix4 move;
    move.Translation(10, 20, 30);
    // Each Transform starts from min and max, not from the last corners, so this translation does
    // not stack on the identity; min and max themselves stay unchanged.
    box.Transform(move);
    EXPECT_TRUE(box.transformed);
    EXPECT_TRUE(Vec3Near(box.GetCorner(0), vector3(10, 20, 30), 0));
    EXPECT_TRUE(Vec3Near(box.GetCorner(6), vector3(11, 22, 33), 0));
    EXPECT_TRUE(Vec3Near(box.GetMin(), vector3(0, 0, 0), 0));

    tBoundingBox total;
    // Extend on a transformed box grows by its corners, so total spans (10,20,30) to (11,22,33)
    // rather than the untransformed extent.
    total.Extend(box);
    EXPECT_TRUE(Vec3Near(total.GetMin(), vector3(10, 20, 30), 0));
    EXPECT_TRUE(Vec3Near(total.GetMax(), vector3(11, 22, 33), 0));

    // A quarter turn about z sends (x, y) to (-y, x).
    matrix4 turn;
    // The turn again starts from the untransformed box: x in [0,1] and y in [0,2] become x in
    // [-2,0] and y in [0,1].
    turn.RotationAxis(vector3(0, 0, 1), 1.5707963f);
    box.Transform(turn);
    tBoundingBox turned;
    turned.Extend(box);
    EXPECT_TRUE(Vec3Near(turned.GetMin(), vector3(-2, 0, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(turned.GetMax(), vector3(0, 1, 3), 1e-6f));

    // Reset forgets the transform but keeps the corners.
    box.Reset();
    EXPECT_FALSE(box.transformed);
    // Corner 6 is still the turned (1,2,3), which is (-2,1,3).
    EXPECT_NEAR(box.GetCorner(6).x, -2.0f, 1e-6f);

    // An untransformed box extends by its min and max.
    tBoundingBox grown = Box(0, 0, 0, 1, 1, 1);
    // The union of (0,0,0)-(1,1,1) and (-1,0.5,0.5)-(0.5,0.5,4) gives (-1,0,0) and (1,1,4).
    grown.Extend(Box(-1, 0.5f, 0.5f, 0.5f, 0.5f, 4));
    EXPECT_TRUE(Vec3Near(grown.GetMin(), vector3(-1, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(grown.GetMax(), vector3(1, 1, 4), 0));
}

TEST(BoundingBox, RayHitsAndMisses)
{
    const tBoundingBox box = Box(0, 0, 0, 1, 2, 3);
    struct Case {
        vector3 p0, p1;
        bool hit;
        vector3 nearPoint;
        int nearFace;
        vector3 farPoint;
        int farFace;
    };
    // Faces are numbered 1 and 2 for min and max x, 3 and 4 for y, 5 and 6 for z. The line starts
    // at p0 and p1 only sets its direction, so the near point may lie behind p0.
    const Case cases[] = {
        {vector3(-1, 0.5f, 0.5f), vector3(2, 0.5f, 0.5f), true, vector3(0, 0.5f, 0.5f), 1, vector3(1, 0.5f, 0.5f), 2},
        // p1 before the box only gives the direction.
        {vector3(-1, 0.5f, 0.5f), vector3(-0.5f, 0.5f, 0.5f), true, vector3(0, 0.5f, 0.5f), 1, vector3(1, 0.5f, 0.5f),
         2},
        {vector3(2, 0.5f, 0.5f), vector3(3, 0.5f, 0.5f), false, {}, 0, {}, 0},
        {vector3(0.5f, 3, 1), vector3(0.5f, -3, 1), true, vector3(0.5f, 2, 1), 4, vector3(0.5f, 0, 1), 3},
        {vector3(0.5f, 1, -2), vector3(0.5f, 1, 10), true, vector3(0.5f, 1, 0), 5, vector3(0.5f, 1, 3), 6},
        // From inside: the near point lies behind p0.
        {vector3(0.5f, 1, 1), vector3(0.5f, 1, 2), true, vector3(0.5f, 1, 0), 5, vector3(0.5f, 1, 3), 6},
        // Parallel to the x faces but outside them.
        {vector3(1.5f, 1, -1), vector3(1.5f, 1, 5), false, {}, 0, {}, 0},
        // Along a face: an origin on the face counts as inside.
        {vector3(1, 1, -1), vector3(1, 1, 5), true, vector3(1, 1, 0), 5, vector3(1, 1, 3), 6},
        // Oblique, entering through min-x and leaving through max-y.
        {vector3(-1, 0, 1), vector3(0, 1.5f, 1), true, vector3(0, 1.5f, 1), 1, vector3(1.0f / 3, 2, 1), 4},
        // Leaving through an edge: the first axis that reaches the far value keeps the face.
        {vector3(-1, 0, 1), vector3(0, 1, 1), true, vector3(0, 1, 1), 1, vector3(1, 2, 1), 2},
        // Oblique, passing beside the box.
        {vector3(-1, 1.5f, 1), vector3(0, 3, 1), false, {}, 0, {}, 0},
    };
    // Oblique case traced: from (-1,0,1) along (1,1.5,0), x reaches 0 at t = 1 where y = 1.5, and
    // y reaches 2 at t = 4/3 where x = 1/3. A miss sets both points to the zero vector, and the
    // faces are then not checked.
    for (const Case& c : cases) {
        vector3 nearPoint(7, 7, 7), farPoint(7, 7, 7);
        int nearFace = -1, farFace = -1;
        const bool hit = box.IntersectRay(c.p0, c.p1, nearPoint, nearFace, farPoint, farFace);
        EXPECT_EQ(hit, c.hit) << c.p0.x << " " << c.p0.y << " " << c.p0.z;
        EXPECT_TRUE(Vec3Near(nearPoint, c.nearPoint, 1e-5f));
        EXPECT_TRUE(Vec3Near(farPoint, c.farPoint, 1e-5f));
        if (c.hit) {
            EXPECT_EQ(nearFace, c.nearFace);
            EXPECT_EQ(farFace, c.farFace);
        }

        vector3 nearOnly(7, 7, 7), farOnly(7, 7, 7);
        // The overload without faces must give the same result and points.
        EXPECT_EQ(box.IntersectRay(c.p0, c.p1, nearOnly, farOnly), c.hit);
        EXPECT_TRUE(Vec3Near(nearOnly, c.nearPoint, 1e-5f));
        EXPECT_TRUE(Vec3Near(farOnly, c.farPoint, 1e-5f));
    }
}

TEST(BoundingBox, SlabTestOnExplicitBounds)
{
    vector3 nearPoint, farPoint;
    int nearFace = -1, farFace = -1;
    // The arguments are an origin and a direction, then min and max. From (5,5,5) along (-1,-1,-1)
    // every slab is entered at t = 4, at (1,1,1), and left at t = 5, at (0,0,0).
    EXPECT_TRUE(tBoundingBox::IntersectSlabs(vector3(5, 5, 5), vector3(-1, -1, -1), vector3(0, 0, 0), vector3(1, 1, 1),
                                             nearPoint, nearFace, farPoint, farFace));
    EXPECT_TRUE(Vec3Near(nearPoint, vector3(1, 1, 1), 1e-6f));
    EXPECT_TRUE(Vec3Near(farPoint, vector3(0, 0, 0), 1e-6f));
    // All three slabs enter at the same t; the first axis keeps the face.
    EXPECT_EQ(nearFace, BOX_FACE_MAX_X);
    EXPECT_EQ(farFace, BOX_FACE_MIN_X);

    // The box lies wholly behind the origin.
    EXPECT_FALSE(tBoundingBox::IntersectSlabs(vector3(5, 5, 5), vector3(1, 0, 0), vector3(0, 0, 0), vector3(1, 10, 10),
                                              nearPoint, nearFace, farPoint, farFace));
}

TEST(Plane, FromPointsAndDistance)
{
    tPlane plane;
    // A default plane has normal +z and d = 0.
    EXPECT_TRUE(Vec3Near(plane.normal, vector3(0, 0, 1), 0));
    EXPECT_EQ(plane.d, 0.0f);

    // The normal follows the winding: counter-clockwise as seen from +z gives +z. Distance is
    // normal·p + d, positive on the normal's side.
    plane.SetFromPoints(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0));
    EXPECT_TRUE(Vec3Near(plane.normal, vector3(0, 0, 1), 0));
    EXPECT_EQ(plane.d, 0.0f);
    EXPECT_EQ(plane.Distance(vector3(5, 5, 2)), 2.0f);
    EXPECT_EQ(plane.Distance(vector3(5, 5, -3)), -3.0f);

    // Reversed winding at height 5: the normal points down.
    EXPECT_EQ(&plane.SetFromPoints(vector3(0, 0, 5), vector3(0, 1, 5), vector3(1, 0, 5)), &plane);
    EXPECT_TRUE(Vec3Near(plane.normal, vector3(0, 0, -1), 0));
    // Here d = -normal·point = -(-1 × 5) = 5, so the origin lies 5 on the normal's side.
    EXPECT_EQ(plane.d, 5.0f);
    EXPECT_EQ(plane.Distance(vector3(0, 0, 0)), 5.0f);

    // The plane x + y + z = 1.
    plane.SetFromPoints(vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1));
    // Normal (1,1,1)/√3 with d = -1/√3: the origin gives -1/√3 and (1,1,1) gives 3/√3 - 1/√3 =
    // 2/√3.
    EXPECT_NEAR(plane.Distance(vector3(0, 0, 0)), -1.0f / std::sqrt(3.0f), 1e-6f);
    EXPECT_NEAR(plane.Distance(vector3(1, 1, 1)), 2.0f / std::sqrt(3.0f), 1e-6f);
}

TEST(Plane, IntersectLineTakesTheWholeLine)
{
    tPlane floor;
    floor.SetFromPoints(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0));
    vector3 out;
    // IntersectLine cuts the infinite line through both points, not only the segment between them.
    ASSERT_TRUE(floor.IntersectLine(vector3(0.2f, 0.3f, 1), vector3(0.2f, 0.3f, -1), out));
    EXPECT_TRUE(Vec3Near(out, vector3(0.2f, 0.3f, 0), 1e-7f));
    // Both points above the plane: the line's continuation still cuts it.
    ASSERT_TRUE(floor.IntersectLine(vector3(1, 1, 5), vector3(2, 1, 4), out));
    // From (1,1,5) along (1,0,-1), z reaches 0 at t = 5, giving (6,1,0).
    EXPECT_TRUE(Vec3Near(out, vector3(6, 1, 0), 1e-5f));

    tPlane slanted;
    slanted.SetFromPoints(vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1));
    // Along (1,1,1) from the origin, the plane x + y + z = 1 is met at t = 1/3.
    ASSERT_TRUE(slanted.IntersectLine(vector3(0, 0, 0), vector3(1, 1, 1), out));
    EXPECT_TRUE(Vec3Near(out, vector3(1.0f / 3, 1.0f / 3, 1.0f / 3), 1e-6f));

    // Parallel lines, off the plane and in it, leave out untouched.
    out.Set(9, 9, 9);
    EXPECT_FALSE(floor.IntersectLine(vector3(0, 0, 1), vector3(3, 4, 1), out));
    // A line lying in the plane is refused too, rather than yielding one of its points.
    EXPECT_FALSE(floor.IntersectLine(vector3(0, 0, 0), vector3(3, 4, 0), out));
    EXPECT_TRUE(Vec3Near(out, vector3(9, 9, 9), 0));
}
