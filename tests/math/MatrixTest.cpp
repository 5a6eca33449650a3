// matrix4: product, builders, projections, point transforms and the inverse.
#include "MathExpect.h"

#include "math/MathConstants.h"
#include "support/LogViewer.h"

#include <cmath>

namespace {

// Wraps TransformPoint's output parameter so that a transformed point can be used inside an
// expression.
vector3 Transformed(const matrix4& m, const vector3& p)
{
    vector3 out;
    m.TransformPoint(p, out);
    return out;
}

// Worked out with exact fractions, independently of the code.
const std::initializer_list<float> kA = {2, 0, 1, 3, 1, -1, 0, 2, 0, 4, 1, -1, 3, 1, 2, 1};
// Both matrices are given row by row, the same layout MatrixNear expects.
const std::initializer_list<float> kB = {1, 2, 0, -1, 0, 1, 3, 2, -2, 0, 1, 1, 1, -1, 2, 0};

}  // namespace

TEST(Matrix4Product, AllSixteenElements)
{
    // Tolerance 0 works because every input is a small integer, so each product is exact in float.
    // Element (0, 0) is A's row (2, 0, 1, 3) dotted with B's column (1, 0, -2, 1), which is 2 - 2
    // + 3 = 3.
    const matrix4 product = MatrixFrom(kA) * MatrixFrom(kB);
    EXPECT_TRUE(MatrixNear(product, {3, 1, 7, -1, 3, -1, 1, -3, -3, 5, 11, 9, 0, 6, 7, 1}, 0));
}

TEST(Matrix4Product, LeftFactorIsAppliedFirst)
{
    matrix4 translate, scale, identity;
    translate.Translation(1, 2, 3);
    scale.Scaling(2, 3, 4);
    identity.Identity();

    // The translation lands in row 3 (elements 12 to 14), which fits the row-vector form p * M.
    EXPECT_TRUE(MatrixNear(translate * identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 0));
    // Translate then scale: the translation is scaled too.
    EXPECT_TRUE(MatrixNear(translate * scale, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}, 0));
    // Translating first and then scaling sends (1, 1, 1) to ((1+1)*2, (1+2)*3, (1+3)*4) = (4, 9,
    // 16). The reverse order gives (2+1, 3+2, 4+3) = (3, 5, 7).
    EXPECT_TRUE(Vec3Near(Transformed(translate * scale, vector3(1, 1, 1)), vector3(4, 9, 16), 0));
    EXPECT_TRUE(Vec3Near(Transformed(scale * translate, vector3(1, 1, 1)), vector3(3, 5, 7), 0));
}

TEST(Matrix4Builders, ScalingAndAccessors)
{
    matrix4 m;
    m.Scaling(2, 3, 4);
    EXPECT_TRUE(MatrixNear(m, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}, 0));
    // At returns a writable reference. Storage is row-major, so (3, 1) is m[3*4 + 1] = m[13].
    m.At(3, 1) = 7.0f;
    EXPECT_EQ(m.m[13], 7.0f);
    EXPECT_EQ(m.Get(3, 1), 7.0f);
    EXPECT_EQ(m.Get(2, 2), 4.0f);
}

