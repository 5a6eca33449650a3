// KCamera: a viewer's position, look-at point and up vector, the view matrix the renderer
// takes, a projection of one of four kinds, moves and rotations, and a smoothed, optionally
// following view. Direction and up are kept unit vectors (a zero one stays zero); moves and
// turns keep the look-at point one unit ahead of the position.
#pragma once

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Viewport.h"

class KCamera {
public:
    // Projection kinds.
    enum { PERSPECTIVE_LH = 0, ORTHO_LH = 1, PERSPECTIVE_RH = 2, ORTHO_RH = 3 };

    KCamera();
    virtual ~KCamera() {}

    void LookAt(const vector3& eye, const vector3& target, const vector3& up);
    void Move(const vector3& offset);
    void SetPosition(const vector3& position);
    void SetPosition(float x, float y, float z);
    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    void MoveForward(float distance);
    void Strafe(float distance);
    void MoveUp(float distance);
    // Keeps the look-at distance.
    void SetDirection(const vector3& direction);
    void SetLookAt(const vector3& point);
    void SetLookAt(float x, float y, float z);
    // Looks at target along direction from the current look-at distance.
    void SetLookAtFromDirection(const vector3& target, const vector3& direction);
    void SetLookUp(const vector3& up);
    void SetLookUp(float x, float y, float z);
    // Rotations in degrees: about up x direction, up, direction, or the axis given.
    void Pitch(float degrees);
    void Yaw(float degrees);
    void Roll(float degrees);
    void RotateAxis(const vector3& axis, float degrees);
    void SetScale(float x, float y, float z);
    void SetScale(float s);
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScaleZ(float z);

    matrix4 GetViewMatrix() const { return m_matView; }
    matrix4 GetProjectionMatrix() const { return m_matProjection; }
    tViewport* GetViewport() { return &m_Viewport; }
    unsigned GetProjection() const { return m_iProjection; }
    vector3 GetPosition() const { return m_vectPosition; }
    vector3 GetDirection() const { return m_vectDirection; }
    vector3 GetLookUp() const { return m_vectLookUp; }
    vector3 GetLookAt() const { return m_vectLookAt; }
    vector3 GetSmoothPosition() const { return m_vectSmoothPosition; }
    vector3 GetSmoothDirection() const { return m_vectSmoothDirection; }
    vector3 GetSmoothLookUp() const { return m_vectSmoothLookUp; }
    vector3 GetDirectionScaled(float s) const { return m_vectDirection * s; }
    vector3 GetRightScaled(float s) const { return m_vectLookUp.Cross(m_vectDirection).Normalized() * s; }
    vector3 GetLookUpScaled(float s) const { return m_vectLookUp * s; }

    // An unknown kind is stored and leaves the matrix as it is.
    void SetProjection(unsigned kind);
    void SetFollow(bool on, float distance);
    void SetFixedHeight(bool on, float height);
    // Moves the smoothed vectors toward the current ones (70 % in the first second with the
    // default smoothing) and returns their view; the scale is not applied.
    matrix4 GetSmoothViewMatrix(float seconds);

    // Into [-180, 180).
    static void WrapAngle(float& degrees);
    // Direction and up, times 1000, to the debugger output.
    void DumpVectors() const;

protected:
    void UpdateView();
    // After a change of position: unit direction and up, look-at one unit ahead, new view.
    void PositionChanged();
    void Rotate(const vector3& axis, float degrees);
    void RebuildScale();

    tViewport m_Viewport;
    vector3 m_vectPosition;
    vector3 m_vectLookAt;
    vector3 m_vectLookUp;
    vector3 m_vectDirection;
    vector3 m_vectSmoothPosition;
    vector3 m_vectSmoothDirection;
    vector3 m_vectSmoothLookUp;
    matrix4 m_matLookAt;
    matrix4 m_matView;
    matrix4 m_matProjection;
    matrix4 m_matScale;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fScaleZ = 1.0f;
    float m_fFieldOfView = 45.0f;
    // Nothing sets the ortho sizes; they start at 0 rather than undefined.
    float m_fOrthoWidth = 0.0f;
    float m_fOrthoHeight = 0.0f;
    float m_fNear = 1.0f;
    float m_fFar = 100.0f;
    float m_fSmoothing = 0.3f;
    bool m_bFollow = false;
    float m_fFollowDistance = 10.0f;
    bool m_bFixedHeight = false;
    float m_fFixedHeight = 0.0f;
    unsigned m_iProjection = 0;
};
