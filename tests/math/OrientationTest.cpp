// KOrientation: placement, movement, turning and the matrices it hands out.
#include "MathExpect.h"

#include "math/Orientation.h"
#include "support/LogViewer.h"

namespace {

// Reads the fields the class keeps to itself.
class ProbedOrientation : public KOrientation {
public:
    // These accessors reach the protected scale and matrix fields through the subclass.
    vector3 Scale() const { return scale; }
    const matrix4& Matrix() const { return matrix; }
};

// matrix is the look-at of the current fields, the direction is a unit vector and, unless the
// operation keeps a distance, the target lies one unit ahead.
::testing::AssertionResult Consistent(const ProbedOrientation& o, bool targetOneUnitAhead)
{
    matrix4 expected;
    expected.LookAtLH(o.GetPosition(), o.GetTarget(), o.GetUp());
    for (int i = 0; i < 16; ++i) {
        // The comparison is exact, so every operation must rebuild the cached matrix with the same
        // LookAtLH computation, down to the bit.
        if (o.Matrix().m[i] != expected.m[i])
            return ::testing::AssertionFailure() << "cached matrix differs at element " << i;
    }
    if (std::fabs(o.GetDirection().Length() - 1.0f) > 1e-6f)
        return ::testing::AssertionFailure() << "direction is not a unit vector";
    if (targetOneUnitAhead) {
        auto ahead = Vec3Near(o.GetTarget(), o.GetPosition() + o.GetDirection(), 1e-6f);
        if (!ahead)
            return ahead;
    }
    return ::testing::AssertionSuccess();
}

const float kTol = 1e-6f;

}  // namespace

TEST(Orientation, NewObjectHasTheDefaults)
{
    ProbedOrientation o;
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(o.GetUp(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(o.Scale(), vector3(1, 1, 1), 0));
    EXPECT_TRUE(IsIdentity(o.Matrix(), 0));
    EXPECT_TRUE(IsIdentity(o.GetWorldMatrix(), 0));
}

TEST(Orientation, LookAtKeepsTheTargetAndPositionChangesReaim)
{
    ProbedOrientation o;
    // LookAt normalizes up from (0, 2, 0) to (0, 1, 0) but keeps the target as given, two units
    // ahead. That is why Consistent is called with false.
    o.LookAt(vector3(1, 2, 3), vector3(1, 2, 5), vector3(0, 2, 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(1, 2, 5), 0));
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(o.GetUp(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Consistent(o, false));

    // Changing the position puts the target back one unit ahead along the kept direction, so the
    // target becomes (7, 2, 4).
    o.SetPositionX(7);
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(7, 2, 3), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(7, 2, 4), 0));
    EXPECT_TRUE(Consistent(o, true));

    o.SetPositionY(-1);
    o.SetPositionZ(0.5f);
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(7, -1, 0.5f), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(7, -1, 1.5f), 0));

    o.SetPosition(1, 1, 1);
    o.Move(vector3(0.5f, 0, -2));
    o.Move(1, 1, 1);
    // (1, 1, 1) + (0.5, 0, -2) + (1, 1, 1) = (2.5, 2, 0). The vector overload and the three-float
    // overload of Move add the same way.
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(2.5f, 2, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(2.5f, 2, 1), 0));
    EXPECT_TRUE(Consistent(o, true));
}

TEST(Orientation, OperationsReturnTheCachedMatrix)
{
    ProbedOrientation o;
    // Each operation returns a reference to the cached matrix itself, not a copy.
    EXPECT_EQ(&o.SetPosition(1, 2, 3), &o.Matrix());
    EXPECT_EQ(&o.RotateZ(10), &o.Matrix());
    EXPECT_EQ(&o.SetScale(2, 2, 2), &o.Matrix());
    EXPECT_EQ(&o.Reset(), &o.Matrix());
}

