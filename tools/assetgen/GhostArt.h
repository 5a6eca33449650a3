// The ghost skins: one picture wrapped round the whole ghost mesh. u runs round the body with
// the front (the +x side, where the ghost looks) at the middle; v runs from the top of the
// dome (row 0) through its rim (the middle row) down to the hem of the skirt.
#pragma once

#include "Canvas.h"

namespace AssetArt {

constexpr int32_t kSkinSize = 128;

// A ghost of one personality: its body colour, white eyes with dark-blue pupils.
Canvas PaintGhostSkin(const Rgb& body);
// Frightened: dark blue with small pale eyes and a wavering mouth.
Canvas PaintFrightenedSkin();
// Eaten: only the eyes, everything else fully transparent.
Canvas PaintEatenSkin();

}  // namespace AssetArt
