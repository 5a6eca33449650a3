// Screen to world through the inverse of world x view x projection.
#include "Unproject.h"

namespace Raster {

bool Unproject(vector3& point, const tViewport& viewport, const matrix4& projection, const matrix4& view,
               const matrix4& world)
{
    float depthRange = viewport.MaxZ - viewport.MinZ;
    // A zero-sized viewport or a zero depth range would divide by zero below.
    if (viewport.Width == 0 || viewport.Height == 0 || depthRange == 0.0f)
        return false;
    matrix4 inverse;
    if (!(world * view * projection).getInverse(inverse))
        return false;
    // Pixels become normalized device coordinates: x runs from -1 to 1 left to right, y from 1 to
    // -1 top to bottom, and z from 0 to 1. For example, with Width 640, X 0 and point.x 320, x is
    // 0.
    float x = (point.x - float(viewport.X)) / float(viewport.Width) * 2.0f - 1.0f;
    float y = 1.0f - (point.y - float(viewport.Y)) / float(viewport.Height) * 2.0f;
    float z = (point.z - viewport.MinZ) / depthRange;
    const matrix4& m = inverse;
    // The row vector (x, y, z, 1) is multiplied by the inverse, then divided by the w computed
    // here.
    float ox = x * m.Get(0, 0) + y * m.Get(1, 0) + z * m.Get(2, 0) + m.Get(3, 0);
    float oy = x * m.Get(0, 1) + y * m.Get(1, 1) + z * m.Get(2, 1) + m.Get(3, 1);
    float oz = x * m.Get(0, 2) + y * m.Get(1, 2) + z * m.Get(2, 2) + m.Get(3, 2);
    float ow = x * m.Get(0, 3) + y * m.Get(1, 3) + z * m.Get(2, 3) + m.Get(3, 3);
    if (ow == 0.0f)
        return false;
    point = vector3(ox / ow, oy / ow, oz / ow);
    return true;
}

}  // namespace Raster
