// Fuzz target: the level reader on any bytes, then the units and a few updates of the level it
// gives, and a save of what was read.
#include "Level.h"

#include "io/MemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    CLevel level;
    if (level.Load(stream)) {
        level.BuildUnits();
        for (int i = 0; i < 8; ++i)
            level.Update(0.25f);
    }
    MemoryStream out;
    out.Open(2);
    level.Save(out);
    return 0;
}
