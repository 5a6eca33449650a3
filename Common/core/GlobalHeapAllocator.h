// Allocator for standard containers that takes its blocks from the platform's global heap.
#pragma once

#include "plat/memory.h"

#include <cstddef>
#include <new>

template <typename T>
struct GlobalHeapAllocator {
    typedef T value_type;

    GlobalHeapAllocator() noexcept = default;
    // The converting constructor lets a container rebind the allocator to its node type. There is
    // no state, so there is nothing to copy.
    template <typename U>
    GlobalHeapAllocator(const GlobalHeapAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        // Rejects counts whose byte size would wrap size_t before it reaches GlobalAlloc; for an
        // 8-byte T, that is any count above SIZE_MAX / 8.
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* block = GlobalAlloc(GMEM_FIXED, count * sizeof(T));
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { GlobalFree(block); }
};

// All instances compare equal because they share one global heap, so any instance may free
// another's blocks.
template <typename T, typename U>
bool operator==(const GlobalHeapAllocator<T>&, const GlobalHeapAllocator<U>&)
{
    return true;
}
template <typename T, typename U>
bool operator!=(const GlobalHeapAllocator<T>&, const GlobalHeapAllocator<U>&)
{
    return false;
}
