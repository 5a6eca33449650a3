// Properties of the frame's own asset objects.
#include "app/FrameAssets.h"

#include "io/Path.h"

#include <cstdint>

namespace Kelvra::Asset {

void* KAssetSpline::GetProperty(const char* name)
{
    // A null name matches nothing.
    if (name && Path::CompareNoCase(name, "Spline") == 0)
        return &spline;
    return nullptr;
}

void* KAssetAnimation::GetProperty(const char* name)
{
    if (!name)
        return nullptr;
    if (Path::CompareNoCase(name, "Animation") == 0)
        return &frames;
    if (Path::CompareNoCase(name, "AnimationID") == 0)
        return reinterpret_cast<void*>(static_cast<intptr_t>(id));
    return nullptr;
}

}  // namespace Kelvra::Asset
