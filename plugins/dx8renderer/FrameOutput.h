// Where finished frames go: the window (through the platform's device contexts, stretched to
// the client area with the frame's aspect kept) and screenshot files (uncompressed 24-bit TGA).
#pragma once

#include "plat/types.h"

#include <cstdint>
#include <vector>

namespace Renderer {

// Shows the R5G6B5 frame (width x height pixels, top-down) in the window's client area, scaled
// to it with its aspect kept and black bars beside it (app/FramePlacement.h). False when the
// window has no device context or a zero client area.
bool PresentToWindow(HWND window, const uint16_t* pixels, int width, int height);

// Writes the R5G6B5 frame as an uncompressed true-colour TGA; false when the file cannot be made.
bool WriteTgaFile(const char* path, const std::vector<uint16_t>& pixels, int width, int height);

}  // namespace Renderer
