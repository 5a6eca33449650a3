// The program's operator new and delete, over malloc and free, with the failing switch.
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> failingFrom{0};  // 0: nothing fails
}  // namespace

FailingAllocations::FailingAllocations(size_t bytes)
{
    failingFrom.store(bytes);
}

FailingAllocations::~FailingAllocations()
{
    failingFrom.store(0);
}

// Sizes at or above the limit fail. With a limit of 4096, a request of 4096 bytes throws and a
// request of 4095 goes on to malloc.
void* operator new(size_t size)
{
    size_t limit = failingFrom.load(std::memory_order_relaxed);
    if (limit != 0 && size >= limit)
        throw std::bad_alloc();
    // Zero-byte requests ask malloc for one byte, so that new still returns a distinct non-null
    // pointer.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return ::operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form passes through the throwing new, so the failing limit applies to it too; it
    // returns null instead of throwing.
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* memory) noexcept
{
    // Every new above takes its memory from malloc, so each delete form hands it back to free.
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
