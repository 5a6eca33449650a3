// The interface object of a loaded plug-in library: its exported GetInterface, called.
#pragma once

#include "plat/library.h"

// Null when there is no library or it exports no GetInterface; otherwise what that returns.
template <typename T>
T* GetPluginInterface(HMODULE library)
{
    if (!library)
        return nullptr;
    FARPROC function = GetProcAddress(library, "GetInterface");
    if (!function)
        return nullptr;
    return reinterpret_cast<T* (*)()>(reinterpret_cast<void (*)()>(function))();
}
