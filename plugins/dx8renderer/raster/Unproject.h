// The inverse of the rasteriser's projection: from a screen point and depth back to the world.
#pragma once

#include "math/Matrix4.h"
#include "math/Vector3.h"
#include "math/Viewport.h"

namespace Raster {

// point: screen x, y in pixels and the depth (viewport MinZ at the near plane, MaxZ at the far).
// Returns the world point that projects there; false (point untouched) when the transforms or
// the viewport cannot be inverted.
bool Unproject(vector3& point, const tViewport& viewport, const matrix4& projection, const matrix4& view,
               const matrix4& world);

}  // namespace Raster
