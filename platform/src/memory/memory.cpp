// Global heap over the C heap. A fixed block's handle is the address of its bytes.
#include "plat/memory.h"

#include "GlobalBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace plat_global;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    if (bytes > SIZE_MAX - kHeaderBytes)
        return nullptr;
    void* block = std::malloc(kHeaderBytes + bytes);
    if (!block)
        return nullptr;
    HGLOBAL handle = HandleOf(block);
    SizeOf(handle) = bytes;
    if (flags & GMEM_ZEROINIT)
        std::memset(handle, 0, bytes);
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (memory)
        std::free(BlockOf(memory));
    return nullptr;
}
