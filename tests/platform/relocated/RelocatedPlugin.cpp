// The plug-in the relocated program loads: only GetInterface is exported.
#include "plat/export.h"

extern "C" {

// Built like every plug-in; not exported although it has external linkage.
const char* QvRelocPluginHidden()
{
    return "hidden";
}

QV_EXPORT const char* GetInterface()
{
    return QvRelocPluginHidden() ? "relocated plug-in" : "";
}

}  // extern "C"
