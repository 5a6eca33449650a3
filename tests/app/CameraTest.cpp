// KCamera: the new camera's values, placing and moving, rotations, projections, smoothing,
// and points projected through its matrices against an independent calculation.
#include "app/Camera.h"

#include "math/MathExpect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

namespace {

// Reads the fields the camera keeps to itself.
class ProbedCamera : public KCamera {
public:
    // ProbedCamera adds no state of its own, so a default-constructed one starts exactly as a
    // plain KCamera would; the defaults test relies on that.
    float OrthoWidth() const { return m_fOrthoWidth; }
    float OrthoHeight() const { return m_fOrthoHeight; }
    float FieldOfView() const { return m_fFieldOfView; }
    float Near() const { return m_fNear; }
    float Far() const { return m_fFar; }
    float Smoothing() const { return m_fSmoothing; }
    float FollowDistance() const { return m_fFollowDistance; }
    bool Follow() const { return m_bFollow; }
    bool FixedHeight() const { return m_bFixedHeight; }
};

// Element by element; +0 and -0 count as equal (the scale product turns one into the other).
bool SameMatrix(const matrix4& a, const matrix4& b)
{
    // Uses float != so any difference fails, including a NaN in either matrix, since NaN never
    // compares equal.
    for (int i = 0; i < 16; ++i) {
        if (a.m[i] != b.m[i])
            return false;
    }
    return true;
}

// Rebuilds the expected view from the camera's own getters; a test that compares against this
// requires the camera's view matrix to be exactly LookAtLH of position, look-at and up, with no
// scale applied.
matrix4 LookAtOf(const KCamera& camera)
{
    matrix4 m;
    return m.LookAtLH(camera.GetPosition(), camera.GetLookAt(), camera.GetLookUp());
}

// Screen position (pixels) and depth of a world point for a left-handed camera, worked out
// in doubles from the camera basis and the field of view, without matrices.
struct ScreenPoint {
    // depth is the normalised depth: 0 on the near plane and 1 on the far plane, e.g. vz = zFar
    // gives (zFar/(zFar-zNear))*(zFar-zNear)/zFar = 1.
    double x, y, depth;
};
ScreenPoint Project(const vector3& point, const vector3& eye, const vector3& target, const vector3& up,
                    double fovDegrees, double width, double height, double zNear, double zFar)
{
    // Each component is widened to double before subtracting, so the reference result does not
    // carry float rounding from the subtraction.
    auto sub = [](const vector3& a, const vector3& b) {
        return std::array<double, 3>{double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
    };
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    auto unit = [&](const std::array<double, 3>& a) {
        double l = std::sqrt(dot(a, a));
        return std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l};
    };
    // Builds a left-handed basis: right = up x forward and upward = forward x right. Upward needs
    // no normalising because forward and right are already unit and perpendicular.
    std::array<double, 3> forward = unit(sub(target, eye));
    std::array<double, 3> right = unit(cross({double(up.x), double(up.y), double(up.z)}, forward));
    std::array<double, 3> upward = cross(forward, right);
    std::array<double, 3> v = sub(point, eye);
    double vx = dot(v, right), vy = dot(v, upward), vz = dot(v, forward);
    // This is cot(fov/2) with the degrees turned into radians: 45 degrees gives cot(22.5 degrees)
    // = 2.4142136.
    double focal = 1.0 / std::tan(fovDegrees * M_PI / 360.0);
    // x is also scaled by height/width (480/640 = 0.75), the inverse of the aspect that
    // PerspectiveFovLH is given.
    double ndcX = focal * (height / width) * vx / vz;
    double ndcY = focal * vy / vz;
    double depth = (zFar / (zFar - zNear)) * (vz - zNear) / vz;
    // Maps NDC -1..1 onto 0..width; y is flipped because screen rows grow downwards, so ndcY = 1
    // lands on row 0.
    return {(ndcX + 1.0) / 2.0 * width, (1.0 - ndcY) / 2.0 * height, depth};
}

ScreenPoint ThroughMatrices(const vector3& point, const matrix4& view, const matrix4& projection)
{
    // The point is used as a row vector times the matrix, with the translation in m[12..14]; in
    // that convention view * projection applies the view first.
    matrix4 both = view * projection;
    const float* m = both.m;
    double x = point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12];
    double y = point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13];
    double z = point.x * m[2] + point.y * m[6] + point.z * m[10] + m[14];
    // For a perspective projection, w carries the view-space distance, so dividing by it gives the
    // perspective divide.
    double w = point.x * m[3] + point.y * m[7] + point.z * m[11] + m[15];
    // The fixed 640 x 480 is the default viewport size, so this helper only matches cameras that
    // keep that viewport.
    return {(x / w + 1.0) / 2.0 * 640.0, (1.0 - y / w) / 2.0 * 480.0, z / w};
}

