// KOrientation: placement, movement and turning of objects in the world.
#include "math/Orientation.h"

#include "math/MathConstants.h"

#include <cmath>

KOrientation::KOrientation()
    : position(0.0f, 0.0f, 0.0f),
      target(0.0f, 0.0f, 1.0f),
      up(0.0f, 1.0f, 0.0f),
      direction(0.0f, 0.0f, 1.0f),
      scale(1.0f, 1.0f, 1.0f)
{
    // Direction is derived from the default target, and the matrix is built so the cached state is
    // valid from construction.
    direction = (target - position).Normalized();
    up.Normalize();
    UpdateMatrix();
}

KOrientation::~KOrientation() = default;

matrix4 KOrientation::GetWorldMatrix() const
{
    matrix4 lookAt;
    // Aims at position + direction rather than target, so the target's distance does not matter.
    // Inverting the look-at turns world-to-object into object-to-world. Scaling comes first in
    // row-vector order.
    lookAt.LookAtLH(position, position + direction, up);
    lookAt.Invert();
    matrix4 scaling;
    scaling.Scaling(scale.x, scale.y, scale.z);
    return scaling * lookAt;
}

matrix4 KOrientation::GetWorldMatrix2() const
{
    matrix4 lookAt;
    lookAt.LookAtRH(position, position + direction, up);
    // If the look-at is singular, Invert leaves it as it is.
    lookAt.Invert();
    matrix4 scaling;
    scaling.Scaling(scale.x, scale.y, scale.z);
    return scaling * lookAt;
}

matrix4 KOrientation::GetTransform() const
{
    matrix4 scaling;
    scaling.Scaling(scale.x, scale.y, scale.z);
    // The cached matrix is the look-at itself, not its inverse, and the scaling is applied after
    // it.
    return matrix * scaling;
}

matrix4 KOrientation::GetViewMatrix() const
{
    matrix4 view;
    view.LookAtRH(position, target, up);
    matrix4 scaling;
    scaling.Scaling(scale.x, scale.y, scale.z);
    return view * scaling;
}

matrix4& KOrientation::UpdateMatrix()
{
    // Built from target, not direction, so every caller brings target in line before calling this.
    return matrix.LookAtLH(position, target, up);
}

void KOrientation::NormalizeDirectionAndUp()
{
    direction.Normalize();
    up.Normalize();
}

