// Fuzz target: palette files in both forms, then a save of what was read.
#include "Grafik/Palette.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Removed when the run ends.
struct Scratch {
    std::string name;
    ~Scratch() { unlink(name.c_str()); }
};

const std::string& ScratchFile()
{
    static Scratch scratch{"/tmp/qvfuzz-palette-" + std::to_string(getpid()) + ".pal"};
    return scratch.name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(ScratchFile().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Palette palette;
    if (palette.Load(ScratchFile().c_str()))
        palette.FindNearest(0x808080);
    Palette bare;
    bare.LoadPAL(ScratchFile().c_str());
    bare.Save(ScratchFile().c_str());
    return 0;
}
