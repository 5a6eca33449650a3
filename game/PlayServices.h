// What the level and its units need of the application, its assets and its plug-ins during
// play, gathered in one place: the input plug-in's mapped keys, and the assets by name (mesh
// bounds for collisions, vertex buffers and textures for drawing, sounds). Each answers
// harmlessly (no key, an empty box, no buffer, silence) when nothing is there.
#pragma once

#include "app/KRenderer.h"
#include "math/BoundingBox.h"

#include <cstdint>

namespace PlayServices {

// Through the "Input" service; a missing input holds no key.
bool IsMappedKeyDown(int32_t id);
bool WasMappedKeyPressed(int32_t id);

tBoundingBox MeshBounds(const char* mesh);
KVertexBuffer* VertexBuffer(const char* mesh);
KTexture* Texture(const char* image);
void PlaySound(const char* sound);

// The asset lookups by name, for a program or test that supplies its own assets.
struct Assets {
    tBoundingBox (*meshBounds)(const char* mesh) = nullptr;
    KVertexBuffer* (*vertexBuffer)(const char* mesh) = nullptr;
    KTexture* (*texture)(const char* image) = nullptr;
    void (*playSound)(const char* sound) = nullptr;
};
// Null restores the defaults, which find nothing.
void SetAssets(const Assets* assets);

}  // namespace PlayServices
