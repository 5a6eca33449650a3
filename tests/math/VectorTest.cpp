// Vector algebra on vector2 and vector3, and the angle constants.
#include "MathExpect.h"

#include "math/MathConstants.h"

#include <cstdint>
#include <cstring>

namespace {

// The float's bytes are copied into an integer with memcpy, so its exact bit pattern can be
// compared without a pointer cast.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TEST(MathConstants, PiIsTheFloatJustBelowTheNearestOne)
{
    EXPECT_EQ(Bits(MATH_PI), 0x40490FDAu);
    EXPECT_NE(MATH_PI, static_cast<float>(3.14159265358979323846));
    EXPECT_EQ(MATH_HALF_PI, 1.5707963f);
    EXPECT_EQ(MATH_DEGREES_PER_RADIAN, 57.295784f);
    EXPECT_NEAR(DegreesToRadians(180.0f), 3.1415925f, 1e-7f);
    EXPECT_NEAR(RadiansToDegrees(1.0f), 57.295784f, 1e-5f);
}

TEST(Vector3Algebra, SumsProductsAndNegation)
{
    const vector3 a(1, 2, 3), b(4, -5, 6);
    // A tolerance of 0 demands exact results; small integers and halves are exact in float, so
    // these sums leave no rounding room.
    EXPECT_TRUE(Vec3Near(a + b, vector3(5, -3, 9), 0));
    EXPECT_TRUE(Vec3Near(a - b, vector3(-3, 7, -3), 0));
    EXPECT_TRUE(Vec3Near(-a, vector3(-1, -2, -3), 0));
    EXPECT_TRUE(Vec3Near(a.Negated(), vector3(-1, -2, -3), 0));
    EXPECT_TRUE(Vec3Near(a * 2.0f, vector3(2, 4, 6), 0));
    EXPECT_TRUE(Vec3Near(2.0f * a, vector3(2, 4, 6), 0));
    EXPECT_TRUE(Vec3Near(b / 2.0f, vector3(2, -2.5f, 3), 0));

    vector3 c = a;
    c += b;
    EXPECT_TRUE(Vec3Near(c, vector3(5, -3, 9), 0));
    c -= a;
    EXPECT_TRUE(Vec3Near(c, b, 0));
    // After -= a, c equals b (4,-5,6); dividing by 4 gives (1, -1.25, 1.5).
    c /= 4.0f;
    EXPECT_TRUE(Vec3Near(c, vector3(1, -1.25f, 1.5f), 0));
}

TEST(Vector3Algebra, DotAndCross)
{
    // 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(vector3(1, 2, 3).Dot(vector3(4, 5, 6)), 32.0f);
    // Right-hand rule on the basis, and a general case worked out by hand.
    EXPECT_TRUE(Vec3Near(vector3(1, 0, 0).Cross(vector3(0, 1, 0)), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(vector3(0, 1, 0).Cross(vector3(1, 0, 0)), vector3(0, 0, -1), 0));
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
    EXPECT_TRUE(Vec3Near(vector3(1, 2, 3).Cross(vector3(4, 5, 6)), vector3(-3, 6, -3), 0));
    // The cross product is perpendicular to both factors.
    const vector3 u(2, -1, 5), v(-3, 4, 1);
    // w = (-21, -17, 5). Then w.u = -42 + 17 + 25 = 0 and w.v = 63 - 68 + 5 = 0, both exact in
    // float.
    const vector3 w = u.Cross(v);
    EXPECT_EQ(w.Dot(u), 0.0f);
    EXPECT_EQ(w.Dot(v), 0.0f);
}

TEST(Vector3Algebra, LengthAndNormalisation)
{
    vector3 v(3, 0, 4);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    // 3/5 = 0.6 and 4/5 = 0.8. Normalized and GetNormalized return new values, while Normalize at
    // 242 changes v itself.
    EXPECT_TRUE(Vec3Near(v.Normalized(), vector3(0.6f, 0, 0.8f), 1e-7f));
    EXPECT_TRUE(Vec3Near(v.GetNormalized(), vector3(0.6f, 0, 0.8f), 1e-7f));
    EXPECT_TRUE(Vec3Near(v, vector3(3, 0, 4), 0)) << "the copies leave the vector alone";
    v.Normalize();
    EXPECT_TRUE(Vec3Near(v, vector3(0.6f, 0, 0.8f), 1e-7f));

    // A zero vector must come back as zero from all three forms instead of the result of dividing
    // by a zero length.
    vector3 zero;
    zero.Normalize();
    EXPECT_TRUE(Vec3Near(zero, vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(zero.Normalized(), vector3(0, 0, 0), 0));
    EXPECT_TRUE(Vec3Near(zero.GetNormalized(), vector3(0, 0, 0), 0));
}

TEST(Vector3Algebra, LerpIsNotClamped)
{
    const vector3 a(0, 0, 0), b(2, 4, -2);
    vector3 v;
    // Results match a + (b - a) * t. At t = 1.5 this runs past b to (3, 6, -3), and at t = -1 back
    // to (-2, -4, 2).
    EXPECT_TRUE(Vec3Near(v.Lerp(a, b, 0.5f), vector3(1, 2, -1), 0));
    EXPECT_TRUE(Vec3Near(v.Lerp(a, b, 1.5f), vector3(3, 6, -3), 0));
    EXPECT_TRUE(Vec3Near(v.Lerp(a, b, -1.0f), vector3(-2, -4, 2), 0));
    // The target may be one of the two ends.
    vector3 self(10, 10, 10);
    // Here both self and the first end alias the target. 10 + (20-10)*0.25 = 12.5 and 10 +
    // (0-10)*0.25 = 7.5, which needs the ends read before they are overwritten.
    self.Lerp(self, vector3(20, 0, 10), 0.25f);
    EXPECT_TRUE(Vec3Near(self, vector3(12.5f, 7.5f, 10), 0));
}

TEST(Vector3Algebra, TriangleNormalFollowsTheWinding)
{
    // Points in counter-clockwise order seen from +z give +z; swapping the last two points flips
    // the normal to -z.
    EXPECT_TRUE(Vec3Near(TriangleNormal(vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0)), vector3(0, 0, 1), 0));
    EXPECT_TRUE(Vec3Near(TriangleNormal(vector3(0, 0, 0), vector3(0, 1, 0), vector3(1, 0, 0)), vector3(0, 0, -1), 0));
    // A slanted triangle: the plane x + y + z = 1.
    const float k = 1.0f / std::sqrt(3.0f);
    // Every point of the plane x + y + z = 1 shares the normal (1,1,1), whose unit form is
    // (1,1,1)/sqrt(3).
    EXPECT_TRUE(
        Vec3Near(TriangleNormal(vector3(1, 0, 0), vector3(0, 1, 0), vector3(0, 0, 1)), vector3(k, k, k), 1e-6f));
}

TEST(Vector2Algebra, Operations)
{
    const vector2 a(3, 4), b(1, -2);
    EXPECT_TRUE(Vec2Near(a - b, vector2(2, 6), 0));
    EXPECT_TRUE(Vec2Near(2.0f * b, vector2(2, -4), 0));
    EXPECT_EQ(a.Dot(b), -5.0f);
    // The 2D cross is the scalar x1*y2 - y1*x2, here 1*1 - 0*0 = 1.
    EXPECT_EQ(vector2(1, 0).Cross(vector2(0, 1)), 1.0f) << "counter-clockwise is positive";
    EXPECT_EQ(vector2(0, 1).Cross(vector2(1, 0)), -1.0f);
    EXPECT_EQ(a.LengthSquared(), 25.0f);
    EXPECT_EQ(a.Length(), 5.0f);
    // The difference is (3, 4), whose length is 5.
    EXPECT_EQ(vector2(1, 1).Distance(vector2(4, 5)), 5.0f);
    EXPECT_TRUE(a == vector2(3, 4));
    EXPECT_FALSE(a != vector2(3, 4));
    // Equality is exact, so a change of 0.0001 already makes the vectors unequal.
    EXPECT_TRUE(a != vector2(3, 4.0001f));
}
