// A program started from a copy of the program folder: it loads the plug-in beside it by its
// ".dll" name, reads a file beside it through AppPath, and writes what it found to
// "found.txt" beside it. The exit code is 0 when everything was found.
#include "win/AppPath.h"

#include "plat/library.h"
#include "plat/module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

int main()
{
    std::string report;
    int failures = 0;

    char program[260] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    report += std::string("program ") + program + "\n";

    Dl_info platform{};
    if (dladdr(reinterpret_cast<void*>(&LoadLibraryA), &platform) && platform.dli_fname)
        report += std::string("platform ") + platform.dli_fname + "\n";
    else
        ++failures;

    HMODULE plugin = LoadLibraryA("qvrelocplugin.dll");
    FARPROC entry = plugin ? GetProcAddress(plugin, "GetInterface") : nullptr;
    if (entry) {
        const char* (*getInterface)();
        std::memcpy(&getInterface, &entry, sizeof getInterface);
        report += std::string("plugin ") + getInterface() + "\n";
    } else {
        ++failures;
    }
    if (plugin && GetProcAddress(plugin, "QvRelocPluginHidden"))
        report += "hidden symbol visible\n";

    if (FILE* beside = std::fopen(AppPath("beside.txt"), "rb")) {
        char text[64] = {};
        size_t length = std::fread(text, 1, sizeof text - 1, beside);
        std::fclose(beside);
        report += "beside " + std::string(text, length) + "\n";
    } else {
        ++failures;
    }

    FILE* out = std::fopen(AppPath("found.txt"), "wb");
    if (!out)
        return 2;
    std::fwrite(report.data(), 1, report.size(), out);
    std::fclose(out);
    if (plugin)
        FreeLibrary(plugin);
    return failures == 0 ? 0 : 1;
}
