// Global memory blocks: each block keeps its byte count just before the bytes its handle
// points at, so that a block's size can be asked (GlobalSize).
#pragma once

#include <cstddef>

// Internal to each file that includes it: nothing here leaves the platform library.
namespace plat_global {
namespace {

// Room for the size, keeping the bytes aligned for any type.
constexpr size_t kHeaderBytes = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

inline void* BlockOf(void* handle)
{
    return static_cast<char*>(handle) - kHeaderBytes;
}

inline void* HandleOf(void* block)
{
    return static_cast<char*>(block) + kHeaderBytes;
}

inline size_t& SizeOf(void* handle)
{
    return *static_cast<size_t*>(BlockOf(handle));
}

}  // namespace
}  // namespace plat_global
