// The block arena of XML documents.
#include "text/XMLArena.h"

#include <cstdint>
#include <new>
#include <vector>

namespace {

// Room for the block header, kept at the strictest alignment.
constexpr size_t kLinkSize = (sizeof(void*) + sizeof(size_t) + alignof(std::max_align_t) - 1) /
                             alignof(std::max_align_t) * alignof(std::max_align_t);
// At most this many standard blocks wait for reuse on each thread (4 MB).
constexpr size_t kCachedBlocks = 64;

struct BlockCache {
    std::vector<void*> blocks;
    ~BlockCache()
    {
        for (void* block : blocks)
            ::operator delete(block);
    }
};

BlockCache& Cache()
{
    thread_local BlockCache cache;
    return cache;
}

}  // namespace

char* XMLArena::NewBlock(size_t size)
{
    std::vector<void*>& cached = Cache().blocks;
    char* memory;
    if (size == kBlockSize && !cached.empty()) {
        memory = static_cast<char*>(cached.back());
        cached.pop_back();
    } else {
        memory = static_cast<char*>(::operator new(kLinkSize + size));
    }
    Block* block = reinterpret_cast<Block*>(memory);
    block->next = blocks;
    block->size = size;
    blocks = block;
    return memory + kLinkSize;
}

void* XMLArena::AllocateInNewBlock(size_t bytes, size_t alignment)
{
    // Large pieces get a block of their own, so the current block keeps its free room.
    if (bytes + alignment > kBlockSize / 4) {
        char* own = NewBlock(bytes + alignment);
        uintptr_t start = (reinterpret_cast<uintptr_t>(own) + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
        return reinterpret_cast<void*>(start);
    }
    cursor = NewBlock(kBlockSize);
    limit = cursor + kBlockSize;
    return Allocate(bytes, alignment);
}

void XMLArena::Release()
{
    std::vector<void*>& cached = Cache().blocks;
    while (blocks) {
        Block* next = blocks->next;
        if (blocks->size == kBlockSize && cached.size() < kCachedBlocks)
            cached.push_back(blocks);
        else
            ::operator delete(blocks);
        blocks = next;
    }
    cursor = limit = nullptr;
    holdsForeign = false;
}
