// What the level and its units need of the application, its assets and its plug-ins during
// play, gathered in one place: the input plug-in's mapped keys ("Input"), the sound plug-in
// ("Sound"), and the assets by name through the asset accessors ("AssetLoader"). Each answers
// harmlessly (no key, an empty box, no buffer, silence) when its service or asset is missing.
#pragma once

#include "app/KRenderer.h"
#include "math/BoundingBox.h"

#include <cstdint>

namespace PlayServices {

bool IsMappedKeyDown(int32_t id);
bool WasMappedKeyPressed(int32_t id);

tBoundingBox MeshBounds(const char* mesh);
KVertexBuffer* VertexBuffer(const char* mesh);
KTexture* Texture(const char* image);
// Plays the sound asset once.
void PlaySound(const char* sound);

}  // namespace PlayServices
