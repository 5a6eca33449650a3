// Play services over the process-wide service locator.
#include "PlayServices.h"

#include "app/AssetAccessors.h"
#include "app/KInput.h"
#include "app/KSound.h"
#include "core/Environment.h"

namespace PlayServices {

namespace {

template <class Interface>
Interface* Find(const char* service)
{
    return dynamic_cast<Interface*>(QV::Service::Environment::Instance()->GetService(service));
}

// Lookups only; never destroyed, as services must not be used once the process exits.
CAssetAccessors& Assets()
{
    static CAssetAccessors* accessors = new CAssetAccessors();
    return *accessors;
}

}  // namespace

KRenderer* Renderer() { return Find<KRenderer>("Renderer"); }
KInput* Input() { return Find<KInput>("Input"); }

bool WasKeyPressed(int32_t key)
{
    KInput* input = Find<KInput>("Input");
    return input && input->WasKeyPressed(key);
}

int32_t MapKey(int32_t key)
{
    KInput* input = Find<KInput>("Input");
    return input ? input->MapKey(key) : -1;
}

bool IsMappedKeyDown(int32_t id)
{
    KInput* input = Find<KInput>("Input");
    return input && input->IsMappedKeyDown(id);
}

bool WasMappedKeyPressed(int32_t id)
{
    KInput* input = Find<KInput>("Input");
    return input && input->WasMappedKeyPressed(id);
}

tBoundingBox MeshBounds(const char* mesh) { return Assets().MeshBounds(mesh); }
KVertexBuffer* VertexBuffer(const char* mesh) { return Assets().VertexBuffer(mesh); }
KTexture* Texture(const char* image) { return Assets().Texture(image); }
tImageSection Section(const std::string& name) { return Assets().Section(name); }
KFont* Font(const char* font) { return Assets().Font(font); }

void PlaySound(const char* sound)
{
    if (KSound* player = Find<KSound>("Sound"))
        player->Play(Assets().Sound(sound), 0);
}

void StopAllSounds()
{
    if (KSound* player = Find<KSound>("Sound"))
        player->StopAll();
}

}  // namespace PlayServices
