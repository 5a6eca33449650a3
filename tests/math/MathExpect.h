// Test helpers for the math tests: component-wise comparisons with a tolerance.
#pragma once

#include "math/Matrix4.h"
#include "math/Vector2.h"
#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <initializer_list>

// Checks x, y and z through operator[], each within tolerance, so a tolerance of 0 demands exact
// equality. The test is written as a negated "<=" so that a NaN component fails, because every
// comparison with NaN is false. The failure message prints both whole vectors, not just the first
// component that differs.
inline ::testing::AssertionResult Vec3Near(const vector3& actual, const vector3& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
                   << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Vec2Near(const vector2& actual, const vector2& expected, float tolerance)
{
    // Both components must be within tolerance; a NaN in either one makes the "<=" false, so the
    // result is a failure.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

// expected lists the sixteen elements row by row.
inline ::testing::AssertionResult MatrixNear(const matrix4& actual, std::initializer_list<float> expected,
                                             float tolerance)
{
    // i walks actual.m in step with the list, so expected must not have more than sixteen entries.
    // Elements past the end of a shorter list are not checked. The message turns the flat index
    // back into (row, column) with i / 4 and i % 4; index 13, for example, reports (3, 1).
    int i = 0;
    for (float e : expected) {
        if (!(std::fabs(actual.m[i] - e) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "element (" << i / 4 << ", " << i % 4 << ") is " << actual.m[i] << ", expected " << e;
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult IsIdentity(const matrix4& actual, float tolerance)
{
    return MatrixNear(actual, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, tolerance);
}

inline matrix4 MatrixFrom(std::initializer_list<float> elements)
{
    // Writes only as many elements as the list holds, in storage order; every caller here passes
    // all sixteen.
    matrix4 result;
    int i = 0;
    for (float e : elements)
        result.m[i++] = e;
    return result;
}
