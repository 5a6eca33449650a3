// The renderer plug-in's exports: its kind, and its renderer, with asset files found in the
// program folder.
#include "SoftwareRenderer.h"

#include "app/PluginInterface.h"
#include "plat/export.h"
#include "win/AppPath.h"

extern "C" QV_EXPORT const char* GetPluginKind()
{
    return tPluginKind<KRenderer>::name;
}

extern "C" QV_EXPORT KRenderer* GetInterface()
{
    static SoftwareRenderer renderer(AppPathString("%s", ""));
    return &renderer;
}