TEST(Matrix4Builders, RotationAxis)
{
    matrix4 r;
    // RotationAxis takes radians. For 30 degrees about z, cos = 0.86603 sits on the diagonal and
    // sin = 0.5 at (0, 1).
    r.RotationAxis(vector3(0, 0, 1), 30.0f * MATH_PI / 180.0f);
    EXPECT_TRUE(MatrixNear(r, {0.86603f, 0.5f, 0, 0, -0.5f, 0.86603f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-5f));

    struct Case {
        vector3 axis, in, expected;
    };
    const Case quarterTurns[] = {
        {vector3(0, 1, 0), vector3(0, 0, 1), vector3(1, 0, 0)},  // about y: +z toward +x
        {vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)},  // about x: +y toward +z
        {vector3(0, 0, 1), vector3(1, 0, 0), vector3(0, 1, 0)},  // about z: +x toward +y
        {vector3(0, 0, -1), vector3(1, 0, 0), vector3(0, -1, 0)},
    };
    for (const Case& c : quarterTurns) {
        // r is reused for each case, so these checks rely on every RotationAxis call rebuilding
        // the whole matrix.
        r.RotationAxis(c.axis, MATH_HALF_PI);
        EXPECT_TRUE(Vec3Near(Transformed(r, c.in), c.expected, 1e-6f));
    }

    // A rotation about the diagonal by 120 degrees cycles the axes.
    const float k = 1.0f / std::sqrt(3.0f);
    // k makes the (1, 1, 1) axis a unit vector.
    r.RotationAxis(vector3(k, k, k), 120.0f * MATH_PI / 180.0f);
    EXPECT_TRUE(Vec3Near(Transformed(r, vector3(1, 0, 0)), vector3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(Vec3Near(Transformed(r, vector3(0, 1, 0)), vector3(0, 0, 1), 1e-5f));
}

TEST(Matrix4Builders, LookAtLH)
{
    const vector3 eye(1, 2, 3), target(4, 0, 5), up(0, 1, 0);
    matrix4 view;
    view.LookAtLH(eye, target, up);
    // Forward is (target - eye) / |target - eye| = (3, -2, 2) / sqrt(17). Right is up x forward =
    // (2, 0, -3) / sqrt(13) = (0.5547, 0, -0.8321), stored in column 0. Get(3, 0) is -(right .
    // eye) = -(2 - 9) / sqrt(13) = 1.9415.
    EXPECT_NEAR(view.Get(0, 0), 0.5547f, 1e-4f);
    EXPECT_NEAR(view.Get(2, 0), -0.8321f, 1e-4f);
    EXPECT_NEAR(view.Get(3, 0), 1.9415f, 1e-4f);
    EXPECT_EQ(view.Get(3, 3), 1.0f);
    EXPECT_EQ(view.Get(0, 3), 0.0f);
    // The eye goes to the origin and the target onto +z at its distance sqrt(17).
    EXPECT_TRUE(Vec3Near(Transformed(view, eye), vector3(0, 0, 0), 1e-5f));
    EXPECT_TRUE(Vec3Near(Transformed(view, target), vector3(0, 0, std::sqrt(17.0f)), 1e-5f));

    // Looking along +x with y up (left-handed): -z lies to the right, +y stays up.
    view.LookAtLH(vector3(0, 0, 0), vector3(5, 0, 0), vector3(0, 1, 0));
    EXPECT_TRUE(Vec3Near(Transformed(view, vector3(0, 0, -1)), vector3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(Transformed(view, vector3(0, 1, 0)), vector3(0, 1, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(Transformed(view, vector3(2, 0, 0)), vector3(0, 0, 2), 1e-6f));

    view.LookAtLH(vector3(0, 0, 0), vector3(0, 0, 1), vector3(0, 1, 0));
    // From the origin, looking along +z with y up, every axis is already a unit vector, so the
    // result is exactly the identity.
    EXPECT_TRUE(IsIdentity(view, 0));
}

TEST(Matrix4Builders, LookAtWithUpAlongTheViewLeavesZeroAxes)
{
    matrix4 view;
    view.LookAtLH(vector3(0, 0, 0), vector3(0, 3, 0), vector3(0, 1, 0));
    // Up is parallel to the view here, so up x forward is zero. The expected matrix has zeros in
    // the right and up columns; only forward (0, 1, 0) remains in column 2, plus the 1 at (3, 3).
    EXPECT_TRUE(MatrixNear(view, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0));
}

TEST(Matrix4Builders, LookAtRHIsTheTransposedForm)
{
    const vector3 eye(1, 2, 3), target(4, 0, 5), up(0, 1, 0);
    matrix4 view;
    view.LookAtRH(eye, target, up);
    // In the right-handed form the right axis is negated and stored along row 0, and the
    // translation moves to column 3.
    EXPECT_NEAR(view.Get(0, 0), -0.5547f, 1e-4f);
    EXPECT_NEAR(view.Get(0, 3), -1.9415f, 1e-4f);
    EXPECT_EQ(view.Get(3, 0), 0.0f);
    EXPECT_EQ(view.Get(3, 3), 1.0f);
    // As a column-vector matrix it sends the eye to the origin and the target onto -z.
    auto apply = [&view](const vector3& p) {
        vector3 r;
        for (int row = 0; row < 3; ++row)
            r[row] = view.Get(row, 0) * p.x + view.Get(row, 1) * p.y + view.Get(row, 2) * p.z + view.Get(row, 3);
        return r;
    };
    EXPECT_TRUE(Vec3Near(apply(eye), vector3(0, 0, 0), 1e-5f));
    EXPECT_TRUE(Vec3Near(apply(target), vector3(0, 0, -std::sqrt(17.0f)), 1e-5f));
}

TEST(Matrix4Projection, PerspectiveFovLH)
{
    matrix4 proj;
    // Get(1, 1) = 1.73205 = 1 / tan(30 degrees), so this builder reads its 60 as degrees. Get(0,
    // 0) = 1.73205 / (4/3) = 1.29904. Get(2, 2) = far / (far - near) = 100/99, and Get(3, 2) =
    // -near * far / (far - near). Get(2, 3) = 1 copies z into w.
    proj.PerspectiveFovLH(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_NEAR(proj.Get(0, 0), 1.29904f, 1e-5f);
    EXPECT_NEAR(proj.Get(1, 1), 1.73205f, 1e-5f);
    EXPECT_NEAR(proj.Get(2, 2), 1.0101f, 1e-4f);
    EXPECT_NEAR(proj.Get(3, 2), -1.0101f, 1e-4f);
    EXPECT_EQ(proj.Get(2, 3), 1.0f);
    EXPECT_EQ(proj.Get(3, 3), 0.0f);
    EXPECT_EQ(proj.Get(0, 1), 0.0f);
    EXPECT_EQ(proj.Get(3, 0), 0.0f);

    // The near plane maps to depth 0, the far plane to 1, the frustum's edges to +-1.
    const float tan30 = 0.577350269f;
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(0, 0, 1)), vector3(0, 0, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(0, 0, 100)), vector3(0, 0, 1), 1e-6f));
    // At z = 10, the y value 10 * tan30 * 1.73205 = 10, divided by w = 10, gives 1. Depth is (10 *
    // 1.0101 - 1.0101) / 10 = 0.90909.
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(0, 10 * tan30, 10)), vector3(0, 1, 0.90909f), 1e-5f));
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(-10 * tan30 * 4 / 3, 0, 10)), vector3(-1, 0, 0.90909f), 1e-5f));
}

