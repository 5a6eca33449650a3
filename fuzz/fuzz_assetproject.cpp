// Fuzz target: asset projects. The loader reads the file; then every entry is walked by index,
// and the spline and animation objects are built from the definitions, read and released.
#include "app/AssetAccessors.h"
#include "app/AssetLoader.h"
#include "core/Environment.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>

using namespace Kelvra::Asset;

// Writes the input to a scratch file and loads it as an asset project, giving up when the load
// fails. Each type from ASSET_NONE to one past ASSET_SPLINE is walked, and each index up to and
// including the reported count, so lookups one past the last entry are tried too. The loader is
// then registered as the "AssetLoader" service, and the accessors build, query and release spline
// and animation objects by name. The accessors are scoped so they are destroyed before the service
// is removed and the loader releases everything.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".assetproject");
    if (!scratch.Write(data, size))
        return 0;

    KAssetLoader loader;
    if (!loader.LoadProject(scratch.Name()))
        return 0;
    for (int type = ASSET_NONE; type <= ASSET_SPLINE + 1; ++type) {
        unsigned count = loader.GetAssetCount(type);
        for (unsigned i = 0; i <= count; ++i) {
            std::string name = loader.GetAssetAttribute(type, i, "Name");
            loader.GetAsset(type, name.c_str());
            loader.GetAssetDefinition(type, i);
        }
    }

    QV::Service::Environment locator;
    locator.SetService("AssetLoader", &loader);
    {
        CAssetAccessors assets(&locator);
        assets.BuildAssetObjects();
        for (unsigned i = 0; i < loader.GetAssetCount(ASSET_SPLINE); ++i)
            assets.Spline(loader.GetAssetAttribute(ASSET_SPLINE, i, "Name"));
        for (unsigned i = 0; i < loader.GetAssetCount(ASSET_ANIMATION); ++i) {
            tAnimationPos pos = assets.AnimationPos(loader.GetAssetAttribute(ASSET_ANIMATION, i, "Name"));
            pos.frame = i;
            assets.AnimationFrameSection(pos);
        }
        assets.ReleaseAssetObjects();
    }
    locator.RemoveService("AssetLoader");
    loader.ReleaseAll();
    return 0;
}
