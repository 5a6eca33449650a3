// What the level, its units and the play state need of the application, its assets and its
// plug-ins, gathered in one place: the renderer ("Renderer"), the input plug-in's keys
// ("Input"), the sound plug-in ("Sound"), and the assets by name through the asset accessors
// ("AssetLoader"). The application registers its plug-ins under these names. Each answers
// harmlessly (no renderer, no key, an empty box or section, no buffer, silence) when its
// service or asset is missing.
#pragma once

#include "app/KRenderer.h"
#include "math/BoundingBox.h"

#include <cstdint>
#include <string>

class KInput;

namespace PlayServices {

// Null when no renderer is loaded.
KRenderer* Renderer();
// Null when no input plug-in is loaded.
KInput* Input();

// Key codes are the input plug-in's; without input no key is pressed and MapKey gives -1,
// an id that is never held.
bool WasKeyPressed(int32_t key);
int32_t MapKey(int32_t key);
bool IsMappedKeyDown(int32_t id);
bool WasMappedKeyPressed(int32_t id);

tBoundingBox MeshBounds(const char* mesh);
KVertexBuffer* VertexBuffer(const char* mesh);
KTexture* Texture(const char* image);
tImageSection Section(const std::string& name);
KFont* Font(const char* font);
// Plays the sound asset once.
void PlaySound(const char* sound);
void StopAllSounds();

}  // namespace PlayServices
