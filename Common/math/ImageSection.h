// A rectangle of a texture with its texture coordinates and mirror and rotation flags.
#pragma once

#include "math/TextureHeader.h"
#include "math/Vector2.h"

#include <cstdint>

struct tImageSection {
    enum : int32_t { MIRROR_H = 4, MIRROR_V = 8, ROTATION_MASK = 3 };

    tTextureHeader* texture = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    float u0 = 0.0f;
    float u1 = 0.0f;
    float v0 = 0.0f;
    float v1 = 0.0f;
    int32_t flags = 0;

    tImageSection() : tImageSection(nullptr, 0, 0, -1, -1, 0) {}
    // A width and height of -1 each take the texture's full size; a lone -1 becomes 0.
    tImageSection(tTextureHeader* tex, int32_t px, int32_t py, int32_t w, int32_t h, int32_t f);

    void UpdateUVs();
    void GetCornerUVs(vector2& topLeft, vector2& topRight, vector2& bottomLeft, vector2& bottomRight) const;
};
