// One triangle of a mesh as the renderer reads it. Texture coordinates are stored as the
// three u values followed by the three v values.
#pragma once

#include "math/Vector3.h"

#include <cstdint>

struct tMeshFace {
    vector3 normals[3];
    uint32_t indices[3];
    uint32_t cornerWordsA[3];  // renderer's per-corner words, 0xFFFFFFFF by default
    uint32_t cornerWordsB[3];
    uint32_t faceWord;  // renderer's per-face word, 0 by default
    float u[3];
    float v[3];

    tMeshFace() { Reset(); }
    tMeshFace(uint32_t i0, uint32_t i1, uint32_t i2)
    {
        Reset();
        indices[0] = i0;
        indices[1] = i1;
        indices[2] = i2;
    }

    void Reset()
    {
        for (vector3& n : normals)
            n.Zero();
        indices[0] = 0;
        indices[1] = 1;
        indices[2] = 2;
        for (int i = 0; i < 3; ++i)
            cornerWordsA[i] = cornerWordsB[i] = 0xFFFFFFFFu;
        faceWord = 0;
        u[0] = 0.0f;
        u[1] = 1.0f;
        u[2] = 1.0f;
        v[0] = 0.0f;
        v[1] = 0.0f;
        v[2] = 1.0f;
    }
};
static_assert(sizeof(tMeshFace) == 100, "tMeshFace layout");
