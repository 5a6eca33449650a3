// A small program the Windows tests start as a child process: it reports the arguments and
// folder it was started with, waits, exits with a given code, or reads and writes the registry.
#include "win/Registry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HKEY RootNamed(const char* name)
{
    return std::strcmp(name, "HKLM") == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 100;
    std::string mode = argv[1];
    if (mode == "args" && argc >= 3) {
        // The folder first, then every argument after the output file, one a line.
        FILE* out = std::fopen(argv[2], "w");
        if (!out)
            return 101;
        char folder[4096] = {};
        if (!getcwd(folder, sizeof folder))
            folder[0] = 0;
        std::fprintf(out, "%s\n", folder);
        for (int i = 3; i < argc; ++i)
            std::fprintf(out, "%s\n", argv[i]);
        std::fclose(out);
        return argc - 3;
    }
    if (mode == "exit" && argc >= 3)
        return std::atoi(argv[2]);
    if (mode == "sleep" && argc >= 3) {
        usleep(static_cast<useconds_t>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    if (mode == "registry-set" && argc >= 6)
        return RegSetString(RootNamed(argv[2]), argv[3], argv[4], argv[5]) ? 0 : 1;
    if (mode == "registry-get" && argc >= 6) {
        char text[260];
        if (!RegGetString(RootNamed(argv[2]), argv[3], argv[4], text))
            return 1;
        FILE* out = std::fopen(argv[5], "w");
        if (!out)
            return 101;
        std::fputs(text, out);
        std::fclose(out);
        return 0;
    }
    return 100;
}
