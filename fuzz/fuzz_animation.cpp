// Fuzz target: animation files and button-image frame files over arbitrary contents, from a
// file and from a memory stream, then a save of what was read.
#include "Grafik/Animation.h"
#include "io/MemoryStream.h"

#include "ScratchFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchFile scratch(".ani");
    static ScratchFile saved(".out");
    if (!scratch.Write(data, size))
        return 0;

    Animation animation;
    animation.Load(scratch.Name());
    for (uint32_t i = 0; i < animation.GetFrameCount() && i < 4; ++i)
        animation.Advance();
    animation.Save(saved.Name());

    MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    Animation streamed(&stream);

    // The older form at a depth taken from the data.
    const uint8_t depths[] = {8, 15, 16, 24, 32, 4};
    Animation buttons;
    buttons.LoadAni(scratch.Name(), depths[size % sizeof(depths)]);
    buttons.SetTransparentColor(0);
    return 0;
}
