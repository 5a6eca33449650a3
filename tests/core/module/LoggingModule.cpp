// A module with its own copy of the engine's log, as a plug-in has: asked for its interface, it
// logs the same error three times and gives none.
#include "core/Log.h"

#include "plat/export.h"

extern "C" QV_EXPORT void* GetInterface()
{
    for (int i = 0; i < 3; ++i)
        LogError("from the module");
    return nullptr;
}
