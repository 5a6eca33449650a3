// Play services: keys from the input service, assets through the lookups set.
#include "PlayServices.h"

#include "app/KInput.h"
#include "core/Environment.h"

namespace PlayServices {

namespace {

const Assets* assets = nullptr;

KInput* Input()
{
    return dynamic_cast<KInput*>(QV::Service::Environment::Instance()->GetService("Input"));
}

}  // namespace

bool IsMappedKeyDown(int32_t id)
{
    KInput* input = Input();
    return input && input->IsMappedKeyDown(id);
}

bool WasMappedKeyPressed(int32_t id)
{
    KInput* input = Input();
    return input && input->WasMappedKeyPressed(id);
}

void SetAssets(const Assets* lookups) { assets = lookups; }

tBoundingBox MeshBounds(const char* mesh)
{
    return assets && assets->meshBounds ? assets->meshBounds(mesh) : tBoundingBox();
}

KVertexBuffer* VertexBuffer(const char* mesh)
{
    return assets && assets->vertexBuffer ? assets->vertexBuffer(mesh) : nullptr;
}

KTexture* Texture(const char* image) { return assets && assets->texture ? assets->texture(image) : nullptr; }

void PlaySound(const char* sound)
{
    if (assets && assets->playSound)
        assets->playSound(sound);
}

}  // namespace PlayServices