// kHalf is 1/sqrt(2), each non-zero component of a 45-degree unit vector such as (0, -1,
// 1)/sqrt(2).
const float kTol = 1e-5f;
const float kHalf = 0.70710678f;

}  // namespace

TEST(Camera, ANewCameraHasTheDefaults)
{
    ProbedCamera camera;
    const tViewport* viewport = camera.GetViewport();
    EXPECT_EQ(viewport->X, 0u);
    EXPECT_EQ(viewport->Width, 640u);
    EXPECT_EQ(viewport->Height, 480u);
    EXPECT_EQ(viewport->MaxZ, 1.0f);
    EXPECT_TRUE(Vec3Near(camera.GetPosition(), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetLookUp(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetDirection(), vector3(0, 1, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(0, 0, 0), 0));
    EXPECT_EQ(camera.FieldOfView(), 45.0f);
    EXPECT_EQ(camera.Near(), 1.0f);
    EXPECT_EQ(camera.Far(), 100.0f);
    EXPECT_EQ(camera.Smoothing(), 0.3f);
    EXPECT_FALSE(camera.Follow());
    EXPECT_EQ(camera.FollowDistance(), 10.0f);
    EXPECT_FALSE(camera.FixedHeight());
    EXPECT_EQ(camera.OrthoWidth(), 0.0f);
    EXPECT_EQ(camera.OrthoHeight(), 0.0f);
    // Projection kind 0 is the left-handed perspective, as the ProjectionKinds test maps it.
    EXPECT_EQ(camera.GetProjection(), 0u);

    matrix4 projection;
    // The aspect is the default viewport's width over its height.
    projection.PerspectiveFovLH(45.0f, 640.0f / 480.0f, 1.0f, 100.0f);
    EXPECT_TRUE(SameMatrix(camera.GetProjectionMatrix(), projection));

    // Up and direction are parallel: the look-at matrix has zero side and up axes.
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));
    // Only m[6], the y of the forward axis in the third column, is set. The translation entries
    // are 0 because the eye is at the origin.
    EXPECT_TRUE(MatrixNear(camera.GetViewMatrix(), {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0));
}

TEST(Camera, LookAtNormalisesAndMovesKeepTheLookAtOneUnitAhead)
{
    KCamera camera;
    // Up (0,-1,1) normalises to (0,-kHalf,kHalf). The direction is (5,5,0)-(5,10,5) = (0,-5,-5),
    // which normalises to (0,-kHalf,-kHalf).
    camera.LookAt({5, 10, 5}, {5, 5, 0}, {0, -1, 1});
    EXPECT_TRUE(Vec3Near(camera.GetLookUp(), vector3(0, -kHalf, kHalf), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetDirection(), vector3(0, -kHalf, -kHalf), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(5, 5, 0), 0));  // the point given
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));

    // After a move the look-at is rebuilt as position + unit direction, so it becomes (25,
    // 10-0.707, 5-0.707) rather than keeping (5,5,0) or shifting to (25,5,0).
    camera.Move({20, 0, 0});
    EXPECT_TRUE(Vec3Near(camera.GetPosition(), vector3(25, 10, 5), 0));
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(25, 10 - kHalf, 5 - kHalf), kTol));
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));

    // From (0, 0, 0) looking along +x with z up; right is up x direction = (0, 1, 0).
    const struct {
        const char* what;
        std::function<void(KCamera&)> move;
        vector3 position;
    } moves[] = {
        {"MoveForward", [](KCamera& c) { c.MoveForward(3); }, {3, 0, 0}},
        {"Strafe", [](KCamera& c) { c.Strafe(2); }, {0, 2, 0}},
        {"MoveUp", [](KCamera& c) { c.MoveUp(-1); }, {0, 0, -1}},
        {"SetPosition", [](KCamera& c) { c.SetPosition(vector3(1, 2, 3)); }, {1, 2, 3}},
        {"SetPosition xyz", [](KCamera& c) { c.SetPosition(4, 5, 6); }, {4, 5, 6}},
        {"SetPositionX", [](KCamera& c) { c.SetPositionX(7); }, {7, 0, 0}},
        {"SetPositionY", [](KCamera& c) { c.SetPositionY(8); }, {0, 8, 0}},
        {"SetPositionZ", [](KCamera& c) { c.SetPositionZ(9); }, {0, 0, 9}},
    };
    for (const auto& m : moves) {
        KCamera c;
        // Each case starts from a fresh camera, so every expected position is measured from the
        // origin.
        c.LookAt({0, 0, 0}, {4, 0, 0}, {0, 0, 2});
        m.move(c);
        EXPECT_TRUE(Vec3Near(c.GetPosition(), m.position, kTol)) << m.what;
        // The look-at lands one unit ahead of the new position, not at the (4,0,0) that LookAt was
        // given.
        EXPECT_TRUE(Vec3Near(c.GetLookAt(), m.position + vector3(1, 0, 0), kTol)) << m.what;
        // Tolerance 0: none of the moves may alter the direction at all.
        EXPECT_TRUE(Vec3Near(c.GetDirection(), vector3(1, 0, 0), 0)) << m.what;
        EXPECT_TRUE(SameMatrix(c.GetViewMatrix(), LookAtOf(c))) << m.what;
    }
    KCamera c;
    c.LookAt({0, 0, 0}, {4, 0, 0}, {0, 0, 2});
    // The scaled getters return the unit axis times the factor, i.e. exactly what Strafe(2),
    // MoveForward(3) and MoveUp(-1) added above.
    EXPECT_TRUE(Vec3Near(c.GetRightScaled(2), vector3(0, 2, 0), kTol));
    EXPECT_TRUE(Vec3Near(c.GetDirectionScaled(3), vector3(3, 0, 0), kTol));
    EXPECT_TRUE(Vec3Near(c.GetLookUpScaled(-1), vector3(0, 0, -1), kTol));
}

