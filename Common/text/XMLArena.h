// XMLArena: the memory of the elements and texts a document's reader builds. Hands out
// pieces of 64 KB blocks front to back and gives nothing back before Release, which frees
// every block at once. Freed blocks wait in a bounded per-thread cache, so documents
// loaded one after another reuse memory that is already mapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>

class XMLArena : public std::pmr::memory_resource {
public:
    XMLArena() = default;
    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;
    ~XMLArena() override { Release(); }

    void Release();

    // What the reader takes: the next piece of the current block, without a virtual call.
    void* Allocate(size_t bytes, size_t alignment)
    {
        uintptr_t at = (reinterpret_cast<uintptr_t>(cursor) + alignment - 1) & ~(static_cast<uintptr_t>(alignment) - 1);
        if (cursor && at + bytes <= reinterpret_cast<uintptr_t>(limit)) {
            cursor = reinterpret_cast<char*>(at + bytes);
            return reinterpret_cast<void*>(at);
        }
        return AllocateInNewBlock(bytes, alignment);
    }

    // Set once an element from elsewhere is attached below one of this arena's elements:
    // from then on deleting a subtree of the arena must look at every element in it.
    void MarkForeignChild() { holdsForeign = true; }
    bool HoldsForeignChildren() const { return holdsForeign; }

private:
    struct Block {
        Block* next;
        size_t size;
    };
    static constexpr size_t kBlockSize = 64 * 1024;

    void* do_allocate(size_t bytes, size_t alignment) override { return Allocate(bytes, alignment); }
    void* AllocateInNewBlock(size_t bytes, size_t alignment);
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    char* NewBlock(size_t size);

    Block* blocks = nullptr;
    char* cursor = nullptr;
    char* limit = nullptr;
    bool holdsForeign = false;
};
