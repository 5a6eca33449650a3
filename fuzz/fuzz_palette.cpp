// Fuzz target: palette files in both forms, then a save of what was read.
#include "Grafik/Palette.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".pal");
    if (!scratch.Write(data, size))
        return 0;

    Palette palette;
    if (palette.Load(scratch.Name()))
        palette.FindNearest(0x808080);
    Palette bare;
    bare.LoadPAL(scratch.Name());
    bare.Save(scratch.Name());
    return 0;
}
