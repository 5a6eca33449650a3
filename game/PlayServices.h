// What the level and its units need of the application, its assets and its plug-ins during
// play, gathered in one place: mesh bounds for collisions, sounds, and the player's mapped
// keys. Each answers harmlessly (an empty box, silence, no key) when nothing is there.
#pragma once

#include "math/BoundingBox.h"

#include <cstdint>

namespace PlayServices {

tBoundingBox MeshBounds(const char* mesh);
void PlaySound(const char* sound);
bool IsMappedKeyDown(int32_t id);
bool WasMappedKeyPressed(int32_t id);

// Stand-ins for the application's services, for tests that run the level without one.
struct Hooks {
    tBoundingBox (*meshBounds)(const char* mesh) = nullptr;
    void (*playSound)(const char* sound) = nullptr;
    bool (*isMappedKeyDown)(int32_t id) = nullptr;
    bool (*wasMappedKeyPressed)(int32_t id) = nullptr;
};
// Null restores the default.
void SetHooks(const Hooks* hooks);

}  // namespace PlayServices
