// Golden screens of the real program: a screenshot reduced to its 4 x 4 block means (small to
// keep, still sensitive to anything drawn in a wrong place) compared with the stored one in
// tests/e2e/golden/<name>.tga within a small tolerance per channel. QV_UPDATE_GOLDENS=1
// writes it anew instead; look at it before committing it.
#pragma once

#include "Grafik/ImageData.h"

void ExpectMatchesGolden(const QV::Graphic::ImageData& shot, const char* name);
