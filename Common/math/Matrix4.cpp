// Matrix builders, product, point transform and cofactor inverse.
#include "math/Matrix4.h"

#include "core/Log.h"
#include "math/MathConstants.h"

#include <cmath>

matrix4& matrix4::Scaling(float sx, float sy, float sz)
{
    // Every off-diagonal entry is cleared, so the result has no rotation or translation.
    std::memset(m, 0, sizeof m);
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
    return *this;
}

matrix4& matrix4::RotationAxis(const vector3& axis, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    std::memset(m, 0, sizeof m);
    // Axis-angle rotation laid out for row vectors. Example: axis (0,1,0) at 90 degrees gives c =
    // 0 and s = 1, so At(2,0) = 1 and row 2 sends (0,0,1) to (1,0,0), turning +z toward +x. An
    // axis that is not unit length also scales the result.
    At(0, 0) = c + t * x * x;
    At(0, 1) = t * x * y + s * z;
    At(0, 2) = t * x * z - s * y;
    At(1, 0) = t * x * y - s * z;
    At(1, 1) = c + t * y * y;
    At(1, 2) = t * y * z + s * x;
    At(2, 0) = t * x * z + s * y;
    At(2, 1) = t * y * z - s * x;
    At(2, 2) = c + t * z * z;
    At(3, 3) = 1.0f;
    return *this;
}

matrix4& matrix4::LookAtLH(const vector3& eye, const vector3& target, const vector3& up)
{
    // The forward axis runs from eye to target. The side axis comes from up crossed with it, and
    // the up axis is rebuilt from both, so a tilted up argument still yields perpendicular axes.
    const vector3 zaxis = (target - eye).Normalized();
    const vector3 xaxis = up.Cross(zaxis).Normalized();
    const vector3 yaxis = zaxis.Cross(xaxis);
    // clang-format off
    At(0, 0) = xaxis.x; At(0, 1) = yaxis.x; At(0, 2) = zaxis.x; At(0, 3) = 0.0f;
    At(1, 0) = xaxis.y; At(1, 1) = yaxis.y; At(1, 2) = zaxis.y; At(1, 3) = 0.0f;
    At(2, 0) = xaxis.z; At(2, 1) = yaxis.z; At(2, 2) = zaxis.z; At(2, 3) = 0.0f;
    // clang-format on
    At(3, 0) = -xaxis.Dot(eye);
    At(3, 1) = -yaxis.Dot(eye);
    At(3, 2) = -zaxis.Dot(eye);
    At(3, 3) = 1.0f;
    return *this;
}

matrix4& matrix4::LookAtRH(const vector3& eye, const vector3& target, const vector3& up)
{
    // The z axis points from target back to eye. Axes go in rows and the eye offsets in column 3,
    // which is the transposed layout.
    const vector3 zaxis = (eye - target).Normalized();
    const vector3 xaxis = up.Cross(zaxis).Normalized();
    const vector3 yaxis = zaxis.Cross(xaxis);
    // clang-format off
    At(0, 0) = xaxis.x; At(0, 1) = xaxis.y; At(0, 2) = xaxis.z; At(0, 3) = -xaxis.Dot(eye);
    At(1, 0) = yaxis.x; At(1, 1) = yaxis.y; At(1, 2) = yaxis.z; At(1, 3) = -yaxis.Dot(eye);
    At(2, 0) = zaxis.x; At(2, 1) = zaxis.y; At(2, 2) = zaxis.z; At(2, 3) = -zaxis.Dot(eye);
    At(3, 0) = 0.0f;    At(3, 1) = 0.0f;    At(3, 2) = 0.0f;    At(3, 3) = 1.0f;
    // clang-format on
    return *this;
}

matrix4& matrix4::PerspectiveFovLH(float fovDegrees, float aspect, float zNear, float zFar)
{
    // h is the cotangent of half the field of view. Example: fov 90 gives tan(45 degrees) = 1, so
    // h = 1 and At(0,0) = 1 / aspect.
    const float h = 1.0f / std::tan(fovDegrees * MATH_PI * 0.5f / 180.0f);
    std::memset(m, 0, sizeof m);
    At(0, 0) = h / aspect;
    At(1, 1) = h;
    // At(2,3) = 1 copies view z into w. After the divide, z = zNear maps to 0 and z = zFar maps to
    // 1.
    At(2, 2) = zFar / (zFar - zNear);
    At(2, 3) = 1.0f;
    At(3, 2) = zNear * zFar / (zNear - zFar);
    return *this;
}

matrix4& matrix4::OrthoLH(float width, float height, float zNear, float zFar)
{
    std::memset(m, 0, sizeof m);
    // Maps x in [-width/2, width/2] to [-1, 1]. Depth becomes (z - zNear) / (zFar - zNear), which
    // is 0 at near and 1 at far.
    At(0, 0) = 2.0f / width;
    At(1, 1) = 2.0f / height;
    At(2, 2) = 1.0f / (zFar - zNear);
    At(3, 2) = zNear / (zNear - zFar);
    At(3, 3) = 1.0f;
    return *this;
}

// Kept exactly as the camera's kind 2 has always produced it; it is not the textbook
// right-handed projection.
matrix4& matrix4::PerspectiveFovRH(float fovRadians, float aspect, float zNear, float zFar)
{
    // The cotangent is taken as cos/sin. The depth terms lie in the transposed places (2,3) and
    // (3,2), and (3,3) stays 0 from the memset.
    const float k = std::cos(fovRadians / 2.0f) / std::sin(fovRadians / 2.0f);
    std::memset(m, 0, sizeof m);
    At(0, 0) = 2.0f * zNear / (k / aspect);
    At(1, 1) = 2.0f * zNear / k;
    At(2, 2) = zFar / (zFar - zNear);
    At(2, 3) = zNear * zFar / (zNear - zFar);
    At(3, 2) = -1.0f;
    return *this;
}