TEST(Matrix4Projection, OrthoLH)
{
    matrix4 proj;
    // Width 4 gives 2/4 = 0.5, height 2 gives 1, and depth 1 to 11 gives 1 / (11 - 1) = 0.1 with
    // offset -near / (far - near) = -0.1.
    proj.OrthoLH(4, 2, 1, 11);
    EXPECT_TRUE(MatrixNear(proj, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1}, 1e-7f));
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(2, 1, 1)), vector3(1, 1, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(Transformed(proj, vector3(-2, -1, 11)), vector3(-1, -1, 1), 1e-6f));
}

TEST(Matrix4Projection, RightHandedFormsKeepTheirOwnValues)
{
    matrix4 proj;
    // This builder gets radians. Its pinned values have Get(0, 0) equal to aspect times Get(1, 1)
    // (1.1547 * 4/3 = 1.5396), and the -1 at (3, 2), a different layout from the left-handed one.
    proj.PerspectiveFovRH(60.0f * MATH_PI / 180.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    EXPECT_NEAR(proj.Get(0, 0), 1.5396f, 1e-4f);
    EXPECT_NEAR(proj.Get(1, 1), 1.1547f, 1e-4f);
    EXPECT_NEAR(proj.Get(2, 2), 1.0101f, 1e-4f);
    EXPECT_NEAR(proj.Get(2, 3), -1.0101f, 1e-4f);
    EXPECT_EQ(proj.Get(3, 2), -1.0f);
    EXPECT_EQ(proj.Get(3, 3), 0.0f);
    EXPECT_EQ(proj.Get(3, 0), 0.0f);

    proj.OrthoRH(4, 2, 1, 11);
    EXPECT_TRUE(MatrixNear(proj, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.1f, -0.1f, 0, 0, -1, 0}, 1e-7f));
}

TEST(Matrix4Transform, BothDivideByWAndOnlyCoordWritesBack)
{
    matrix4 m;
    m.Translation(1, 2, 3);
    // Column 3 becomes (0, 0, 0, 2), so every point gets w = 2. (1, 2, 3) plus the translation is
    // (2, 4, 6), and dividing by 2 gives back (1, 2, 3).
    m.At(3, 3) = 2.0f;  // w = 2 for every point

    vector3 in(1, 2, 3), out;
    m.TransformPoint(in, out);
    EXPECT_TRUE(Vec3Near(out, vector3(1, 2, 3), 0));
    EXPECT_TRUE(Vec3Near(in, vector3(1, 2, 3), 0));

    in.Set(3, 4, 5);
    // TransformCoord returns its first argument and leaves the result in both arguments: (3, 4, 5)
    // + (1, 2, 3) = (4, 6, 8), halved to (2, 3, 4).
    vector3& result = m.TransformCoord(out, in);
    EXPECT_EQ(&result, &out);
    EXPECT_TRUE(Vec3Near(out, vector3(2, 3, 4), 0));
    EXPECT_TRUE(Vec3Near(in, vector3(2, 3, 4), 0));

    // One vector as both arguments, the camera's use.
    vector3 v(3, 4, 5);
    m.TransformCoord(v, v);
    EXPECT_TRUE(Vec3Near(v, vector3(2, 3, 4), 0));
}