TEST(Camera, DirectionAndLookAtSetters)
{
    KCamera camera;
    camera.LookAt({1, 1, 1}, {1, 1, 5}, {0, 1, 0});
    // (3,0,0) is normalised to (1,0,0), and the look-at becomes position + direction =
    // (1,1,1)+(1,0,0).
    camera.SetDirection({3, 0, 0});
    EXPECT_TRUE(Vec3Near(camera.GetDirection(), vector3(1, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(2, 1, 1), kTol));  // unit direction length 1

    // The point is kept as given, and the direction is derived from it: (1,1,-9)-(1,1,1) =
    // (0,0,-10), which normalises to (0,0,-1).
    camera.SetLookAt(1, 1, -9);
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(1, 1, -9), 0));
    EXPECT_TRUE(Vec3Near(camera.GetDirection(), vector3(0, 0, -1), 0));
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));

    // The look-at takes the given point, and the position steps one unit back along the normalised
    // direction: (10,0,0)-(0,-1,0) = (10,1,0).
    camera.SetLookAtFromDirection({10, 0, 0}, {0, -2, 0});
    EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(10, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetPosition(), vector3(10, 1, 0), kTol));

    camera.SetLookUp(0, 0, 4);
    EXPECT_TRUE(Vec3Near(camera.GetLookUp(), vector3(0, 0, 1), 0));
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));

    // A camera whose direction is zero keeps the look-at on the position.
    KCamera still;
    still.LookAt({2, 2, 2}, {2, 2, 2}, {0, 0, 1});
    // With eye equal to target, the direction comes out as the zero vector rather than NaN.
    EXPECT_TRUE(Vec3Near(still.GetDirection(), vector3(0, 0, 0), 0));
    still.SetDirection({1, 0, 0});
    EXPECT_TRUE(Vec3Near(still.GetLookAt(), vector3(2, 2, 2), 0));
}

