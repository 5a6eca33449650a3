// A program that loads the logging module, lets it log, unloads it and ends normally, so that
// whatever the module left to run at exit or at unload runs. It prints "unloaded" once the
// module is gone; the exit code is 0 when everything went as planned.
#include "plat/library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main()
{
    HMODULE module = LoadLibraryA(QV_TEST_DIR "/qvloggingmodule.dll");
    FARPROC address = module ? GetProcAddress(module, "GetInterface") : nullptr;
    if (!address)
        return 10;
    void* (*getInterface)() = nullptr;
    std::memcpy(&getInterface, &address, sizeof getInterface);
    getInterface();
    FreeLibrary(module);
    if (dlopen(QV_TEST_DIR "/qvloggingmodule.so", RTLD_NOW | RTLD_NOLOAD))
        return 11;  // still loaded
    std::fputs("unloaded\n", stderr);
    return 0;
}
