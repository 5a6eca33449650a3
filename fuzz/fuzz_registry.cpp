// Fuzz target: the settings store's byte form over arbitrary bytes. Whatever was read must
// write out and read back to the same entries.
#include "core/LocalRegistry.h"
#include "io/MemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    LocalRegistry store;
    MemoryStream in(data, static_cast<uint32_t>(size), 1);
    store.ReadFromStream(&in);

    MemoryStream out;
    out.Open(2);
    store.WriteToStream(&out);
    ByteBuffer bytes = out.GetBuffer();
    LocalRegistry again;
    MemoryStream back(bytes, 1);
    again.ReadFromStream(&back);
    if (again.GetVars() != store.GetVars())
        __builtin_trap();
    return 0;
}
