/*
 * Runs the platform layer's file, link, transaction, search, module and process calls against real
 * files in a temporary folder. Each test makes its files through TempFolder, drives them through
 * the Win32-style calls, and checks both the return values and the last-error codes. Where a
 * failed call could leave a handle open, the test compares the layer's open-handle count before
 * and after. Small helpers open files with one sharing mode, turn a link's reparse record into
 * text, read a file's mode bits and list a search's matches, and child-process helpers run code in
 * forked processes.
 */
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/Scoped.h"
#include "support/WideName.h"

#include "plat/directory.h"
#include "plat/error.h"
#include "plat/file.h"
#include "plat/module.h"
#include "plat/process.h"
#include "plat/testhooks.h"
#include "plat/window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace {

// CreateFileA with read sharing, normal attributes and no template, so tests vary only the name,
// the access and the creation disposition.
HANDLE Open(const std::string& name, DWORD access, DWORD creation)
{
    return CreateFileA(name.c_str(), access, FILE_SHARE_READ, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// Goes through the creation dispositions. OPEN_EXISTING fails before the file exists, CREATE_NEW
// makes it once and then fails, OPEN_ALWAYS keeps the six bytes and TRUNCATE_EXISTING empties the
// file.
TEST(PlatformFiles, CreationModes)
{
    TempFolder folder;
    std::string name = folder.PathOf("f.bin");
    EXPECT_EQ(Open(name, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    HANDLE created = Open(name, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(created, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    EXPECT_TRUE(CloseHandle(created));
    // A handle already closed cannot be closed a second time.
    EXPECT_FALSE(CloseHandle(created));
    EXPECT_EQ(Open(name, GENERIC_WRITE, CREATE_NEW), INVALID_HANDLE_VALUE);
    // 9 lies outside the dispositions CREATE_NEW through TRUNCATE_EXISTING, so the open is
    // refused.
    EXPECT_EQ(Open(name, GENERIC_READ, 9), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(folder.Folder(), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);  // no folders

    HANDLE kept = Open(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
    EXPECT_EQ(GetFileSize(kept, nullptr), 6u);
    CloseHandle(kept);
    HANDLE emptied = Open(name, GENERIC_WRITE, TRUNCATE_EXISTING);
    EXPECT_EQ(GetFileSize(emptied, nullptr), 0u);
    CloseHandle(emptied);
    // A null handle and a null name fail rather than crash.
    EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

// Reads, writes through the wrong access, flushes and moves the pointer from each origin, all on a
// ten-byte file.
TEST(PlatformFiles, ReadingWritingAndSeeking)
{
    TempFolder folder;
    folder.Write("f.bin", "0123456789");
    HANDLE file = Open(folder.PathOf("f.bin"), GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, buffer, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 4u);
    // After 4 of the 10 bytes, 6 remain, so a 16-byte read returns TRUE with a count of 6.
    EXPECT_TRUE(ReadFile(file, buffer, 16, &got, nullptr));  // short at the end: still success
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    DWORD written = 9;
    EXPECT_FALSE(WriteFile(file, "x", 1, &written, nullptr));  // opened for reading only
    // The count is set to 0 even though the write fails, replacing the 9 put there first.
    EXPECT_EQ(written, 0u);
    // Flushing needs write access too, as the writer handle below shows.
    EXPECT_FALSE(FlushFileBuffers(file));

    // From the end, 10 - 3 = 7; from there, 7 - 8 = -1 falls before the start and fails, and 3 is
    // no move method; the position stays at 7.
    EXPECT_EQ(SetFilePointer(file, -3, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(file, -8, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 3), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 7u);  // failures do not move it
    LONG high = 0;
    // Given a high part, an offset this small leaves it 0.
    EXPECT_EQ(SetFilePointer(file, 2, &high, FILE_BEGIN), 2u);
    EXPECT_EQ(high, 0);
    CloseHandle(file);

    // A closed handle neither reads nor moves its pointer; a handle opened for writing cannot read
    // but can flush.
    EXPECT_FALSE(ReadFile(file, buffer, 1, &got, nullptr));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    HANDLE writer = Open(folder.PathOf("f.bin"), GENERIC_WRITE, OPEN_EXISTING);
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &got, nullptr));
    EXPECT_TRUE(FlushFileBuffers(writer));
    CloseHandle(writer);
}

// A FIFO and device files are refused for every access and disposition; the handle count shows no
// failed open left a handle behind.
TEST(PlatformFiles, OnlyRegularFilesOpenAndNothingWaitsOnAPeer)
{
    TempFolder folder;
    std::string fifo = folder.PathOf("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    size_t handles = plat::test::OpenHandleCount();
    // Opening a FIFO for reading would wait for a writer, for writing would wait for a reader.
    for (DWORD access : {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE})
        for (DWORD creation : {DWORD(OPEN_EXISTING), DWORD(OPEN_ALWAYS), DWORD(CREATE_ALWAYS)})
            EXPECT_EQ(Open(fifo, access, creation), INVALID_HANDLE_VALUE) << access << " " << creation;
    // Device files are not regular files either, so they are refused as well.
    EXPECT_EQ(Open("/dev/null", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open("/dev/zero", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(plat::test::OpenHandleCount(), handles);
}

// Without MOVEFILE_REPLACE_EXISTING an existing target is an error and stays as it was; with the
// flag the source replaces it and goes away. A source that no longer exists fails with
// ERROR_FILE_NOT_FOUND even when replacing is allowed.
TEST(PlatformFiles, MoveReplacesOnlyWhenAsked)
{
    TempFolder folder;
    folder.Write("a", "A");
    folder.Write("b", "B");
    EXPECT_FALSE(MoveFileExA(folder.PathOf("a").c_str(), folder.PathOf("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(folder.Read("b"), "B");
    EXPECT_TRUE(MoveFileExA(folder.PathOf("a").c_str(), folder.PathOf("b").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(folder.Read("b"), "A");
    EXPECT_FALSE(folder.Exists("a"));
    EXPECT_TRUE(MoveFileExA(folder.PathOf("b").c_str(), folder.PathOf("c").c_str(), 0));
    EXPECT_FALSE(MoveFileExA(folder.PathOf("b").c_str(), folder.PathOf("d").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileExA(folder.PathOf("c").c_str(), folder.PathOf("d").c_str(), 0x2));  // copying is not offered
}

namespace {

// The text DeviceIoControl reports for the link `name`, and its relative flag; "?" with the
// last error when it reports none.
std::string LinkTextOf(const std::string& name, bool* relative = nullptr, DWORD outSize = 4096)
{
    // Access 0 with FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, not its target; a failure
    // here gives "no handle", which never looks like a "?" error text.
    HANDLE link = CreateFileA(name.c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (link == INVALID_HANDLE_VALUE)
        return "no handle";
    std::vector<unsigned char> storage(outSize + 1);
    DWORD size = 0;
    BOOL read = DeviceIoControl(link, FSCTL_GET_REPARSE_POINT, nullptr, 0, storage.data(), outSize, &size, nullptr);
    // Saved before CloseHandle, so closing cannot overwrite the reason the query failed.
    DWORD error = GetLastError();
    CloseHandle(link);
    if (!read)
        return "?" + std::to_string(error);
    REPARSE_DATA_BUFFER record;
    // Copied out of the byte storage into a properly typed record before its fields are read.
    std::memcpy(&record, storage.data(), sizeof record);
    EXPECT_EQ(record.ReparseTag, IO_REPARSE_TAG_SYMLINK);
    const auto& symbolic = record.SymbolicLinkReparseBuffer;
    // Offset of the path buffer from the start of the record; the substitute and print names sit
    // inside that buffer at their own offsets.
    const size_t names = offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer.PathBuffer);
    // The size reported ends just after the substitute name, the header up to the path buffer plus
    // the name's byte length; ReparseDataLength counts from the symbolic-link part on, and the
    // print name has the same length.
    EXPECT_EQ(size, names + symbolic.SubstituteNameLength);
    EXPECT_EQ(record.ReparseDataLength, size - offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer));
    EXPECT_EQ(symbolic.PrintNameLength, symbolic.SubstituteNameLength);
    std::string text;
    // Each 16-bit unit is cut to its low byte, so a target whose bytes map to one unit each, as in
    // the absolute link, reads back unchanged.
    for (size_t i = 0; i < symbolic.SubstituteNameLength / sizeof(WCHAR); ++i) {
        WCHAR unit;
        std::memcpy(&unit, storage.data() + names + symbolic.SubstituteNameOffset + i * sizeof unit, sizeof unit);
        text += static_cast<char>(unit);
    }
    // On every early return the flag is left untouched.
    if (relative)
        *relative = symbolic.Flags & SYMLINK_FLAG_RELATIVE;
    return text;
}

// The permission and special bits of the path's mode, following links; 0 when stat fails, which
// cannot be told apart from a real mode of 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info = {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

// A link opened itself tells its text, also when it names nothing; without the flag the link
// is followed, and a loop of links fails.
TEST(PlatformFiles, SymbolicLinksOpenedThemselvesTellTheirText)
{
    TempFolder folder;
    folder.Write("file", "x");
    ASSERT_EQ(symlink("file", folder.PathOf("relative").c_str()), 0);
    ASSERT_EQ(symlink("/no/such/\xE4", folder.PathOf("absolute").c_str()), 0);
    ASSERT_EQ(symlink("loop", folder.PathOf("loop").c_str()), 0);
    // Counted after setup, so only the calls below are measured.
    size_t handles = plat::test::OpenHandleCount();

    bool relative = false;
    EXPECT_EQ(LinkTextOf(folder.PathOf("relative"), &relative), "file");
    EXPECT_TRUE(relative);
    // "RELATIVE" still finds the link named "relative".
    EXPECT_EQ(LinkTextOf(folder.PathOf("RELATIVE"), &relative), "file");  // letter case ignored
    EXPECT_EQ(LinkTextOf(folder.PathOf("absolute"), &relative), "/no/such/\xE4");
    EXPECT_FALSE(relative);
    EXPECT_EQ(LinkTextOf(folder.PathOf("loop")), "loop");
    // A regular file opened with the flag gets ERROR_NOT_A_REPARSE_POINT.
    EXPECT_EQ(LinkTextOf(folder.PathOf("file")), "?" + std::to_string(ERROR_NOT_A_REPARSE_POINT));
    EXPECT_EQ(LinkTextOf(folder.PathOf("missing")), "no handle");
    // Room for the header and three units, one short of the four in "file", so the query fails
    // with ERROR_INSUFFICIENT_BUFFER; one unit more is enough.
    const DWORD tooSmall = offsetof(REPARSE_DATA_BUFFER, SymbolicLinkReparseBuffer.PathBuffer) + 3 * sizeof(WCHAR);
    EXPECT_EQ(LinkTextOf(folder.PathOf("relative"), nullptr, tooSmall),
              "?" + std::to_string(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(LinkTextOf(folder.PathOf("relative"), nullptr, tooSmall + sizeof(WCHAR)), "file");

    // A link handle neither reads nor writes; a link opens itself only for its attributes.
    HANDLE link = CreateFileA(folder.PathOf("relative").c_str(), 0, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(link, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD count = 0;
    EXPECT_FALSE(ReadFile(link, &byte, 1, &count, nullptr));
    EXPECT_FALSE(WriteFile(link, "y", 1, &count, nullptr));
    // A control code other than the reparse query is refused with ERROR_INVALID_FUNCTION.
    EXPECT_FALSE(DeviceIoControl(link, 0x00090028u, nullptr, 0, nullptr, 0, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
    CloseHandle(link);
    EXPECT_FALSE(DeviceIoControl(nullptr, FSCTL_GET_REPARSE_POINT, nullptr, 0, nullptr, 0, &count, nullptr));
    // Asked for reading, a link cannot be opened as itself.
    EXPECT_EQ(CreateFileA(folder.PathOf("relative").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE);

    HANDLE followed = Open(folder.PathOf("relative"), GENERIC_READ, OPEN_EXISTING);
    EXPECT_TRUE(ReadFile(followed, &byte, 1, &count, nullptr));
    EXPECT_EQ(byte, 'x');
    CloseHandle(followed);
    // Following a link that points to itself fails with ERROR_CANT_RESOLVE_FILENAME.
    EXPECT_EQ(Open(folder.PathOf("loop"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANT_RESOLVE_FILENAME));
    EXPECT_EQ(plat::test::OpenHandleCount(), handles);
}

// A file made by CREATE_NEW after a template takes the template's mode; access 0 opens a file
// for its attributes even when it may not be read; other creations ignore the template.
TEST(PlatformFiles, NewFilesTakeTheModeOfTheirTemplate)
{
    TempFolder folder;
    folder.Write("model", "m");
    // With mode 0 the model still opens with access 0 and reports its size, but reading it fails.
    ASSERT_EQ(chmod(folder.PathOf("model").c_str(), 0), 0);
    HANDLE model = Open(folder.PathOf("model"), 0, OPEN_EXISTING);
    ASSERT_NE(model, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(model, nullptr), 1u);
    char byte = 0;
    DWORD count = 0;
    EXPECT_FALSE(ReadFile(model, &byte, 1, &count, nullptr));
    // Each mode is set on the model just before its create, so the new file takes the template's
    // mode at the moment of creation.
    for (mode_t mode : {0640, 0604, 0751}) {
        ASSERT_EQ(chmod(folder.PathOf("model").c_str(), mode), 0);
        const std::string name = folder.PathOf("new" + std::to_string(mode));
        HANDLE made = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, model);
        ASSERT_NE(made, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(WriteFile(made, "n", 1, &count, nullptr));
        CloseHandle(made);
        EXPECT_EQ(ModeOf(name), mode) << std::oct << mode;
    }
    // The mask is fixed at 022 so the files made without the template's mode have a known result;
    // the old mask is put back afterwards.
    const mode_t mask = umask(022);
    HANDLE plain = CreateFileA(folder.PathOf("plain").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    CloseHandle(plain);
    EXPECT_EQ(ModeOf(folder.PathOf("plain")), 0644u);
    // CREATE_ALWAYS with the template still gives 0644, not the model's 0751.
    HANDLE always = CreateFileA(folder.PathOf("always").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, model);
    CloseHandle(always);
    EXPECT_EQ(ModeOf(folder.PathOf("always")), 0644u);
    umask(mask);
    CloseHandle(model);
}

// Where the template's mode cannot be given to the new file (a file system without modes), no
// file is left at the private mode it was made with: the call fails.
TEST(PlatformFiles, ANewFileThatCannotTakeTheTemplatesModeIsNotMade)
{
    TempFolder folder;
    folder.Write("model", "m");
    ASSERT_EQ(chmod(folder.PathOf("model").c_str(), 0644), 0);
    const std::string model = folder.PathOf("model"), made = folder.PathOf("made");
    // The lambda returns 0 only when the create failed with ERROR_ACCESS_DENIED; afterwards the
    // made file must not exist.
    EXPECT_EQ(RunWithFailingModeChanges([&] {
                  HANDLE from = Open(model, 0, OPEN_EXISTING);
                  HANDLE file = CreateFileA(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, from);
                  int result = file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED ? 0 : 1;
                  CloseHandle(file);
                  CloseHandle(from);
                  return result;
              }),
              0);
    EXPECT_FALSE(folder.Exists("made"));
}

// A transaction holds one new file, which readers do not see until the commit; a transaction
// closed or rolled back before it leaves nothing, and one that ended takes no more.
TEST(PlatformFiles, TransactionsReplaceAFileOnlyWhenTheyCommit)
{
    TempFolder folder;
    folder.Write("t.bin", "old");
    const std::string target = folder.PathOf("t.bin");
    size_t handles = plat::test::OpenHandleCount();
    // Opens the target for writing with CREATE_ALWAYS through the given transaction.
    auto start = [&](HANDLE transaction) {
        return CreateFileTransactedA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, transaction,
                                     nullptr, nullptr);
    };
    HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    HANDLE file = start(transaction);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A second file in the same transaction is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(start(transaction), INVALID_HANDLE_VALUE);  // one file a transaction
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "new", 3, &written, nullptr));
    CloseHandle(file);
    // Closing the file is not enough; the old contents stay until the commit.
    EXPECT_EQ(folder.Read("t.bin"), "old");
    EXPECT_TRUE(CommitTransaction(transaction));
    EXPECT_EQ(folder.Read("t.bin"), "new");
    // A committed transaction is over: commit, rollback and new files all fail, with
    // ERROR_TRANSACTION_NOT_ACTIVE where checked.
    EXPECT_FALSE(CommitTransaction(transaction));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TRANSACTION_NOT_ACTIVE));
    EXPECT_FALSE(RollbackTransaction(transaction));
    EXPECT_EQ(start(transaction), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TRANSACTION_NOT_ACTIVE));
    CloseHandle(transaction);

    // Rolling back first or just closing the transaction both leave "new" and exactly one folder
    // entry, so no pending file stays behind.
    for (bool rollBack : {true, false}) {
        transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
        file = start(transaction);
        WriteFile(file, "lost", 4, &written, nullptr);
        CloseHandle(file);
        if (rollBack) {
            EXPECT_TRUE(RollbackTransaction(transaction));
        }
        CloseHandle(transaction);
        EXPECT_EQ(folder.Read("t.bin"), "new");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Folder()),
                                std::filesystem::directory_iterator()),
                  1);
    }

    transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    EXPECT_TRUE(CommitTransaction(transaction));  // nothing in it
    CloseHandle(transaction);
    transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    // Read-write access and OPEN_ALWAYS are refused in a transaction; the form that works above is
    // write access with CREATE_ALWAYS.
    EXPECT_EQ(CreateFileTransactedA(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr,
                                    transaction, nullptr, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileTransactedA(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr, transaction,
                                    nullptr, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CloseHandle(transaction);
    // Without a transaction handle the call fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(start(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // No failed or finished transaction call left a handle open.
    EXPECT_EQ(plat::test::OpenHandleCount(), handles);
}

// Names are found whatever their letter case, each part of the path on its own, and backslashes
// count as separators; a missing middle folder still fails. The wide call opens the same file as
// its narrow name, and a wide name that names nothing fails.
TEST(PlatformFiles, CaseInsensitiveFallbackAndWideNames)
{
    TempFolder folder;
    folder.Write("Sub/Inner/File.TXT", "x");
    folder.Write("sub2/file.txt", "y");
    for (const char* name : {"Sub/Inner/File.TXT", "sub\\inner\\file.txt", "SUB/INNER/FILE.txt"}) {
        HANDLE file = Open(folder.PathOf(name), GENERIC_READ, OPEN_EXISTING);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << name;
        CloseHandle(file);
    }
    EXPECT_EQ(Open(folder.PathOf("sub/missing/file.txt"), GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);

    std::string narrow = folder.PathOf("SUB2/FILE.TXT");
    HANDLE file = CreateFileW(WideName(narrow).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(CreateFileW(L"/tmp/\x4E00", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

// The real program path is absolute, and the length returned matches the text. A path set by the
// test is reported in full; a buffer that is too small gets the cut text with a terminator and its
// own size back.
TEST(PlatformModules, ProgramPathIsNativeAndCanBeSetByTests)
{
    char path[260];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(std::strlen(path), length);
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), path, sizeof path), length);

    ScopedProgramPath program("/opt/game/Release/pimbleland");
    // "/opt/game/Release/pimbleland" is 28 characters, counted without the terminator.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 28u);
    EXPECT_STREQ(path, "/opt/game/Release/pimbleland");
    char small[5];
    // Five bytes take four characters and the terminator, and the call returns the buffer size, 5.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);  // cut: reports the size
    EXPECT_STREQ(small, "/opt");
    wchar_t wide[260];
    EXPECT_EQ(GetModuleFileNameW(nullptr, wide, 260), 28u);
    EXPECT_STREQ(wide, L"/opt/game/Release/pimbleland");
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 0), 0u);
    // Clearing the set path gives a real path again.
    plat::test::SetProgramPath(nullptr);
    char real[260];
    EXPECT_GT(GetModuleFileNameA(nullptr, real, sizeof real), 0u);
}

namespace {

// The names FindFirstFileA and FindNextFileA give for the pattern, sorted; the error code when
// none.
std::vector<std::string> Found(const std::string& pattern, DWORD* error = nullptr)
{
    // Each name found gets "/" added when it is a folder, and the list is sorted so tests can
    // compare it whatever order the search uses; after the last name the last error must be
    // ERROR_NO_MORE_FILES. When nothing matches, the list is empty and the error is stored if
    // asked for.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        if (error)
            *error = GetLastError();
        return names;
    }
    do
        names.push_back(std::string(found.cFileName) + (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
    while (FindNextFileA(find, &found));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Patterns match whatever the letter case, so "*.tmp" finds B.TMP; "?" stands for one character,
// so "ab.tmp" is left out; "a.tmp.old" does not end in .tmp. A folder part may differ in case and
// use a backslash.
TEST(PlatformFiles, FindingFilesByPattern)
{
    TempFolder folder;
    for (const char* name : {"a.tmp", "B.TMP", "ab.tmp", "a.tmp.old", "sub/c.tmp"})
        folder.Write(name, "x");
    typedef std::vector<std::string> Names;
    struct Case {
        const char* pattern;
        Names names;
    } cases[] = {
        {"*.tmp", {"B.TMP", "a.tmp", "ab.tmp"}},
        {"?.TMP", {"B.TMP", "a.tmp"}},
        {"a*", {"a.tmp", "a.tmp.old", "ab.tmp"}},
        {"*", {"B.TMP", "a.tmp", "a.tmp.old", "ab.tmp", "sub/"}},
        {"SUB\\*.tmp", {"c.tmp"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Found(folder.PathOf(c.pattern)), c.names) << c.pattern;
    DWORD error = 0;
    // No matching name gives ERROR_FILE_NOT_FOUND; a folder that does not exist gives
    // ERROR_PATH_NOT_FOUND.
    EXPECT_TRUE(Found(folder.PathOf("*.bin"), &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Found(folder.PathOf("none/*"), &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(FindNextFileA(nullptr, nullptr));
    EXPECT_FALSE(FindClose(nullptr));
}

// The test's own process opens and reports STILL_ACTIVE; a child that has ended and been waited
// for cannot be opened, failing with ERROR_INVALID_PARAMETER, and neither can id 0.
TEST(PlatformProcesses, ProcessesOpenedByIdRunUntilTheyEnd)
{
    HANDLE self = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(self, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_TRUE(CloseHandle(self));

    pid_t ended = StartChild([] { return 0; });
    ASSERT_EQ(WaitForChild(ended), 0);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(ended)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0), nullptr);
}

// The ids are kept once asked for; a forked child, whose forking thread is its main thread,
// has its own.
TEST(PlatformProcesses, AForkedChildHasItsOwnIds)
{
    ASSERT_EQ(GetCurrentProcessId(), DWORD(getpid()));
    // Asked for before the fork, so the child starts with the parent's ids already kept and must
    // still report its own.
    GetCurrentThreadId();
    int result = RunInChild([] {
        const DWORD own = DWORD(getpid());
        // 1 means the process id was wrong, 2 the thread id, and 3 both.
        return (GetCurrentProcessId() == own ? 0 : 1) | (GetCurrentThreadId() == own ? 0 : 2);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetCurrentProcessId(), DWORD(getpid()));
}
