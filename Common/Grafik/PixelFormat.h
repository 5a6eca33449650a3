// Pixel formats of the image library: the codes stored in pixel buffers, image files and
// textures. 0 (and 10) mean no format: a buffer without pixel memory.
#pragma once

#include <cstdint>

namespace QV::Graphic {

enum ePixelFormat : int32_t {
    PF_NONE = 0,
    P8 = 1,        // palette index byte
    A1R5G5B5 = 2,  // 16-bit word: alpha bit 15, red 14-10, green 9-5, blue 4-0
    X1R5G5B5 = 3,  // as A1R5G5B5, bit 15 ignored (depth 15)
    R5G6B5 = 4,    // 16-bit word: red 15-11, green 10-5, blue 4-0
    R8G8B8 = 5,    // bytes blue, green, red
    X8R8G8B8 = 6,  // 32-bit word 0xXXRRGGBB
    A8R8G8B8 = 7,  // 32-bit word 0xAARRGGBB
    A8 = 8,        // alpha byte
    A4R4G4B4 = 9,  // 16-bit word: alpha 15-12, red 11-8, green 7-4, blue 3-0
    P4 = 11,       // two indices a byte, left pixel in the high nibble
    P1 = 12,       // eight indices a byte, left pixel in bit 7
    P2 = 13,       // no row layout defined: such buffers have no pixel memory
};

}  // namespace QV::Graphic
