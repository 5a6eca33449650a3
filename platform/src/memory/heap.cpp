// The process heap and movable global memory over the C heap.
#include "plat/heap.h"

#include "GlobalBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

HANDLE GetProcessHeap()
{
    // The address of this static is the one heap handle. HeapAlloc and HeapFree refuse any other.
    static int heap;
    return &heap;
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes)
{
    if (heap != GetProcessHeap())
        return nullptr;
    // A zero-byte request still gets a real one-byte block, so a null result always means failure.
    void* block = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    return block;
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block)
{
    if (heap != GetProcessHeap())
        return FALSE;
    std::free(block);
    return TRUE;
}

LPVOID GlobalLock(HGLOBAL memory)
{
    // A handle is already the address of its bytes.
    return memory;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    return memory != nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT flags)
{
    using namespace plat_global;
    if (!memory || bytes > SIZE_MAX - kHeaderBytes)
        return nullptr;
    // The old size is read before realloc, which may move the header with the block.
    const size_t old = SizeOf(memory);
    void* block = std::realloc(BlockOf(memory), kHeaderBytes + bytes);
    if (!block)
        return nullptr;
    HGLOBAL handle = HandleOf(block);
    SizeOf(handle) = bytes;
    // Only the grown tail is zeroed: from 8 to 20 bytes clears bytes 8..19.
    if ((flags & GMEM_ZEROINIT) && bytes > old)
        std::memset(static_cast<char*>(handle) + old, 0, bytes - old);
    return handle;
}

size_t GlobalSize(HGLOBAL memory)
{
    return memory ? plat_global::SizeOf(memory) : 0;
}
