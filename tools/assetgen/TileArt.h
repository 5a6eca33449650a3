// The tile faces of the maze, each a square picture that tiles with itself: the floors, the
// brick of walls and blocks, and the translucent glass and water (alpha below 255).
#pragma once

#include "Canvas.h"

namespace AssetArt {

constexpr int32_t kFaceSize = 64;

Canvas PaintEarth();
Canvas PaintGhostEarth();
Canvas PaintGlass();
Canvas PaintBrick();
Canvas PaintWater();

}  // namespace AssetArt