// After a position change: the target follows, one unit ahead.
matrix4& KOrientation::Reaim()
{
    // Setting target after normalising leaves it exactly one unit along the unit direction.
    target = position + direction;
    NormalizeDirectionAndUp();
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::SetPosition(const vector3& p)
{
    position = p;
    return Reaim();
}

matrix4& KOrientation::SetPosition(float x, float y, float z)
{
    return SetPosition(vector3(x, y, z));
}

matrix4& KOrientation::SetPositionX(const float& x)
{
    position.x = x;
    return Reaim();
}

matrix4& KOrientation::SetPositionY(const float& y)
{
    position.y = y;
    return Reaim();
}

matrix4& KOrientation::SetPositionZ(const float& z)
{
    position.z = z;
    return Reaim();
}

matrix4& KOrientation::Move(const vector3& offset)
{
    position += offset;
    return Reaim();
}

matrix4& KOrientation::Move(float x, float y, float z)
{
    return Move(vector3(x, y, z));
}

matrix4& KOrientation::MoveForward(float distance)
{
    // The step is measured in units of direction's length, which the other operations keep at 1.
    position += direction * distance;
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::MoveSide(float distance)
{
    NormalizeDirectionAndUp();
    // Example: up (0,1,0) crossed with direction (0,0,1) gives (1,0,0), so a positive distance
    // moves along +x.
    const vector3 side = up.Cross(direction).Normalized();
    position += side * distance;
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::MoveUp(float distance)
{
    up.Normalize();
    position += up * distance;
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::SetTarget(const vector3& p)
{
    target = p;
    // Example: position (0,0,0) and p = (0,0,5) give direction (0,0,1) and target (0,0,1).
    direction = target - position;
    NormalizeDirectionAndUp();
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::SetTarget(float x, float y, float z)
{
    return SetTarget(vector3(x, y, z));
}

matrix4& KOrientation::SetDirection(const vector3& d)
{
    // Up is not changed here. The look-at rebuilds perpendicular axes for the matrix only.
    direction = d.Normalized();
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::SetUp(const vector3& u)
{
    up = u.Normalized();
    return UpdateMatrix();
}

matrix4& KOrientation::MoveTargetTo(const vector3& p)
{
    // The offset is preserved, so direction and target distance stay as they were.
    const vector3 offset = target - position;
    target = p;
    position = p - offset;
    return UpdateMatrix();
}

matrix4& KOrientation::LookAt(const vector3& newPosition, const vector3& newTarget, const vector3& newUp)
{
    position = newPosition;
    target = newTarget;
    up = newUp;
    // Target keeps its given distance while direction is the unit version of the same offset.
    direction = (target - position).Normalized();
    up.Normalize();
    return UpdateMatrix();
}

matrix4& KOrientation::SetScale(const vector3& s)
{
    // Scale does not enter the cached matrix. It is applied only by GetWorldMatrix,
    // GetWorldMatrix2, GetTransform and GetViewMatrix.
    scale = s;
    return UpdateMatrix();
}

matrix4& KOrientation::SetScale(float x, float y, float z)
{
    return SetScale(vector3(x, y, z));
}

matrix4& KOrientation::Reset()
{
    // Direction is left alone, so the next operation that re-derives target from direction, such
    // as Move, puts target at position plus the old direction.
    scale.Set(1.0f, 1.0f, 1.0f);
    position.Set(0.0f, 0.0f, 0.0f);
    target.Set(0.0f, 0.0f, 1.0f);
    up.Set(0.0f, 1.0f, 0.0f);
    return UpdateMatrix();
}

// Turns up and direction about the axis; the caller has normalised them where it should.
matrix4& KOrientation::ApplyRotation(const vector3& axis, float degrees)
{
    // Example: 90 degrees gives about 1.5707962 radians.
    const float radians = degrees * MATH_PI / 180.0f;
    matrix4 rotation;
    rotation.RotationAxis(axis, radians);
    // In and out are the same vector, which TransformPoint allows. A rotation matrix gives w = 1.
    rotation.TransformCoord(up, up);
    rotation.TransformCoord(direction, direction);
    // Renormalising after each turn stops length drift building up over repeated float rotations.
    NormalizeDirectionAndUp();
    target = position + direction;
    return UpdateMatrix();
}

matrix4& KOrientation::RotateWorldX(float degrees)
{
    NormalizeDirectionAndUp();
    return ApplyRotation(vector3(1.0f, 0.0f, 0.0f), degrees);
}

matrix4& KOrientation::RotateWorldY(float degrees)
{
    NormalizeDirectionAndUp();
    return ApplyRotation(vector3(0.0f, 1.0f, 0.0f), degrees);
}

matrix4& KOrientation::RotateWorldZ(float degrees)
{
    NormalizeDirectionAndUp();
    return ApplyRotation(vector3(0.0f, 0.0f, 1.0f), degrees);
}

// These turn about world axes, not the object's own axes.
matrix4& KOrientation::RotateX(float degrees)
{
    return RotateWorldX(degrees);
}
matrix4& KOrientation::RotateY(float degrees)
{
    return RotateWorldY(degrees);
}
matrix4& KOrientation::RotateZ(float degrees)
{
    return RotateWorldZ(degrees);
}
matrix4& KOrientation::Yaw(float degrees)
{
    return RotateWorldY(degrees);
}

matrix4& KOrientation::Roll(float degrees)
{
    // Turns about the world z axis, not the current direction, and does not normalise first.
    return ApplyRotation(vector3(0.0f, 0.0f, 1.0f), degrees);
}

matrix4& KOrientation::Pitch(float degrees)
{
    NormalizeDirectionAndUp();
    // Example: direction (0,0,1) and up (0,1,0) give the axis (-1,0,0). Pitch(90) then sends
    // direction to (0,1,0) and up to (0,0,-1), raising the view.
    return ApplyRotation(direction.Cross(up).Normalized(), degrees);
}

matrix4& KOrientation::RotateAxis(const vector3& axis, float degrees)
{
    NormalizeDirectionAndUp();
    return ApplyRotation(axis, degrees);
}

vector3 KOrientation::GetForwardVector(float length) const
{
    return direction * length;
}

vector3 KOrientation::GetSideVector(float length) const
{
    // Normalised, so the length is exact even when up is not perpendicular to direction.
    return up.Cross(direction).Normalized() * length;
}

vector3 KOrientation::GetUpVector(float length) const
{
    return up * length;
}

void KOrientation::GetAngles(float& a, float& b, float& c) const
{
    const matrix4& m = matrix;
    // asin yields b within its range. At or past MATH_HALF_PI, the first and third angles cannot
    // be separated, so c is set to 0 and a carries the whole turn. The identity matrix gives all
    // three as 0.
    b = std::asin(m.Get(2, 0));
    if (b >= MATH_HALF_PI) {
        a = std::atan2(m.Get(0, 1), m.Get(1, 1));
        c = 0.0f;
    } else if (b > -MATH_HALF_PI) {
        a = std::atan2(-m.Get(2, 1), m.Get(2, 2));
        c = std::atan2(-m.Get(1, 0), m.Get(0, 0));
    } else {
        a = -std::atan2(m.Get(0, 1), m.Get(1, 1));
        c = 0.0f;
    }
    a *= MATH_DEGREES_PER_RADIAN;
    b *= MATH_DEGREES_PER_RADIAN;
    c *= MATH_DEGREES_PER_RADIAN;
}

void KOrientation::TransformToWorld(vector3& p) const
{
    GetWorldMatrix().TransformCoord(p, p);
}

void KOrientation::ToLocalAxes(const KOrientation& other, vector3& p) const
{
    const vector3 d = p - other.position + position;
    const vector3 side = up.Cross(direction).Normalized();
    // The dot products give coordinates on side, up and direction. Side is normalised here, while
    // up and direction rely on being unit already. Example: with both objects at default
    // placement, p = (2,3,4) stays (2,3,4).
    p.Set(d.Dot(side), d.Dot(up), d.Dot(direction));
}
