// KOrientation: where an object stands in the 3D world and where it looks. Position, a target
// one unit ahead (or at a given distance after LookAt and MoveTargetTo), a unit up vector, the
// unit direction of view and a per-axis scale, with the look-at matrix cached after every
// change. Angles are in degrees; conventions are left-handed with row vectors.
#pragma once

#include "math/Matrix4.h"
#include "math/Vector3.h"

class KOrientation {
public:
    KOrientation();
    virtual ~KOrientation();

    // Scaling(scale) * inverse of LookAtLH(position, position + direction, up): the placement
    // of a model built with +z forward, +y up and +x right.
    virtual matrix4 GetWorldMatrix() const;
    // The same with the right-handed look-at.
    virtual matrix4 GetWorldMatrix2() const;
    // matrix * Scaling(scale)
    virtual matrix4 GetTransform() const;
    // LookAtRH(position, target, up) * Scaling(scale)
    virtual matrix4 GetViewMatrix() const;

    // Every operation that changes the object rebuilds the cached matrix and returns it.
    matrix4& UpdateMatrix();

    matrix4& SetPosition(const vector3& p);
    matrix4& SetPosition(float x, float y, float z);
    matrix4& SetPositionX(const float& x);
    matrix4& SetPositionY(const float& y);
    matrix4& SetPositionZ(const float& z);
    matrix4& Move(const vector3& offset);
    matrix4& Move(float x, float y, float z);
    matrix4& MoveForward(float distance);
    matrix4& MoveSide(float distance);  // positive to the right
    matrix4& MoveUp(float distance);

    // The target ends one unit from the position, toward the given point.
    matrix4& SetTarget(const vector3& p);
    matrix4& SetTarget(float x, float y, float z);
    matrix4& SetDirection(const vector3& d);
    matrix4& SetUp(const vector3& u);
    // Moves position and target together so that the target lands on p.
    matrix4& MoveTargetTo(const vector3& p);
    // Keeps the target at the distance given.
    matrix4& LookAt(const vector3& newPosition, const vector3& newTarget, const vector3& newUp);
    matrix4& SetScale(const vector3& s);
    matrix4& SetScale(float x, float y, float z);
    // Back to the defaults, except that the direction is kept as it was.
    matrix4& Reset();

    // Rotations about the world axes; positive angles turn +z toward +x about y, +x toward +y
    // about z and +y toward +z about x.
    matrix4& RotateWorldX(float degrees);
    matrix4& RotateWorldY(float degrees);
    matrix4& RotateWorldZ(float degrees);
    matrix4& RotateX(float degrees);
    matrix4& RotateY(float degrees);
    matrix4& RotateZ(float degrees);
    matrix4& Yaw(float degrees);
    matrix4& Roll(float degrees);
    // About the object's own left-pointing side axis.
    matrix4& Pitch(float degrees);
    // The axis is used as given, not normalised.
    matrix4& RotateAxis(const vector3& axis, float degrees);

    vector3 GetPosition() const { return position; }
    vector3 GetTarget() const { return target; }
    vector3 GetDirection() const { return direction; }
    vector3 GetUp() const { return up; }
    float GetPositionX() const { return position.x; }
    float GetPositionY() const { return position.y; }
    float GetPositionZ() const { return position.z; }

    vector3 GetForwardVector(float length) const;
    vector3 GetSideVector(float length) const;
    vector3 GetUpVector(float length) const;

    // Three angles in degrees read from the cached matrix.
    void GetAngles(float& a, float& b, float& c) const;
    // p becomes GetWorldMatrix() applied to p.
    void TransformToWorld(vector3& p) const;
    // p becomes d = p - other.position + position expressed on this object's side, up and
    // direction axes.
    void ToLocalAxes(const KOrientation& other, vector3& p) const;

protected:
    vector3 position;
    vector3 target;
    vector3 up;
    vector3 direction;
    vector3 scale;
    matrix4 matrix;

private:
    matrix4& Reaim();
    void NormalizeDirectionAndUp();
    matrix4& ApplyRotation(const vector3& axis, float degrees);
};