TEST(Camera, RotationsTurnDirectionAndUp)
{
    // Looking along +x with z up.
    const struct {
        const char* what;
        std::function<void(KCamera&)> turn;
        vector3 direction, up;
    } cases[] = {
        {"Yaw 90", [](KCamera& c) { c.Yaw(90); }, {0, 1, 0}, {0, 0, 1}},
        {"Pitch 90", [](KCamera& c) { c.Pitch(90); }, {0, 0, -1}, {1, 0, 0}},
        {"Roll 90", [](KCamera& c) { c.Roll(90); }, {1, 0, 0}, {0, -1, 0}},
        {"RotateAxis y 180",
         [](KCamera& c) {
             // Half a turn about the world y axis negates x and z: direction (1,0,0) becomes
             // (-1,0,0) and up (0,0,1) becomes (0,0,-1).
             c.RotateAxis({0, 1, 0}, 180);
         },
         {-1, 0, 0},
         {0, 0, -1}},
        {"Yaw 0", [](KCamera& c) { c.Yaw(0); }, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        KCamera camera;
        // Eye (1,2,3) to target (9,2,3) gives direction (1,0,0). Every turn must leave the
        // position unchanged and put the look-at one unit along the new direction.
        camera.LookAt({1, 2, 3}, {9, 2, 3}, {0, 0, 1});
        c.turn(camera);
        EXPECT_TRUE(Vec3Near(camera.GetDirection(), c.direction, 1e-5f)) << c.what;
        EXPECT_TRUE(Vec3Near(camera.GetLookUp(), c.up, 1e-5f)) << c.what;
        EXPECT_TRUE(Vec3Near(camera.GetPosition(), vector3(1, 2, 3), 0)) << c.what;
        EXPECT_TRUE(Vec3Near(camera.GetLookAt(), vector3(1, 2, 3) + c.direction, 1e-5f)) << c.what;
        EXPECT_NEAR(camera.GetDirection().Length(), 1.0f, 1e-6f) << c.what;
    }
}

TEST(Camera, ProjectionKinds)
{
    KCamera camera;
    const float aspect = 640.0f / 480.0f;
    matrix4 expected[4];
    // expected is indexed by kind: 0 and 2 are the left- and right-handed perspectives, 1 and 3
    // the orthographics. The ortho sizes are the default 0.
    expected[0].PerspectiveFovLH(45.0f, aspect, 1.0f, 100.0f);
    expected[1].OrthoLH(0.0f, 0.0f, 1.0f, 100.0f);
    expected[2].PerspectiveFovRH(45.0f, aspect, 1.0f, 100.0f);  // the same value taken as radians
    expected[3].OrthoRH(0.0f, 0.0f, 1.0f, 100.0f);
    // The kinds are visited out of order so that each matrix must come from the current kind, not
    // from the one set before it.
    for (unsigned kind : {2u, 1u, 3u, 0u}) {
        camera.SetProjection(kind);
        EXPECT_EQ(camera.GetProjection(), kind);
        EXPECT_TRUE(SameMatrix(camera.GetProjectionMatrix(), expected[kind])) << kind;
    }
    camera.SetProjection(2);
    // An unknown kind is stored as given, but the projection matrix stays the one built for the
    // last known kind, 2.
    camera.SetProjection(7);
    EXPECT_EQ(camera.GetProjection(), 7u);
    EXPECT_TRUE(SameMatrix(camera.GetProjectionMatrix(), expected[2]));
}

TEST(Camera, PointsProjectWhereAnIndependentCalculationPutsThem)
{
    // The play view: behind and above the player, looking down at it.
    const vector3 eye(5, 13, 7), target(5, 10, 0), up(0, -7, 3);
    KCamera camera;
    camera.LookAt(eye, target, up);
    // The first point is the target itself, which must land in the centre of the screen.
    const vector3 points[] = {{5, 10, 0}, {6, 10, 0}, {5, 11, 0.5f}, {3, 8, -1}, {7.5f, 12, 1}};
    for (const vector3& p : points) {
        ScreenPoint expected = Project(p, eye, target, up, 45.0, 640.0, 480.0, 1.0, 100.0);
        ScreenPoint actual = ThroughMatrices(p, camera.GetViewMatrix(), camera.GetProjectionMatrix());
        // Pixel coordinates get 1e-3; depth, which runs 0..1, gets the tighter 1e-5.
        EXPECT_NEAR(actual.x, expected.x, 1e-3) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(actual.y, expected.y, 1e-3) << p.x << "," << p.y << "," << p.z;
        EXPECT_NEAR(actual.depth, expected.depth, 1e-5) << p.x << "," << p.y << "," << p.z;
    }

    // Worked by hand: 10 in front of the camera, 1 right and 2 up. cot(22.5) = 2.4142136,
    // x = 2.4142136 * 0.75 / 10, y = 2.4142136 * 2 / 10, depth = (100/99) * 9 / 10.
    camera.LookAt({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    ScreenPoint p = ThroughMatrices({1, 2, 0}, camera.GetViewMatrix(), camera.GetProjectionMatrix());
    // The pixel is 320 + 320 * ndcX, where ndcX = 2.4142136 * 0.75 / 10 = 0.18106602.
    EXPECT_NEAR(p.x, 320.0 + 320.0 * 0.18106602, 1e-3);
    EXPECT_NEAR(p.y, 240.0 - 240.0 * 0.48284271, 1e-3);
    EXPECT_NEAR(p.depth, 0.90909091, 1e-6);
    // The look-at point is the centre of the screen, on the near plane at depth 0.
    p = ThroughMatrices({0, 0, -9}, camera.GetViewMatrix(), camera.GetProjectionMatrix());
    EXPECT_NEAR(p.x, 320.0, 1e-3);
    EXPECT_NEAR(p.y, 240.0, 1e-3);
    EXPECT_NEAR(p.depth, 0.0, 1e-6);
}

TEST(Camera, ScaleIsAppliedBeforeTheView)
{
    KCamera camera;
    camera.LookAt({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    camera.SetScale(2);
    vector3 in(1, 2, 3), out;
    camera.GetViewMatrix().TransformPoint(in, out);
    EXPECT_TRUE(Vec3Near(out, vector3(2, 4, 16), kTol));  // (2, 4, 6) seen from z = -10
    camera.SetScaleY(1);
    // With scale (2,1,0) the point becomes (2,2,0), and the view from z = -10 adds 10 to its z.
    camera.SetScaleZ(0);
    camera.GetViewMatrix().TransformPoint(in, out);
    EXPECT_TRUE(Vec3Near(out, vector3(2, 2, 10), kTol));
    camera.SetScale(1, 1, 1);
    // A scale of 1 on every axis must give exactly the plain look-at matrix, with no rounding left
    // over.
    EXPECT_TRUE(SameMatrix(camera.GetViewMatrix(), LookAtOf(camera)));
}

TEST(Camera, SmoothingMovesTowardTheCurrentView)
{
    KCamera camera;
    camera.LookAt({10, 0, 0}, {10, 5, 0}, {0, 0, 1});
    // The smoothed vectors start at zero, and t = 0 leaves them there.
    camera.GetSmoothViewMatrix(0);  // t = 0: nothing moves
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothLookUp(), vector3(0, 0, 0), 0));

    // With the default smoothing of 0.3, one step covers 1 - 0.3 of the gap: the position goes
    // from 0 to 0.7 * 10 = 7.
    matrix4 view = camera.GetSmoothViewMatrix(1);  // 70 % of the way
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(7, 0, 0), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothDirection(), vector3(0, 0.7f, 0), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothLookUp(), vector3(0, 0, 0.7f), kTol));
    matrix4 expected;
    // The smoothed view looks from the smoothed position at the camera's real look-at (10,5,0),
    // using the smoothed up; it does not look along the smoothed direction.
    expected.LookAtLH(vector3(7, 0, 0), vector3(10, 5, 0), vector3(0, 0, 0.7f));
    EXPECT_TRUE(MatrixNear(view,
                           {expected.m[0], expected.m[1], expected.m[2], expected.m[3], expected.m[4], expected.m[5],
                            expected.m[6], expected.m[7], expected.m[8], expected.m[9], expected.m[10], expected.m[11],
                            expected.m[12], expected.m[13], expected.m[14], expected.m[15]},
                           kTol));
    // The second step covers 70% of the remaining 3: 7 + 2.1 = 9.1.
    camera.GetSmoothViewMatrix(1);
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(9.1f, 0, 0), kTol));  // 91 % after two

    // Following: the smoothed position stands the follow distance behind the look-at point.
    camera.SetFollow(true, 4);
    camera.GetSmoothViewMatrix(0);
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(10, 1, 0), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothDirection(), vector3(0, 1, 0), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothLookUp(), vector3(0, 0, 1), 0));
    // The fixed height replaces y with 5, which puts the position on the look-at point and makes
    // the smoothed direction zero.
    camera.SetFixedHeight(true, 5);
    camera.GetSmoothViewMatrix(0);
    EXPECT_TRUE(Vec3Near(camera.GetSmoothPosition(), vector3(10, 5, 0), kTol));
    EXPECT_TRUE(Vec3Near(camera.GetSmoothDirection(), vector3(0, 0, 0), 0));  // on the look-at point
}

