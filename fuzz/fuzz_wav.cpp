// Fuzz target: the WAV reader over arbitrary bytes, then a mix of what it read.
#include "dx8sound/core/SoundMixer.h"
#include "dx8sound/core/WavFile.h"

#include "io/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    auto sound = std::make_shared<tWavSound>();
    std::string error;
    if (!ReadWav(&stream, sound.get(), &error))
        return 0;
    CSoundMixer mixer(22050);
    mixer.Play(sound);
    int16_t out[2 * 256];
    mixer.Mix(out, 256);
    return 0;
}
