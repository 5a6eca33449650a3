// Named file mappings and environment variables of the platform layer: what the window
// wrapper publishes its shared state through.
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/mapping.h"
#include "support/Scoped.h"

#include <gtest/gtest.h>

#include <cstring>

// Creating the same name a second time gives a handle to the mapping that exists and sets
// ERROR_ALREADY_EXISTS. A handle opened for reading cannot map for writing. Once every handle is
// closed, the name no longer opens, though a view still holds the bytes.
TEST(NamedMapping, ANameGivesEveryOpenerTheSameBytesWhileAHandleOrViewLives)
{
    HANDLE created = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "QV_TEST_MAPPING");
    ASSERT_NE(created, nullptr);
    // Checked after a successful call because the create sets the last error then too, telling a
    // new mapping from one that exists.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE again = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "QV_TEST_MAPPING");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(again);

    HANDLE writer = OpenFileMappingA(FILE_MAP_WRITE, FALSE, "QV_TEST_MAPPING");
    ASSERT_NE(writer, nullptr);
    void* view = MapViewOfFile(writer, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    uint64_t value = 0x1122334455667788ull;
    std::memcpy(view, &value, sizeof value);
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(writer);

    HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, "QV_TEST_MAPPING");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);  // opened for reading only
    const void* readView = MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(readView, nullptr);
    uint64_t read = 0;
    std::memcpy(&read, readView, sizeof read);
    EXPECT_EQ(read, value);
    // Offset 8 equals the mapping's 8-byte size, so no byte is left to map.
    EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_READ, 0, 8, 0), nullptr);  // past the end
    CloseHandle(reader);
    CloseHandle(created);
    // The view alone still holds the mapping, but not its name once every handle is gone.
    std::memcpy(&read, readView, sizeof read);
    EXPECT_EQ(read, value);
    UnmapViewOfFile(readView);
    EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "QV_TEST_MAPPING"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "QV_TEST_EMPTY"), nullptr);
    // Both a size of zero and a size with a nonzero high word, 1 << 32 bytes or more, are refused.
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 1, 0, "QV_TEST_HUGE"), nullptr);
}

TEST(Environment, VariablesAreSetReadRemovedAndExpanded)
{
    ScopedEnvironment restored("QV-TEST-VARIABLE", nullptr);
    ASSERT_TRUE(SetEnvironmentVariableA("QV-TEST-VARIABLE", "value with spaces"));
    char buffer[64];
    // 17 is the length of "value with spaces" without the terminator; a buffer too small gets back
    // the size needed with it, 18.
    EXPECT_EQ(GetEnvironmentVariableA("QV-TEST-VARIABLE", buffer, sizeof buffer), 17u);
    EXPECT_STREQ(buffer, "value with spaces");
    EXPECT_EQ(GetEnvironmentVariableA("QV-TEST-VARIABLE", buffer, 5), 18u);  // too small: the size needed
    char expanded[64];
    // A %NAME% that is not defined and a lone trailing % are both kept as they are; the count
    // returned includes the terminator.
    EXPECT_EQ(ExpandEnvironmentStringsA("[%QV-TEST-VARIABLE%] %UNDEFINED_QV% 100%", expanded, sizeof expanded),
              static_cast<DWORD>(std::strlen("[value with spaces] %UNDEFINED_QV% 100%") + 1));
    EXPECT_STREQ(expanded, "[value with spaces] %UNDEFINED_QV% 100%");
    ASSERT_TRUE(SetEnvironmentVariableA("QV-TEST-VARIABLE", nullptr));
    EXPECT_EQ(GetEnvironmentVariableA("QV-TEST-VARIABLE", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    // A name containing '=' cannot be set.
    EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
}