TEST(Camera, WrapAngleBringsAnglesIntoRange)
{
    const struct {
        float in, out;
    } cases[] = {{180, -180}, {-540, -180},      {-180, -180}, {179.5f, 179.5f}, {0, 0},        {360, 0},
                 {540, -180}, {900.5f, -179.5f}, {-181, 179},  {720, 0},         {-0.0f, -0.0f}};
    for (const auto& c : cases) {
        float angle = c.in;
        KCamera::WrapAngle(angle);
        EXPECT_FLOAT_EQ(angle, c.out) << c.in;
    }
    // Huge angles take no time and land in range; infinite ones stay as they are.
    for (float huge : {1e30f, -3.4e38f, 16777217.0f * 360.0f}) {
        float angle = huge;
        KCamera::WrapAngle(angle);
        EXPECT_GE(angle, -180.0f) << huge;
        EXPECT_LT(angle, 180.0f) << huge;
    }
    float infinite = INFINITY;
    KCamera::WrapAngle(infinite);
    EXPECT_EQ(infinite, INFINITY);
}

TEST(Camera, DumpVectorsWritesTruncatedThousandths)
{
    KCamera camera;
    camera.LookAt({5, 10, 5}, {5, 5, 0}, {0, -1, 1});
    ::testing::internal::CaptureStderr();
    camera.DumpVectors();
    // Each component is written as its value times 1000, cut toward zero and joined with slashes;
    // the direction line comes first, then the look-up line.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "m_vectDirection 0/-707/-707\nm_vectLookUp 0/-707/707\n");
}
