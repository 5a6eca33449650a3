/*
 * Checks the global-memory layer: blocks report their requested size and lock to their own handle.
 * Resizing keeps the contents and zeroes the grown bytes under GHND, and a null or impossible
 * request gives zero or null.
 */
#include "plat/heap.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, BlocksKnowTheirSizeAndZeroWhatTheyGrowWhenAsked)
{
    HGLOBAL block = GlobalAlloc(GHND, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 10u);
    // Locking returns the handle itself, so the handle and the pointer are the same value.
    EXPECT_EQ(GlobalLock(block), block);
    std::memset(GlobalLock(block), 0xAB, 10);

    block = GlobalReAlloc(block, 1000, GHND);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 1000u);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    EXPECT_EQ(bytes[9], 0xAB);
    for (size_t i = 10; i < 1000; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    block = GlobalReAlloc(block, 4, 0);
    EXPECT_EQ(GlobalSize(block), 4u);
    EXPECT_EQ(GlobalFree(block), nullptr);

    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX), nullptr);
}
