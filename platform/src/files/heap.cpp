// The process heap and movable global memory over the C heap.
#include "plat/heap.h"

#include <cstdlib>
#include <cstring>

// The handle is the address of a static: one fixed, non-null value that HeapAlloc and HeapFree
// compare against.
HANDLE GetProcessHeap()
{
    static int heap;
    return &heap;
}

LPVOID HeapAlloc(HANDLE heap, DWORD flags, size_t bytes)
{
    if (heap != GetProcessHeap())
        return nullptr;
    // A request for 0 bytes gets 1, so success is never null.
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

// A block's handle is its address, so locking returns it unchanged.
LPVOID GlobalLock(HGLOBAL memory)
{
    return memory;
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    return memory != nullptr;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, size_t bytes, UINT)
{
    if (!memory)
        return nullptr;
    return std::realloc(memory, bytes ? bytes : 1);
}
