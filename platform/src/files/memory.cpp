// Global heap over the C heap. A fixed block's handle is its address.
#include "plat/memory.h"

#include <cstdlib>
#include <cstring>

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    void* block = std::malloc(bytes ? bytes : 1);
    if (block && (flags & GMEM_ZEROINIT))
        std::memset(block, 0, bytes);
    return block;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    std::free(memory);
    return nullptr;
}