matrix4& matrix4::OrthoRH(float width, float height, float zNear, float zFar)
{
    std::memset(m, 0, sizeof m);
    At(0, 0) = 2.0f / width;
    At(1, 1) = 2.0f / height;
    At(2, 2) = 1.0f / (zNear - zFar);
    At(2, 3) = zNear / (zNear - zFar);
    At(3, 2) = -1.0f;
    return *this;
}

matrix4 matrix4::operator*(const matrix4& other) const
{
    // The result is a separate object, so a * a reads unchanged inputs. All 16 entries are written
    // below.
    matrix4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += Get(r, k) * other.Get(k, c);
            result.At(r, c) = sum;
        }
    }
    return result;
}

vector3& matrix4::TransformPoint(const vector3& in, vector3& out) const
{
    // The inputs are copied to locals before out is written, so in and out may be the same vector.
    const float x = in.x, y = in.y, z = in.z;
    // w comes from column 3. For affine matrices it is 1, and the divide then changes nothing.
    const float w = x * Get(0, 3) + y * Get(1, 3) + z * Get(2, 3) + Get(3, 3);
    const float r = 1.0f / w;
    out.x = (x * Get(0, 0) + y * Get(1, 0) + z * Get(2, 0) + Get(3, 0)) * r;
    out.y = (x * Get(0, 1) + y * Get(1, 1) + z * Get(2, 1) + Get(3, 1)) * r;
    out.z = (x * Get(0, 2) + y * Get(1, 2) + z * Get(2, 2) + Get(3, 2)) * r;
    return out;
}

vector3& matrix4::TransformCoord(vector3& out, vector3& in) const
{
    TransformPoint(in, out);
    in = out;
    return out;
}

bool matrix4::getInverse(matrix4& out) const
{
    // The determinant and cofactors are built from 2x2 minors of the top two rows paired with
    // complementary minors of the bottom two. The adjugate divided by the determinant then gives
    // the inverse.
    const float* a = m;
    // 2x2 minors of rows 0-1 (s) and rows 2-3 (c), named by their two columns.
    const float s01 = a[0] * a[5] - a[1] * a[4];
    const float s02 = a[0] * a[6] - a[2] * a[4];
    const float s03 = a[0] * a[7] - a[3] * a[4];
    const float s12 = a[1] * a[6] - a[2] * a[5];
    const float s13 = a[1] * a[7] - a[3] * a[5];
    const float s23 = a[2] * a[7] - a[3] * a[6];
    const float c01 = a[8] * a[13] - a[9] * a[12];
    const float c02 = a[8] * a[14] - a[10] * a[12];
    const float c03 = a[8] * a[15] - a[11] * a[12];
    const float c12 = a[9] * a[14] - a[10] * a[13];
    const float c13 = a[9] * a[15] - a[11] * a[13];
    const float c23 = a[10] * a[15] - a[11] * a[14];

    const float det = s01 * c23 - s02 * c13 + s03 * c12 + s12 * c03 - s13 * c02 + s23 * c01;
    // Only an exact zero is rejected. A tiny nonzero determinant still proceeds.
    if (det == 0.0f) {
        Log("matrix4::getInverse failed");
        return false;
    }
    const float inv = 1.0f / det;

    // The result is built in a local array and copied at the end, so out is written only on
    // success.
    float r[16];
    r[0] = (a[5] * c23 - a[6] * c13 + a[7] * c12) * inv;
    r[1] = (-a[1] * c23 + a[2] * c13 - a[3] * c12) * inv;
    r[2] = (a[13] * s23 - a[14] * s13 + a[15] * s12) * inv;
    r[3] = (-a[9] * s23 + a[10] * s13 - a[11] * s12) * inv;
    r[4] = (-a[4] * c23 + a[6] * c03 - a[7] * c02) * inv;
    r[5] = (a[0] * c23 - a[2] * c03 + a[3] * c02) * inv;
    r[6] = (-a[12] * s23 + a[14] * s03 - a[15] * s02) * inv;
    r[7] = (a[8] * s23 - a[10] * s03 + a[11] * s02) * inv;
    r[8] = (a[4] * c13 - a[5] * c03 + a[7] * c01) * inv;
    r[9] = (-a[0] * c13 + a[1] * c03 - a[3] * c01) * inv;
    r[10] = (a[12] * s13 - a[13] * s03 + a[15] * s01) * inv;
    r[11] = (-a[8] * s13 + a[9] * s03 - a[11] * s01) * inv;
    r[12] = (-a[4] * c12 + a[5] * c02 - a[6] * c01) * inv;
    r[13] = (a[0] * c12 - a[1] * c02 + a[2] * c01) * inv;
    r[14] = (-a[12] * s12 + a[13] * s02 - a[14] * s01) * inv;
    r[15] = (a[8] * s12 - a[9] * s02 + a[10] * s01) * inv;
    std::memcpy(out.m, r, sizeof r);
    return true;
}

matrix4& matrix4::Invert()
{
    // The temporary keeps *this unchanged when getInverse fails and logs.
    matrix4 inverse;
    if (getInverse(inverse))
        *this = inverse;
    return *this;
}
