// KCamera: placement, rotation, projection and smoothing.
#include "app/Camera.h"

#include "math/MathConstants.h"
#include "plat/debug.h"

#include <cmath>
#include <cstdio>

// The look-at point and the direction start equal, so the look-at is one unit ahead only while the
// position is at the origin.
KCamera::KCamera() : m_vectLookAt(0.0f, 1.0f, 0.0f), m_vectLookUp(0.0f, 1.0f, 0.0f), m_vectDirection(0.0f, 1.0f, 0.0f)
{
    // The viewport size is set first because SetProjection reads it for the aspect ratio: 640 /
    // 480 = 1.333.
    m_Viewport.Width = 640;
    m_Viewport.Height = 480;
    m_matProjection.Identity();
    // SetScale builds the scale matrix and with it the first view matrix.
    SetScale(1.0f);
    SetProjection(PERSPECTIVE_LH);
}

void KCamera::UpdateView()
{
    m_matLookAt.LookAtLH(m_vectPosition, m_vectLookAt, m_vectLookUp);
    // The scale matrix is multiplied with the look-at matrix, so every change of position,
    // direction or scale must end in UpdateView.
    m_matView = m_matScale * m_matLookAt;
}

void KCamera::PositionChanged()
{
    // Normalising here brings direction and up back to unit length after a rotation or an outside
    // change.
    m_vectDirection.Normalize();
    m_vectLookUp.Normalize();
    // Whatever distance the look-at had before is dropped; it is now one unit ahead.
    m_vectLookAt = m_vectPosition + m_vectDirection;
    UpdateView();
}

void KCamera::LookAt(const vector3& eye, const vector3& target, const vector3& up)
{
    m_vectPosition = eye;
    // The target is kept as given, so after LookAt the look-at point can be farther than one unit
    // from the position.
    m_vectLookAt = target;
    m_vectLookUp = up.Normalized();
    m_vectDirection = (target - eye).Normalized();
    UpdateView();
}

void KCamera::Move(const vector3& offset)
{
    m_vectPosition += offset;
    PositionChanged();
}

void KCamera::SetPosition(const vector3& position)
{
    m_vectPosition = position;
    PositionChanged();
}

void KCamera::SetPosition(float x, float y, float z)
{
    SetPosition(vector3(x, y, z));
}

void KCamera::SetPositionX(float x)
{
    m_vectPosition.x = x;
    PositionChanged();
}

void KCamera::SetPositionY(float y)
{
    m_vectPosition.y = y;
    PositionChanged();
}

void KCamera::SetPositionZ(float z)
{
    m_vectPosition.z = z;
    PositionChanged();
}

void KCamera::MoveForward(float distance)
{
    Move(m_vectDirection * distance);
}

void KCamera::Strafe(float distance)
{
    // Right is up × direction, normalised, so Strafe moves exactly the given distance even when up
    // is not at a right angle to the direction.
    Move(m_vectLookUp.Cross(m_vectDirection).Normalized() * distance);
}

void KCamera::MoveUp(float distance)
{
    Move(m_vectLookUp * distance);
}

void KCamera::SetDirection(const vector3& direction)
{
    // This is the length of the stored direction, which is 1 for a unit direction and 0 for a zero
    // one. The new look-at therefore lies one unit ahead, or on the position itself.
    float length = m_vectDirection.Length();
    m_vectDirection = direction.Normalized();
    m_vectLookAt = m_vectPosition + m_vectDirection * length;
    UpdateView();
}

void KCamera::SetLookAt(const vector3& point)
{
    m_vectLookAt = point;
    m_vectDirection = (point - m_vectPosition).Normalized();
    UpdateView();
}

void KCamera::SetLookAt(float x, float y, float z)
{
    SetLookAt(vector3(x, y, z));
}

void KCamera::SetLookAtFromDirection(const vector3& target, const vector3& direction)
{
    float length = m_vectDirection.Length();
    m_vectDirection = direction.Normalized();
    m_vectLookAt = target;
    // The camera moves back from the target along the new direction by that same length.
    m_vectPosition = target - m_vectDirection * length;
    UpdateView();
}

void KCamera::SetLookUp(const vector3& up)
{
    m_vectLookUp = up.Normalized();
    UpdateView();
}

void KCamera::SetLookUp(float x, float y, float z)
{
    SetLookUp(vector3(x, y, z));
}

void KCamera::Rotate(const vector3& axis, float degrees)
{
    matrix4 rotation;
    // Degrees are turned into radians here. Up and direction then turn together, so the angle
    // between them stays the same.
    rotation.RotationAxis(axis, DegreesToRadians(degrees));
    rotation.TransformCoord(m_vectLookUp, m_vectLookUp);
    rotation.TransformCoord(m_vectDirection, m_vectDirection);
    PositionChanged();
}

// The pitch axis is used as it comes, not normalised.
void KCamera::Pitch(float degrees)
{
    Rotate(m_vectLookUp.Cross(m_vectDirection), degrees);
}

void KCamera::Yaw(float degrees)
{
    Rotate(m_vectLookUp, degrees);
}

void KCamera::Roll(float degrees)
{
    Rotate(m_vectDirection, degrees);
}

void KCamera::RotateAxis(const vector3& axis, float degrees)
{
    Rotate(axis, degrees);
}