TEST(Orientation, TargetsAndDirections)
{
    ProbedOrientation o;
    o.SetPosition(1, 2, 3);
    // SetTarget keeps only the direction: (4, 2, 3) - (1, 2, 3) = (3, 0, 0) normalizes to (1, 0,
    // 0), and the target is moved to one unit ahead, at (2, 2, 3).
    o.SetTarget(vector3(4, 2, 3));
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(1, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(2, 2, 3), 0));
    EXPECT_TRUE(Consistent(o, true));

    o.SetTarget(1, 7, 3);
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(1, 3, 3), 0));

    // SetDirection normalizes (0, 0, -5) to (0, 0, -1) and moves the target to one unit ahead.
    o.SetDirection(vector3(0, 0, -5));
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 0, -1), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(1, 2, 2), 0));

    // SetUp normalizes (3, 0, 4) / 5 to (0.6, 0, 0.8).
    o.SetUp(vector3(3, 0, 4));
    EXPECT_TRUE(Vec3Near(o.GetUp(), vector3(0.6f, 0, 0.8f), kTol));
    EXPECT_TRUE(Consistent(o, true));

    o.LookAt(vector3(1, 2, 3), vector3(1, 2, 5), vector3(0, 1, 0));
    // MoveTargetTo keeps the offset from the position to the target, (0, 0, 2), so the position
    // becomes (10, 10, 8).
    o.MoveTargetTo(vector3(10, 10, 10));
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(10, 10, 8), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(10, 10, 10), 0));
    EXPECT_TRUE(Consistent(o, false));
}

TEST(Orientation, MovingAlongTheOwnAxes)
{
    ProbedOrientation o;
    o.SetPosition(1, 2, 3);
    o.MoveSide(2);  // right of +z with y up (left-handed) is +x
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(3, 2, 3), 0));
    EXPECT_TRUE(Consistent(o, true));

    o.MoveForward(1.5f);
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(3, 2, 4.5f), 0));
    o.MoveUp(-2);
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(3, 0, 4.5f), 0));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(3, 0, 5.5f), 0));
    EXPECT_TRUE(Consistent(o, true));

    // These return the axes scaled by their argument and leave the position unchanged.
    EXPECT_TRUE(Vec3Near(o.GetForwardVector(2), vector3(0, 0, 2), 0));
    EXPECT_TRUE(Vec3Near(o.GetSideVector(3), vector3(3, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetUpVector(0.5f), vector3(0, 0.5f, 0), 0));
}

TEST(Orientation, RotationsTurnTheExpectedWay)
{
    struct Case {
        const char* name;
        // The pointer lets one loop drive every rotation method. The angles passed in are in
        // degrees.
        matrix4& (KOrientation::*rotate)(float);
        vector3 direction, up;
    };
    const Case cases[] = {
        {"RotateWorldY", &KOrientation::RotateWorldY, vector3(1, 0, 0), vector3(0, 1, 0)},
        {"RotateY", &KOrientation::RotateY, vector3(1, 0, 0), vector3(0, 1, 0)},
        {"Yaw", &KOrientation::Yaw, vector3(1, 0, 0), vector3(0, 1, 0)},
        {"RotateWorldX", &KOrientation::RotateWorldX, vector3(0, -1, 0), vector3(0, 0, 1)},
        {"RotateX", &KOrientation::RotateX, vector3(0, -1, 0), vector3(0, 0, 1)},
        {"RotateWorldZ", &KOrientation::RotateWorldZ, vector3(0, 0, 1), vector3(-1, 0, 0)},
        {"RotateZ", &KOrientation::RotateZ, vector3(0, 0, 1), vector3(-1, 0, 0)},
        {"Roll", &KOrientation::Roll, vector3(0, 0, 1), vector3(-1, 0, 0)},
        {"Pitch", &KOrientation::Pitch, vector3(0, 1, 0), vector3(0, 0, -1)},
    };
    // Each case starts from the default orientation, facing +z with y up. There the local axes
    // match the world axes, so the world and local variants give the same result.
    for (const Case& c : cases) {
        ProbedOrientation o;
        o.SetPosition(2, 3, 4);
        (o.*c.rotate)(90);
        EXPECT_TRUE(Vec3Near(o.GetDirection(), c.direction, kTol)) << c.name;
        EXPECT_TRUE(Vec3Near(o.GetUp(), c.up, kTol)) << c.name;
        EXPECT_TRUE(Consistent(o, true)) << c.name;
    }
}

