// Fuzz target: the framework's settings chunk. Whatever is read must write back to a chunk
// that reads to the same key map and volumes.
#include "app/Framework.h"
#include "io/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class SettingsFramework : public QV::Gamebase::Framework {
public:
    bool LoadRenderer(const char*) override { return false; }
    const std::map<int, int>& KeyMap() const { return keyMap; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, static_cast<uint32_t>(size), STREAM_READ);
    SettingsFramework first;
    if (!first.ReadSettings(&stream))
        return 0;

    MemoryStream out;
    out.Open(STREAM_WRITE);
    first.WriteSettings(&out);
    ByteBuffer written = out.GetBuffer();
    MemoryStream again(written, STREAM_READ);
    SettingsFramework second;
    if (!second.ReadSettings(&again) || second.KeyMap() != first.KeyMap() ||
        second.GetEffectsVolume() != first.GetEffectsVolume() || second.GetMusicVolume() != first.GetMusicVolume())
        std::abort();
    return 0;
}
