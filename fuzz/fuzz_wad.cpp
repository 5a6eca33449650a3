// Fuzz target: a WAD archive opened from memory, every entry found and read.
#include "io/WADFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteBuffer bytes(data, static_cast<uint32_t>(size));
    WADFile archive;
    if (!archive.OpenMemory(bytes))
        return 0;
    archive.TotalSize();
    for (uint32_t i = 0; i < archive.EntryCount(); ++i) {
        archive.FindEntry(archive.EntryName(i).c_str());
        MemoryStream entry = archive.EntryStream(i);
        uint8_t block[64];
        while (entry.ReadBlock(block, sizeof block) == sizeof block) {
        }
    }
    return 0;
}
