/*
 * Swaps ALSA's error printer for one that discards everything, by loading libasound at run time
 * and calling its snd_lib_error_set_handler; Restore puts the default printer back and drops the
 * library handle.
 */
#include "dx8sound/AlsaMessages.h"

#include <dlfcn.h>

namespace {

typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int error, const char* format, ...);
typedef int (*SetAlsaErrorHandler)(AlsaErrorHandler handler);

void Discard(const char*, int, const char*, int, const char*, ...)
{
}

SetAlsaErrorHandler SetterOf(void* library)
{
    return library ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
}

}  // namespace

void CAlsaMessages::Silence()
{
    // The library is opened once; if loading fails, Silence does nothing.
    if (!library)
        library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (SetAlsaErrorHandler set = SetterOf(library))
        set(&Discard);
}

void CAlsaMessages::Restore()
{
    if (!library)
        return;
    if (SetAlsaErrorHandler set = SetterOf(library))
        set(nullptr);  // ALSA's own printer
    dlclose(library);
    library = nullptr;
}