void KCamera::RebuildScale()
{
    m_matScale.Scaling(m_fScaleX, m_fScaleY, m_fScaleZ);
    UpdateView();
}

void KCamera::SetScale(float x, float y, float z)
{
    m_fScaleX = x;
    m_fScaleY = y;
    m_fScaleZ = z;
    RebuildScale();
}

void KCamera::SetScale(float s)
{
    SetScale(s, s, s);
}

void KCamera::SetScaleX(float x)
{
    m_fScaleX = x;
    RebuildScale();
}

void KCamera::SetScaleY(float y)
{
    m_fScaleY = y;
    RebuildScale();
}

void KCamera::SetScaleZ(float z)
{
    m_fScaleZ = z;
    RebuildScale();
}

void KCamera::SetProjection(unsigned kind)
{
    m_iProjection = kind;
    // With the default viewport this is 640 / 480 = 1.333. The orthographic kinds ignore it.
    float aspect = static_cast<float>(m_Viewport.Width) / static_cast<float>(m_Viewport.Height);
    switch (kind) {
    case PERSPECTIVE_LH: m_matProjection.PerspectiveFovLH(m_fFieldOfView, aspect, m_fNear, m_fFar); break;
    case ORTHO_LH: m_matProjection.OrthoLH(m_fOrthoWidth, m_fOrthoHeight, m_fNear, m_fFar); break;
    case PERSPECTIVE_RH: m_matProjection.PerspectiveFovRH(m_fFieldOfView, aspect, m_fNear, m_fFar); break;
    case ORTHO_RH: m_matProjection.OrthoRH(m_fOrthoWidth, m_fOrthoHeight, m_fNear, m_fFar); break;
    default: break;
    }
}

void KCamera::SetFollow(bool on, float distance)
{
    // Only stored here; it takes effect in GetSmoothViewMatrix.
    m_bFollow = on;
    m_fFollowDistance = distance;
}

void KCamera::SetFixedHeight(bool on, float height)
{
    m_bFixedHeight = on;
    m_fFixedHeight = height;
}

matrix4 KCamera::GetSmoothViewMatrix(float seconds)
{
    // The step does not depend on frame rate. With smoothing 0.3, one second gives t = 0.7, and
    // two half-second calls give t = 0.452 each, leaving 0.548² = 0.3 of the gap, as one call
    // would. A seconds of 0 gives t = 0, so nothing moves.
    float t = 1.0f - std::pow(m_fSmoothing, seconds);
    m_vectSmoothPosition.Lerp(m_vectSmoothPosition, m_vectPosition, t);
    m_vectSmoothDirection.Lerp(m_vectSmoothDirection, m_vectDirection, t);
    m_vectSmoothLookUp.Lerp(m_vectSmoothLookUp, m_vectLookUp, t);
    if (m_bFollow) {
        m_vectSmoothDirection.Normalize();
        // Following puts the smoothed position followDistance behind the real look-at, along the
        // smoothed direction.
        m_vectSmoothPosition = m_vectLookAt - m_vectSmoothDirection * m_fFollowDistance;
        m_vectSmoothDirection = (m_vectLookAt - m_vectSmoothPosition).Normalized();
        m_vectSmoothLookUp = m_vectLookUp;
        if (m_bFixedHeight) {
            // A fixed height overrides only y, so the direction is worked out again toward the
            // look-at.
            m_vectSmoothPosition.y = m_fFixedHeight;
            m_vectSmoothDirection = (m_vectLookAt - m_vectSmoothPosition).Normalized();
        }
    }
    matrix4 view;
    // The view always aims at the real look-at point; only the eye and the up vector are smoothed.
    view.LookAtLH(m_vectSmoothPosition, m_vectLookAt, m_vectSmoothLookUp);
    return view;
}

void KCamera::WrapAngle(float& degrees)
{
    // Angles already in range return at once.
    if (degrees >= -180.0f && degrees < 180.0f)
        return;
    // Whole turns at once: a huge angle must not take a turn per step, and an infinite one
    // (or NaN) would never come into range, so it stays as it is.
    if (!std::isfinite(degrees))
        return;
    // For 190: fmod(370, 360) = 10, minus 180 gives -170. For -190: fmod(-10, 360) = -10, plus 360
    // is 350, minus 180 gives 170.
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    wrapped -= 180.0f;
    // Rounding can make a tiny negative plus 360 come out as exactly 360, which would give 180;
    // this maps it to -180.
    if (wrapped >= 180.0f)
        wrapped -= 360.0f;
    degrees = wrapped;
}

void KCamera::DumpVectors() const
{
    char line[128];
    // Each value is scaled by 1000 and truncated to an int, showing three decimals without float
    // formatting; snprintf cuts any longer line at 128 bytes.
    std::snprintf(line, sizeof line, "m_vectDirection %d/%d/%d\n", static_cast<int>(m_vectDirection.x * 1000.0f),
                  static_cast<int>(m_vectDirection.y * 1000.0f), static_cast<int>(m_vectDirection.z * 1000.0f));
    OutputDebugStringA(line);
    std::snprintf(line, sizeof line, "m_vectLookUp %d/%d/%d\n", static_cast<int>(m_vectLookUp.x * 1000.0f),
                  static_cast<int>(m_vectLookUp.y * 1000.0f), static_cast<int>(m_vectLookUp.z * 1000.0f));
    OutputDebugStringA(line);
}
