// Play services over the process-wide service locator.
#include "PlayServices.h"

#include "app/AssetAccessors.h"
#include "app/KInput.h"
#include "app/KSound.h"
#include "core/Environment.h"
#include "core/FindService.h"

namespace PlayServices {

namespace {

// Every lookup goes through the process-wide environment, fetched again on each call rather than
// kept.
QV::IEnvironment* Locator()
{
    return QV::Service::Environment::Instance();
}

KSound* Sound()
{
    // Looked up by name on each call, so this is null whenever no sound plug-in is registered.
    return QV::FindService<KSound>(Locator(), "Sound");
}

// Lookups only; never destroyed, as services must not be used once the process exits.
CAssetAccessors& Assets()
{
    // Built once, on the first asset request; the reference stays valid for the rest of the
    // process.
    static CAssetAccessors* accessors = new CAssetAccessors();
    return *accessors;
}

}  // namespace

KRenderer* Renderer()
{
    return QV::FindService<KRenderer>(Locator(), "Renderer");
}
KInput* Input()
{
    return QV::FindService<KInput>(Locator(), "Input");
}

bool WasKeyPressed(int32_t key)
{
    KInput* input = Input();
    // The short-circuit means a missing plug-in answers false without being called.
    return input && input->WasKeyPressed(key);
}

int32_t MapKey(int32_t key)
{
    KInput* input = Input();
    // Without input the answer is -1, which IsMappedKeyDown and WasMappedKeyPressed then also
    // answer false for.
    return input ? input->MapKey(key) : -1;
}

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

// The asset getters only forward to the shared accessors, so a missing asset gives whatever
// CAssetAccessors gives.
tBoundingBox MeshBounds(const char* mesh)
{
    return Assets().MeshBounds(mesh);
}
KVertexBuffer* VertexBuffer(const char* mesh)
{
    return Assets().VertexBuffer(mesh);
}
KTexture* Texture(const char* image)
{
    return Assets().Texture(image);
}
tImageSection Section(const std::string& name)
{
    return Assets().Section(name);
}
KFont* Font(const char* font)
{
    return Assets().Font(font);
}

void PlaySound(const char* sound)
{
    // Without a sound plug-in nothing plays, and the asset is not even looked up, since that
    // lookup sits inside the test.
    if (KSound* player = Sound())
        player->Play(Assets().Sound(sound), 0);
}

void StopAllSounds()
{
    // Does nothing when no sound plug-in is registered.
    if (KSound* player = Sound())
        player->StopAll();
}

}  // namespace PlayServices
