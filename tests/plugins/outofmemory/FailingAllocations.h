// Test helper for the out-of-memory tests' own program, whose operator new and delete it
// replaces: while a FailingAllocations lives, every allocation through operator new of at
// least the given size fails with std::bad_alloc, on every thread.
#pragma once

#include <cstddef>

class FailingAllocations {
public:
    explicit FailingAllocations(size_t bytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