TEST(Orientation, TurningAboutTheWorldUpOfTheMaze)
{
    // The maze's z is up: facing +x with up +z, a quarter turn faces +y.
    ProbedOrientation o;
    o.LookAt(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 0, 1));
    // RotateZ moves the direction from +x to +y and keeps up at +z, so here it turns about the
    // world z-axis, not about the view direction.
    o.RotateZ(90);
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 1, 0), kTol));
    EXPECT_TRUE(Vec3Near(o.GetUp(), vector3(0, 0, 1), kTol));

    // RotateAxis uses its axis as given; a unit axis along -y turns +z toward -x.
    ProbedOrientation p;
    p.RotateAxis(vector3(0, -1, 0), 90);
    EXPECT_TRUE(Vec3Near(p.GetDirection(), vector3(-1, 0, 0), kTol));
    // Eight turns of 45 degrees come back.
    for (int i = 0; i < 8; ++i)
        p.RotateWorldY(45);
    // 8 * 45 = 360 degrees. The looser 1e-5 tolerance allows for rounding that builds up over
    // eight turns.
    EXPECT_TRUE(Vec3Near(p.GetDirection(), vector3(-1, 0, 0), 1e-5f));
}

TEST(Orientation, ResetKeepsTheDirection)
{
    ProbedOrientation o;
    o.SetPosition(5, 5, 5);
    o.SetScale(2, 2, 2);
    o.RotateWorldY(90);
    // Reset restores the position, target, up, scale and matrix, but the direction stays at (1, 0,
    // 0) from the turn. The target (0, 0, 1) then no longer lies along the direction, which is why
    // Consistent is not called.
    o.Reset();
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(1, 0, 0), kTol));
    EXPECT_TRUE(Vec3Near(o.GetTarget(), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(o.GetPosition(), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(o.GetUp(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(o.Scale(), vector3(1, 1, 1), 0));
    EXPECT_TRUE(IsIdentity(o.Matrix(), 0));
}

TEST(Orientation, WorldMatrixPlacesTheModel)
{
    ProbedOrientation o;
    o.SetPosition(1, 2, 3);
    o.SetDirection(vector3(1, 0, 0));
    o.SetScale(2, 3, 4);
    // The rows are the side axis (-z) scaled by 2, the up axis scaled by 3, the direction (+x)
    // scaled by 4, and then the position.
    EXPECT_TRUE(MatrixNear(o.GetWorldMatrix(), {0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1}, kTol));

    // Model axes: forward +z goes along the direction, right +x to the right (-z here).
    vector3 p(0, 0, 1);
    // TransformToWorld works in place: (0, 0, 1) becomes 4 * (1, 0, 0) + (1, 2, 3) = (5, 2, 3).
    // The point (1, 0, 0) becomes 2 * (0, 0, -1) + (1, 2, 3) = (1, 2, 1).
    o.TransformToWorld(p);
    EXPECT_TRUE(Vec3Near(p, vector3(5, 2, 3), 1e-5f));
    p.Set(1, 0, 0);
    o.TransformToWorld(p);
    EXPECT_TRUE(Vec3Near(p, vector3(1, 2, 1), 1e-5f));

    // The world matrix undoes the view: a point placed by it is seen at its model position.
    o.SetScale(1, 1, 1);
    // With unit scale, the world matrix acts as the inverse of the cached view, so applying the
    // view after it gives the model point back.
    vector3 model(0.5f, -1, 2), world;
    o.GetWorldMatrix().TransformPoint(model, world);
    vector3 seen;
    o.Matrix().TransformPoint(world, seen);
    EXPECT_TRUE(Vec3Near(seen, model, 1e-5f));
}

TEST(Orientation, ZeroDirectionLogsAndKeepsTheSingularMatrix)
{
    LogViewer viewer;
    ProbedOrientation o;
    // The position equals the target, so the direction is zero and the look-at matrix is singular.
    // GetWorldMatrix's inversion then fails and logs, and the expected result is the zero-axis
    // matrix with only element 15 set.
    o.LookAt(vector3(1, 2, 3), vector3(1, 2, 3), vector3(0, 1, 0));
    EXPECT_TRUE(Vec3Near(o.GetDirection(), vector3(0, 0, 0), 0));
    const matrix4 world = o.GetWorldMatrix();
    EXPECT_TRUE(MatrixNear(world, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0));
    EXPECT_EQ(viewer.Last(), "matrix4::getInverse failed");
}

TEST(Orientation, TransformAndViewMatricesCarryTheScale)
{
    ProbedOrientation o;
    o.SetPosition(1, 2, 3);
    o.SetTarget(vector3(4, 2, 3));
    o.SetScale(1, 1, 3);
    // The view sends a point two units ahead to (0, 0, 2); the transform then scales z.
    vector3 out;
    // (3, 2, 3) lies two units ahead along +x, so the view sends it to (0, 0, 2), and a z scale of
    // 3 makes that (0, 0, 6).
    o.GetTransform().TransformPoint(vector3(3, 2, 3), out);
    EXPECT_TRUE(Vec3Near(out, vector3(0, 0, 6), 1e-6f));

    // The right-handed view, in its column form, sends the point ahead onto -z; scaled by the
    // row-vector product it holds the scale in column 2.
    const matrix4 view = o.GetViewMatrix();
    matrix4 rh;
    rh.LookAtRH(o.GetPosition(), o.GetTarget(), o.GetUp());
    // Columns 0 and 3 must match the plain right-handed look-at, while column 2 is three times
    // larger. Column 1 is not checked, since the y scale is 1.
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(view.Get(r, 0), rh.Get(r, 0), kTol);
        EXPECT_NEAR(view.Get(r, 2), 3 * rh.Get(r, 2), kTol);
        EXPECT_NEAR(view.Get(r, 3), rh.Get(r, 3), kTol);
    }
    EXPECT_NEAR(view.Get(2, 3), 1.0f, kTol) << "-(z axis . eye) with z = -x and eye x = 1";
}

TEST(Orientation, WorldMatrix2UsesTheRightHandedLookAt)
{
    ProbedOrientation o;
    // The half turn negates x, and the x scale of 2 multiplies row 0, so element 0 is -2.
    o.SetScale(2, 1, 1);
    // From the default placement the right-handed look-at is a half turn about y; its inverse
    // is the same half turn.
    EXPECT_TRUE(MatrixNear(o.GetWorldMatrix2(), {-2, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, kTol));
}

TEST(Orientation, AnglesFromTheMatrix)
{
    struct Case {
        vector3 position, target, up;
        float a, b, c;
    };
    // The expected angles are in degrees. Facing +x gives b = -90 and facing -x gives +90, while
    // an up vector tilted 30 degrees toward -x gives c = -30.
    const Case cases[] = {
        {vector3(0, 0, 0), vector3(0, 0, 1), vector3(0, 1, 0), 0, 0, 0},
        {vector3(1, 2, 3), vector3(2, 2, 3), vector3(0, 1, 0), 0, -90, 0},
        {vector3(0, 0, 0), vector3(-1, 0, 0), vector3(0, 1, 0), 0, 90, 0},
        {vector3(0, 0, 0), vector3(0, 0, 1), vector3(-0.5f, 0.8660254f, 0), 0, 0, -30},
    };
    for (const Case& c : cases) {
        ProbedOrientation o;
        o.LookAt(c.position, c.target, c.up);
        // The 99 values show up as failures if GetAngles leaves any output unwritten.
        float a = 99, b = 99, cc = 99;
        o.GetAngles(a, b, cc);
        EXPECT_NEAR(a, c.a, 1e-3f);
        EXPECT_NEAR(b, c.b, 1e-3f);
        EXPECT_NEAR(cc, c.c, 1e-3f);
    }
}

TEST(Orientation, ToLocalAxes)
{
    KOrientation other;
    other.SetPosition(1, 2, 3);
    ProbedOrientation o;
    o.SetDirection(vector3(1, 0, 0));
    // d = (3, 2, 2) - (1, 2, 3) = (2, 0, -1); side is -z, up +y, direction +x.
    vector3 p(3, 2, 2);
    // ToLocalAxes subtracts other's position and projects the difference onto o's side, up and
    // direction axes. For (2, 0, -1) that gives 1 along side (-z), 0 along up, and 2 along the
    // direction (+x).
    o.ToLocalAxes(other, p);
    EXPECT_TRUE(Vec3Near(p, vector3(1, 0, 2), kTol));
}

TEST(Orientation, CopiesAreIndependent)
{
    ProbedOrientation a;
    a.SetPosition(1, 2, 3);
    // The copy must carry its own state: moving b leaves a's position alone, and each cached
    // matrix must still match its own fields.
    ProbedOrientation b = a;
    b.Move(1, 0, 0);
    EXPECT_TRUE(Vec3Near(a.GetPosition(), vector3(1, 2, 3), 0));
    EXPECT_TRUE(Vec3Near(b.GetPosition(), vector3(2, 2, 3), 0));
    EXPECT_TRUE(Consistent(a, true));
    EXPECT_TRUE(Consistent(b, true));
}
