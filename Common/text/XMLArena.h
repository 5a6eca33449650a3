// XMLArena: the memory of the elements and texts a document's reader builds. Hands out
// pieces of 64 KB blocks front to back and gives nothing back before Release, which frees
// every block at once. Blocks that small come from the heap's free lists, so documents
// loaded one after another reuse the same memory.
#pragma once

#include <cstddef>
#include <memory_resource>

class XMLArena : public std::pmr::memory_resource {
public:
    XMLArena() = default;
    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;
    ~XMLArena() override { Release(); }

    void Release();

private:
    struct Block {
        Block* next;
    };
    static constexpr size_t kBlockSize = 64 * 1024;

    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
    char* NewBlock(size_t size);

    Block* blocks = nullptr;
    char* cursor = nullptr;
    char* limit = nullptr;
};
