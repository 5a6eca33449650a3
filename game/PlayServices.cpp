// Play services: through the hooks when set, else the defaults.
#include "PlayServices.h"

namespace PlayServices {

namespace {
const Hooks* active = nullptr;
}

void SetHooks(const Hooks* hooks) { active = hooks; }

tBoundingBox MeshBounds(const char* mesh)
{
    if (active && active->meshBounds)
        return active->meshBounds(mesh);
    return tBoundingBox();
}

void PlaySound(const char* sound)
{
    if (active && active->playSound)
        active->playSound(sound);
}

bool IsMappedKeyDown(int32_t id)
{
    if (active && active->isMappedKeyDown)
        return active->isMappedKeyDown(id);
    return false;
}

bool WasMappedKeyPressed(int32_t id)
{
    if (active && active->wasMappedKeyPressed)
        return active->wasMappedKeyPressed(id);
    return false;
}

}  // namespace PlayServices
