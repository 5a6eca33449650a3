// The start of every renderer texture object as the engine reads it: a plain record, so the
// fields sit at fixed offsets whatever the renderer builds around it.
#pragma once

#include <cstdint>

struct tTextureHeader {
    uint32_t reserved0 = 0;
    int32_t format = 0;  // pixel format number of the texture
    uint32_t reserved[4] = {0, 0, 0, 0};
    int32_t width = 0;   // in texels, at byte offset 24
    int32_t height = 0;  // in texels, at byte offset 28
};
static_assert(sizeof(tTextureHeader) == 32, "tTextureHeader layout");
