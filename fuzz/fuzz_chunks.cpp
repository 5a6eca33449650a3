// Fuzz target: nested file chunks read from a stream, as the level reader walks them.
#include "io/FileChunk.h"
#include "io/MemoryStream.h"

#include <cstddef>
#include <cstdint>

namespace {

// As the level reader does: chunks one after another, the first level's payloads read as
// chunks in turn, and one value read from each innermost payload.
void Walk(IIOStream& stream, int depth)
{
    QV::IO::FileChunk chunk;
    for (int count = 0; count < 32 && chunk.Read(stream); ++count) {
        MemoryStream payload = chunk.AsMemoryStream();
        if (depth < 1)
            Walk(payload, depth + 1);
        else
            payload.ReadStringCopy();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryStream stream(data, static_cast<uint32_t>(size), 1);
    Walk(stream, 0);
    return 0;
}
