// Internal: the fast road of plain copies (SRCCOPY) onto 32-bit 0x00RRGGBB pixels, from 32-bit
// 0x00RRGGBB or 16-bit 5-6-5 sources: whole rows at a time, stretched by the nearest pixel
// through a column table, each source row widened once (sixteen or eight pixels at once) and
// repeated target rows copied. The pixels are exactly those of the general transfer
// (gdi_draw.cpp).
#pragma once

#include "gdi/gdi_model.h"

#include <cstdint>

namespace plat {

// A transfer as the general one sees it: the target rectangle (positive size) with the part of
// it inside the target (fromX..toX, fromY..toY, relative to the rectangle), and the source
// rectangle (positive size). Target pixel (i, j) takes source pixel
// (sourceLeft + i * sourceWidth / width, sourceTop + j * sourceHeight / height) when that lies
// in the source; other target pixels stay as they are.
struct StretchArea {
    int left, top, width, height;
    int fromX, toX, fromY, toY;
    int sourceLeft, sourceTop, sourceWidth, sourceHeight;
};

// 32 bits a pixel as 0x00RRGGBB, the layout of window surfaces.
bool Plain32(const Bitmap& bitmap);

// True when FastStretch can do the copy: layouts it knows and, for a stretch, no shared pixels.
bool FastStretchApplies(const Bitmap& target, const Bitmap& source, const StretchArea& area);
void FastStretch(const Bitmap& target, const Bitmap& source, const StretchArea& area);

// count 16-bit 5-6-5 pixels (little-endian bytes) to 0x00RRGGBB, each channel rounded to the
// nearest of 0..255 (c * 255 / 31 or c * 255 / 63).
void Widen565(const unsigned char* from, uint32_t* to, int count);

}  // namespace plat