TEST(Matrix4Inverse, KnownInverse)
{
    matrix4 inverse;
    // ASSERT stops the check here, so the inverse is never compared when inversion fails.
    ASSERT_TRUE(MatrixFrom(kA).getInverse(inverse));
    EXPECT_TRUE(MatrixNear(inverse,
                           {-11.0f / 6, 8.0f / 3, 0.5f, 2.0f / 3, -0.5f, 1, 0.5f, 0, 8.0f / 3, -13.0f / 3, -1,
                            -1.0f / 3, 2.0f / 3, -1.0f / 3, 0, -1.0f / 3},
                           1e-5f));
}

TEST(Matrix4Inverse, InverseTimesMatrixIsIdentity)
{
    matrix4 rotate, translate, scale, view, proj;
    rotate.RotationAxis(vector3(0.6f, 0, 0.8f), 0.7f);
    translate.Translation(-4, 5, 2.5f);
    scale.Scaling(2, 0.5f, 3);
    view.LookAtLH(vector3(3, -2, 7), vector3(0, 1, 0), vector3(0, 0, 1));
    proj.PerspectiveFovLH(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);

    // These cases mix rotation, scaling, a view and a perspective projection. A 1e-4 tolerance
    // absorbs float rounding in the products.
    const matrix4 cases[] = {MatrixFrom(kA), MatrixFrom(kB), scale * rotate * translate, view, proj, view * proj};
    for (const matrix4& m : cases) {
        matrix4 inverse;
        ASSERT_TRUE(m.getInverse(inverse));
        EXPECT_TRUE(IsIdentity(inverse * m, 1e-4f));
        EXPECT_TRUE(IsIdentity(m * inverse, 1e-4f));
    }

    matrix4 inPlace = scale * rotate * translate;
    const matrix4 original = inPlace;
    // Invert works in place and returns *this.
    matrix4& self = inPlace.Invert();
    EXPECT_EQ(&self, &inPlace);
    EXPECT_TRUE(IsIdentity(inPlace * original, 1e-5f));
}

TEST(Matrix4Inverse, ProjectedPointUnprojectsToItself)
{
    matrix4 view, proj;
    // The eye at z = 8 looks toward -z. The points at z = -20 (28 ahead) and z = 6.5 (1.5 ahead)
    // lie between the near plane at 1 and the far plane at 100, so their depth must fall within
    // [0, 1].
    view.LookAtLH(vector3(5, 5, 8), vector3(5, 5, 0), vector3(0, 1, 0));
    proj.PerspectiveFovLH(60.0f, 640.0f / 480.0f, 1.0f, 100.0f);
    const matrix4 viewProj = view * proj;
    matrix4 unproject;
    ASSERT_TRUE(viewProj.getInverse(unproject));

    const vector3 points[] = {vector3(5, 5, 0), vector3(6.5f, 4, 1), vector3(2, 7, -20), vector3(5, 5, 6.5f)};
    for (const vector3& p : points) {
        const vector3 screen = Transformed(viewProj, p);
        EXPECT_GE(screen.z, 0.0f);
        EXPECT_LE(screen.z, 1.0f);
        EXPECT_TRUE(Vec3Near(Transformed(unproject, screen), p, 1e-3f));
    }
}

TEST(Matrix4Inverse, SingularMatrixIsRefusedAndLogged)
{
    LogViewer viewer;
    // Row 1 is twice row 0, so the determinant is zero.
    const matrix4 singular = MatrixFrom({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 2, 1});
    // Filling out with 9s shows that a failed getInverse leaves its output untouched.
    matrix4 out = MatrixFrom({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_FALSE(singular.getInverse(out));
    EXPECT_TRUE(MatrixNear(out, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 0));
    EXPECT_EQ(viewer.Last(), "matrix4::getInverse failed");

    viewer.Clear();
    matrix4 m = singular;
    // On a singular matrix, Invert leaves the matrix unchanged and logs the same message.
    m.Invert();
    EXPECT_TRUE(MatrixNear(m, {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 5, 0, 2, 1}, 0));
    EXPECT_TRUE(viewer.Contains("matrix4::getInverse failed"));
}
