// Angle constants of the 3D math. Pi is the float 3.1415925 (one step below the float nearest
// to pi) because every degree-taking caller converts with exactly this value.
#pragma once

constexpr float MATH_PI = 3.1415925f;
constexpr float MATH_HALF_PI = 1.5707963f;
constexpr float MATH_DEGREES_PER_RADIAN = 57.295784f;

// degrees * pi / 180, in float.
inline float DegreesToRadians(float degrees)
{
    return degrees * MATH_PI / 180.0f;
}
inline float RadiansToDegrees(float radians)
{
    return radians * MATH_DEGREES_PER_RADIAN;
}
