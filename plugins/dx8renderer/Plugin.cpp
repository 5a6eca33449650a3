// The renderer plug-in's one export: its renderer, with asset files found in the program folder.
#include "SoftwareRenderer.h"

#include "plat/export.h"
#include "win/AppPath.h"

extern "C" QV_EXPORT KRenderer* GetInterface()
{
    static SoftwareRenderer renderer(AppPathString("%s", ""));
    return &renderer;
}
