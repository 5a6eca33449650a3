// The block arena of XML documents.
#include "text/XMLArena.h"

#include <cstdint>
#include <new>

namespace {

// Room for the block link, kept at the strictest alignment.
constexpr size_t kLinkSize = alignof(std::max_align_t);

}  // namespace

char* XMLArena::NewBlock(size_t size)
{
    char* memory = static_cast<char*>(::operator new(kLinkSize + size));
    Block* block = reinterpret_cast<Block*>(memory);
    block->next = blocks;
    blocks = block;
    return memory + kLinkSize;
}

void* XMLArena::do_allocate(size_t bytes, size_t alignment)
{
    uintptr_t at = (reinterpret_cast<uintptr_t>(cursor) + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
    if (cursor && at + bytes <= reinterpret_cast<uintptr_t>(limit)) {
        cursor = reinterpret_cast<char*>(at + bytes);
        return reinterpret_cast<void*>(at);
    }
    // Large pieces get a block of their own, so the current block keeps its free room.
    if (bytes + alignment > kBlockSize / 4) {
        char* own = NewBlock(bytes + alignment);
        uintptr_t start = (reinterpret_cast<uintptr_t>(own) + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
        return reinterpret_cast<void*>(start);
    }
    cursor = NewBlock(kBlockSize);
    limit = cursor + kBlockSize;
    return do_allocate(bytes, alignment);
}

void XMLArena::Release()
{
    while (blocks) {
        Block* next = blocks->next;
        ::operator delete(blocks);
        blocks = next;
    }
    cursor = limit = nullptr;
}
