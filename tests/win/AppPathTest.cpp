/*
 * Tests the program folder helpers: ProgramFolderOf and its wide form cut an executable path down
 * to the folder the program uses, AppPath and its wide and string forms format a name and put that
 * folder in front, and FormatStatic, TimeStamp and the Fill functions are checked on fixed inputs.
 * The program path is set through the test hooks before any test runs, so the folder in every
 * expected result is QV_PROGRAM_DIR with a slash. AppPath, AppPathW and FormatStatic write into
 * static buffers, so each result is read before the next call.
 */
#include "win/AppPath.h"
#include "support/Scoped.h"
#include "support/WideName.h"

#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The test program stands in the build's tests/ folder; the program folder it uses for
// AppPath is the build's bin/ folder, where the program and its files are.
const bool programFolderIsBin = [] {
    // The lambda runs during static initialisation, before main and so before any test, so every
    // AppPath call below already resolves against QV_PROGRAM_DIR.
    plat::test::SetProgramPath(QV_PROGRAM_DIR "/qvtests");
    return true;
}();

}  // namespace

TEST(AppPath, ProgramFolderDropsALastReleaseOrDebugFolder)
{
    struct Case {
        const char* executable;
        const char* folder;
    };
    // The cases pin the rule: a last folder whose name ends in Release or Debug, in any case, is
    // dropped (PreRelease and MyDebug included), Release under Debug drops both, Debug under
    // Release drops only Debug, and Releases stays; both separator styles work, and a bare name or
    // empty path gives an empty folder.
    const Case cases[] = {
        {"C:\\Game\\Release\\game.exe", "C:\\Game\\"},
        {"C:\\Game\\game.exe", "C:\\Game\\"},
        {"C:\\Src\\debug\\game.exe", "C:\\Src\\"},
        {"C:\\game.exe", "C:\\"},
        {"C:\\A\\PreRelease\\game.exe", "C:\\A\\"},
        {"C:\\A\\MyDebug\\game.exe", "C:\\A\\"},
        {"C:\\A\\Debug\\Release\\game.exe", "C:\\A\\"},
        {"C:\\A\\Release\\Debug\\game.exe", "C:\\A\\Release\\"},
        {"C:\\A\\Releases\\game.exe", "C:\\A\\Releases\\"},
        {"/opt/game/Release/pimbleland", "/opt/game/"},
        {"/opt/game/bin/pimbleland", "/opt/game/bin/"},
        {"/home/u/DEBUG/pimbleland", "/home/u/"},
        {"/Release/pimbleland", "/"},
        {"/pimbleland", "/"},
        {"pimbleland", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramFolderOf(c.executable), c.folder) << c.executable;
        std::string narrow = c.executable;
        std::string expected = c.folder;
        // Each case also checks the wide version, which must give the same folder.
        EXPECT_EQ(ProgramFolderOfW(WideName(narrow)), WideName(expected)) << c.executable;
    }
}

TEST(AppPath, NamesLieInTheProgramFolder)
{
    const std::string folder = QV_PROGRAM_DIR "/";
    // The backslash in the name is kept as written; only the folder is put in front of the
    // formatted name.
    EXPECT_EQ(std::string(AppPath("data\\stage%d.lev", 1)), folder + "data\\stage1.lev");
    EXPECT_EQ(std::string(AppPath("log.txt")), folder + "log.txt");
    EXPECT_EQ(AppPathString("shot%d.tga", 3), folder + "shot3.tga");
    EXPECT_EQ(std::wstring(AppPathW(L"%ls-%d", L"kelvra", 2)), WideName(folder) + L"kelvra-2");

    // One static buffer: the second call overwrites the first result.
    char* first = AppPath("a");
    char* second = AppPath("b");
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(first), folder + "b");

    // Overlong names are cut to the 259 characters of the buffer.
    std::string longName(5000, 'x');
    EXPECT_EQ(std::strlen(AppPath("%s", longName.c_str())), 259u);
    EXPECT_EQ(std::string(AppPath("%s", longName.c_str())).substr(0, folder.size()), folder);
    // The wide buffer is cut at the same 259 characters.
    std::wstring longWide(400, L'y');
    EXPECT_EQ(std::wcslen(AppPathW(L"%ls", longWide.c_str())), 259u);
    // AppPathString returns a std::string and is not held to 259: the formatting keeps 2999 of the
    // 5000 characters, as FormatStatic does, and the whole folder is put in front.
    EXPECT_EQ(AppPathString("%s", longName.c_str()).size(), folder.size() + 2999);
}

TEST(AppPathHelpers, FormatStaticAndTimeStamp)
{
    EXPECT_STREQ(FormatStatic("%d|%f", -3, 0.5), "-3|0.500000");
    // FormatStatic also writes into one static buffer, so every call returns the same pointer;
    // text is cut at 2999 characters.
    char* first = FormatStatic("x");
    EXPECT_EQ(FormatStatic("y"), first);
    std::string longText(4000, 'z');
    EXPECT_EQ(std::strlen(FormatStatic("%s", longText.c_str())), 2999u);

    SYSTEMTIME time{};
    time.wYear = 2005;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 14;
    time.wMinute = 5;
    time.wSecond = 9;
    time.wMilliseconds = 42;
    {
        // ScopedLocalTime fixes the clock only inside this block; the stamp gives the fields day
        // first and the time to the millisecond, each zero padded.
        ScopedLocalTime fake(time);
        EXPECT_STREQ(TimeStamp(), "<07.03.2005-14:05:09:042>");
    }
    // Once the real clock is back only the length is fixed: 25 characters.
    EXPECT_EQ(std::strlen(TimeStamp()), 25u);
}

TEST(AppPathHelpers, MemoryFills)
{
    struct Case {
        void (*fill)(void*, uint32_t, uint32_t);
        uint32_t count;
        uint32_t value;
        std::string expected;  // of a 16-byte buffer of '.'
    };
    // count is a byte count and only whole values are written, each low byte first: Fill24 with 5
    // writes one three-byte value, Fill32 with 10 writes two, and Fill8 and Fill16 take only the
    // low 8 and 16 bits of value.
    const Case cases[] = {
        {Fill8, 7, 0x1234AB, "\xAB\xAB\xAB\xAB\xAB\xAB\xAB........."},
        {Fill8, 0, 0xAB, "................"},
        {Fill16, 6, 0x1234, "\x34\x12\x34\x12\x34\x12.........."},
        {Fill16, 8, 0xFFFF1234, "\x34\x12\x34\x12\x34\x12\x34\x12........"},
        {Fill24, 15, 0xCCBBAA, "\xAA\xBB\xCC\xAA\xBB\xCC\xAA\xBB\xCC\xAA\xBB\xCC\xAA\xBB\xCC."},
        {Fill24, 5, 0xCCBBAA, "\xAA\xBB\xCC............."},
        {Fill32, 10, 0x44332211, "\x11\x22\x33\x44\x11\x22\x33\x44........"},
    };
    for (const Case& c : cases) {
        std::string buffer(16, '.');
        c.fill(&buffer[0], c.count, c.value);
        EXPECT_EQ(buffer, c.expected) << c.count;
    }
}
