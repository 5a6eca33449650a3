#include "io/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/OddTargets.h"
#include "support/TempFolder.h"

#include "plat/error.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

using QV::IO::AtomicFile;
namespace fs = std::filesystem;

namespace {

size_t FilesIn(const TempFolder& folder)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Folder()))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

bool WriteText(AtomicFile& file, const std::string& text)
{
    return file.WriteBlock(text.data(), static_cast<uint32_t>(text.size())) == text.size();
}

bool Save(const std::string& target, const std::string& text)
{
    AtomicFile file(target.c_str());
    return WriteText(file, text) && file.Commit();
}

struct stat StatOf(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

// The names of a folder's entries that are neither links nor folders, sorted.
std::vector<std::string> PlainFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!entry.is_symlink() && !entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNothingElse)
{
    TempFolder folder;
    folder.Write("t.bin", "old contents");
    AtomicFile file(folder.PathOf("t.bin").c_str());
    ASSERT_TRUE(file.IsGood());
    EXPECT_TRUE(WriteText(file, "new"));
    EXPECT_EQ(folder.Read("t.bin"), "old contents");  // nothing shows before the commit
    EXPECT_EQ(file.GetSize(), 3u);
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(folder.Read("t.bin"), "new");
    EXPECT_EQ(FilesIn(folder), 1u);
    EXPECT_FALSE(file.Commit());  // once only

    // Creating a file that was not there, through the stream's typed writers.
    AtomicFile fresh(folder.PathOf("u.bin").c_str());
    fresh.WriteU32(0x64636261);
    EXPECT_TRUE(fresh.Commit());
    EXPECT_EQ(folder.Read("u.bin"), "abcd");
}

TEST(AtomicFile, AFileNotCommittedLeavesTheTargetAsItWas)
{
    TempFolder folder;
    folder.Write("t.bin", "old");
    {
        AtomicFile dropped(folder.PathOf("t.bin").c_str());
        WriteText(dropped, "lost");
    }
    AtomicFile closed(folder.PathOf("t.bin").c_str());
    WriteText(closed, "lost too");
    closed.Close();
    EXPECT_FALSE(closed.Commit());
    EXPECT_EQ(folder.Read("t.bin"), "old");
    EXPECT_EQ(FilesIn(folder), 1u);

    AtomicFile nowhere(folder.PathOf("missing/t.bin").c_str());
    EXPECT_FALSE(nowhere.IsGood());
    EXPECT_FALSE(WriteText(nowhere, "x"));
    EXPECT_FALSE(nowhere.Commit());
    AtomicFile readMode;
    EXPECT_FALSE(readMode.Open(folder.PathOf("t.bin").c_str(), 1));
}

TEST(AtomicFile, AFullDiskFailsTheCommitAndKeepsTheOldFile)
{
    TempFolder folder;
    folder.Write("t.bin", "old");
    std::string target = folder.PathOf("t.bin");
    int result = RunWithFileSizeLimit(1000, [&] {
        AtomicFile file(target.c_str());
        std::string block(600, 'x');
        bool first = WriteText(file, block);
        bool second = WriteText(file, block);  // reaches the limit
        bool failedFlag = file.WriteFailed();
        bool committed = file.Commit();
        return (first ? 1 : 0) | (second ? 2 : 0) | (failedFlag ? 4 : 0) | (committed ? 8 : 0);
    });
    EXPECT_EQ(result, 1 | 4);
    EXPECT_EQ(folder.Read("t.bin"), "old");
    EXPECT_EQ(FilesIn(folder), 1u);
}

TEST(AtomicFile, WritersOfOneTargetDoNotShareATemporaryFile)
{
    TempFolder folder;
    std::string target = folder.PathOf("t.bin");
    AtomicFile first(target.c_str());
    AtomicFile second(target.c_str());
    ASSERT_TRUE(first.IsGood());
    ASSERT_TRUE(second.IsGood());
    WriteText(first, "first");
    WriteText(second, "second");
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(folder.Read("t.bin"), "first");
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(folder.Read("t.bin"), "second");
    EXPECT_EQ(FilesIn(folder), 1u);
}

// A writer killed midway leaves its temporary file: the next save of that target removes
// those whose process has ended, and nothing else.
TEST(AtomicFile, TemporariesOfWritersThatNoLongerRunGoWithTheNextSave)
{
    TempFolder folder;
    pid_t ended = StartChild([] { return 0; });
    ASSERT_EQ(WaitForChild(ended), 0);
    const std::string gone = std::to_string(ended);
    const std::string abandoned[] = {"t.bin.~" + gone + "-3.tmp", "T.BIN.~" + gone + "-12.TMP"};
    const std::string kept[] = {
        "t.bin.~" + std::to_string(getppid()) + "-0.tmp",   // a writer that still runs
        "t.bin.~" + std::to_string(getpid()) + "-900.tmp",  // this process's own
        "u.bin.~" + gone + "-0.tmp",                        // another target's
        "t.bin.~" + gone + ".tmp",                          // not a temporary's name
        "t.bin.~" + gone + "-1.tmp.old",
        "t.bin",
    };
    for (const std::string& name : abandoned)
        folder.Write(name, "lost");
    for (const std::string& name : kept)
        folder.Write(name, "kept");
    AtomicFile file(folder.PathOf("t.bin").c_str());
    ASSERT_TRUE(WriteText(file, "new"));
    ASSERT_TRUE(file.Commit());
    for (const std::string& name : abandoned)
        EXPECT_FALSE(folder.Exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(folder.Exists(name)) << name;
    EXPECT_EQ(folder.Read("t.bin"), "new");
}

// A save through a symbolic link writes the file the link names, with its temporary beside
// that file, and leaves the link as it was. Link texts starting with '@' are absolute ('@'
// stands for the folder of the test).
TEST(AtomicFile, SavesThroughLinksWriteTheFileTheyName)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, text
        std::string savedAs;
        std::string file;
        bool exists;
    };
    const Case cases[] = {
        {"a link beside its file", {{"l", "t.bin"}}, "l", "t.bin", true},
        {"a link to a link", {{"l1", "l2"}, {"l2", "sub/t.bin"}}, "l1", "sub/t.bin", true},
        {"an absolute link", {{"l", "@/sub/t.bin"}}, "l", "sub/t.bin", true},
        {"a relative link out of its folder", {{"sub/l", "../other/t.bin"}}, "sub/l", "other/t.bin", true},
        {"a link in a linked folder",
         {{"linked", "sub"}, {"sub/l", "../other/t.bin"}},
         "linked/l",
         "other/t.bin",
         true},
        {"a chain that ends absolute", {{"l1", "sub/l2"}, {"sub/l2", "@/other/t.bin"}}, "l1", "other/t.bin", true},
        {"a dangling link", {{"l", "other/t.bin"}}, "l", "other/t.bin", false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        fs::create_directories(folder.PathOf("sub"));
        fs::create_directories(folder.PathOf("other"));
        if (c.exists)
            folder.Write(c.file, "old");
        for (const auto& [name, text] : c.links) {
            const std::string absolute = text[0] == '@' ? folder.Folder() + text.substr(1) : text;
            fs::create_symlink(absolute, folder.PathOf(name));
        }
        EXPECT_TRUE(Save(folder.PathOf(c.savedAs), "new")) << c.what;
        EXPECT_EQ(folder.Read(c.file), "new") << c.what;
        for (const auto& [name, text] : c.links) {
            const std::string absolute = text[0] == '@' ? folder.Folder() + text.substr(1) : text;
            EXPECT_TRUE(fs::is_symlink(folder.PathOf(name))) << c.what << ": " << name;
            EXPECT_EQ(fs::read_symlink(folder.PathOf(name)).string(), absolute) << c.what << ": " << name;
        }
        const std::string fileFolder = fs::path(folder.PathOf(c.file)).parent_path().string();
        EXPECT_EQ(PlainFilesIn(fileFolder), std::vector<std::string>{"t.bin"}) << c.what;
        for (const char* other : {"", "/sub", "/other"}) {
            const std::string elsewhere = folder.Folder() + other;
            EXPECT_TRUE(elsewhere == fileFolder || PlainFilesIn(elsewhere).empty()) << c.what << ": " << other;
        }
    }
}

// A loop of links fails the open at once; nothing is written and the links stay.
TEST(AtomicFile, ALoopOfLinksFailsTheSave)
{
    TempFolder folder;
    fs::create_symlink("b", folder.PathOf("a"));
    fs::create_symlink("a", folder.PathOf("b"));
    fs::create_symlink("self", folder.PathOf("self"));
    for (const char* name : {"a", "self"}) {
        AtomicFile file(folder.PathOf(name).c_str());
        EXPECT_FALSE(file.IsGood()) << name;
        EXPECT_FALSE(WriteText(file, "new")) << name;
        EXPECT_FALSE(file.Commit()) << name;
    }
    EXPECT_TRUE(PlainFilesIn(folder.Folder()).empty());
    EXPECT_EQ(fs::read_symlink(folder.PathOf("a")).string(), "b");
    EXPECT_EQ(fs::read_symlink(folder.PathOf("self")).string(), "self");
}

// The saved file keeps its mode, also through a link; a new file gets 0666 less the umask.
// The set-id bits stay too where a user who is not root saves its own file, although the
// kernel clears them whenever such a user writes to a file.
TEST(AtomicFile, TheSavedFileKeepsItsMode)
{
    TempFolder folder(TempFolder::Reach::Nobody);
    ASSERT_EQ(chmod(folder.Folder().c_str(), 0777), 0);
    for (mode_t mode : {0600, 0640, 0755, 0444, 0200, 02750, 04755, 06755, 04700}) {
        // Root saves its own files, and nobody's as nobody; only root may write a 0444 file.
        for (bool asNobody : {false, true}) {
            if ((mode == 0444 && (asNobody || geteuid() != 0)) ||
                (asNobody && (geteuid() != 0 || !folder.NobodyReaches())))
                continue;
            const std::string what = std::to_string(mode) + (asNobody ? " (octal), saved as nobody" : " (octal)");
            folder.Write("t.bin", "old");
            const std::string path = folder.PathOf("t.bin");
            ASSERT_EQ(chown(path.c_str(), asNobody ? kNobody : geteuid(), asNobody ? kNobody : getegid()), 0);
            ASSERT_EQ(chmod(path.c_str(), mode), 0);
            EXPECT_EQ(ReportFromChild(asNobody, [&] { return Save(path, "new") ? 0u : 1u; }), 0u) << what;
            EXPECT_EQ(StatOf(path).st_mode & 07777, mode) << std::oct << what;
            if (mode & S_IRUSR) {  // the test's user may read it back
                EXPECT_EQ(folder.Read("t.bin"), "new") << what;
            }
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }

    folder.Write("linked.bin", "old");
    ASSERT_EQ(chmod(folder.PathOf("linked.bin").c_str(), 0600), 0);
    fs::create_symlink("linked.bin", folder.PathOf("link"));
    EXPECT_TRUE(Save(folder.PathOf("link"), "new"));
    EXPECT_EQ(StatOf(folder.PathOf("linked.bin")).st_mode & 07777, 0600u);
    EXPECT_EQ(folder.Read("linked.bin"), "new");

    const mode_t before = umask(0);
    for (mode_t mask : {022, 077, 002}) {
        umask(mask);
        const std::string name = "fresh" + std::to_string(mask);
        EXPECT_TRUE(Save(folder.PathOf(name), "new"));
        EXPECT_EQ(StatOf(folder.PathOf(name)).st_mode & 07777, 0666u & ~mask) << std::oct << mask;
    }
    umask(before);
}

// Owner and group stay where the process may set them: any owner for the superuser, else a
// group the user belongs to.
TEST(AtomicFile, TheSavedFileKeepsItsOwnerAndGroup)
{
    TempFolder folder;
    folder.Write("t.bin", "old");
    const std::string path = folder.PathOf("t.bin");
    uid_t owner = geteuid();
    gid_t group = getegid();
    if (geteuid() == 0) {
        owner = 4321;
        group = 4322;
    } else {
        std::vector<gid_t> groups(static_cast<size_t>(getgroups(0, nullptr)) + 1);
        groups.resize(static_cast<size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
        for (gid_t g : groups)
            if (g != group) {
                group = g;
                break;
            }
        if (group == getegid())
            GTEST_SKIP() << "no second group to give the file";
    }
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), 04755), 0);  // a change of owner clears set-id bits
    EXPECT_TRUE(Save(path, "new"));
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 04755u);
    EXPECT_EQ(folder.Read("t.bin"), "new");
}

// Temporaries of writers that ended are looked for beside the file a link names.
TEST(AtomicFile, TemporariesBesideTheFileALinkNamesGoWithTheNextSave)
{
    TempFolder folder;
    pid_t ended = StartChild([] { return 0; });
    ASSERT_EQ(WaitForChild(ended), 0);
    const std::string abandoned = "real/t.bin.~" + std::to_string(ended) + "-3.tmp";
    folder.Write("real/t.bin", "old");
    folder.Write(abandoned, "lost");
    fs::create_symlink("real/t.bin", folder.PathOf("l"));
    EXPECT_TRUE(Save(folder.PathOf("l"), "new"));
    EXPECT_FALSE(folder.Exists(abandoned));
    EXPECT_EQ(PlainFilesIn(folder.PathOf("real")), std::vector<std::string>{"t.bin"});
    EXPECT_EQ(folder.Read("real/t.bin"), "new");
}

// Every odd thing in a save's place, saved by the test's user (the superuser here) and by the
// user nobody: a regular file the saver may write is replaced, through links, with its mode
// and owner; everything else stays as it was, nothing is opened that is no regular file, and
// the save says why.
TEST(AtomicFile, SavesReplaceOnlyARegularFileTheSaverMayWrite)
{
    for (const OddTarget& target : kOddTargets) {
        for (bool asNobody : {false, true}) {
            const std::string what = std::string(target.what) + (asNobody ? ", saved as nobody" : ", saved");
            TempFolder folder(TempFolder::Reach::Nobody);
            if (asNobody && !folder.NobodyReaches()) {
                std::cout << "[ SKIPPED  ] " << what << ": no temporary folder that the user nobody can reach\n";
                continue;
            }
            OddTargetPlace place(folder.Folder(), "t.bin", target.kind, "old", asNobody ? kNobody : geteuid());
            if (!place.Made()) {
                std::cout << "[ SKIPPED  ] " << what << ": cannot be made without root\n";
                continue;
            }
            place.WatchOpens();
            const DWORD error = ReportFromChild(asNobody, [&] {
                AtomicFile file(place.Path().c_str());
                return WriteText(file, "new") && file.Commit() ? DWORD(ERROR_SUCCESS) : file.Error();
            });
            const DWORD expected = asNobody || geteuid() != 0 ? target.asNobody : target.asRoot;
            EXPECT_EQ(error, expected) << what;
            if (expected == ERROR_SUCCESS) {
                place.ExpectSaved(what);
                EXPECT_EQ(OddTargetPlace::Read(place.SavedFile()), "new") << what;
            } else {
                place.ExpectUntouched(what);
            }
        }
    }
}

// The words a failed save gives its line.
TEST(AtomicFile, AFailedSaveSaysWhy)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.PathOf("pipe").c_str(), 0666), 0);
    fs::create_directories(folder.PathOf("folder"));
    const struct {
        const char* name;
        const char* words;
    } cases[] = {
        {"pipe", "not a regular file"},
        {"folder", "a folder"},
        {"missing/t.bin", "no such folder"},
    };
    for (const auto& c : cases) {
        AtomicFile file(folder.PathOf(c.name).c_str());
        EXPECT_FALSE(file.IsGood()) << c.name;
        EXPECT_EQ(file.ErrorText(), c.words) << c.name;
    }
    EXPECT_EQ(QV::IO::SaveErrorText(ERROR_DISK_FULL), "the disk is full");
    EXPECT_EQ(QV::IO::SaveErrorText(ERROR_ACCESS_DENIED), "write-protected or not permitted");
    EXPECT_EQ(QV::IO::SaveErrorText(99999), "error 99999");

    // A full disk: the write that falls short tells, and Commit keeps the reason.
    const std::string target = folder.PathOf("t.bin");
    EXPECT_EQ(ReportFromChild(false,
                              [&] {
                                  std::signal(SIGXFSZ, SIG_IGN);
                                  struct rlimit limit = {100, 100};
                                  setrlimit(RLIMIT_FSIZE, &limit);
                                  AtomicFile file(target.c_str());
                                  WriteText(file, std::string(200, 'x'));
                                  file.Commit();
                                  return file.Error();
                              }),
              DWORD(ERROR_DISK_FULL));
}

// Where the old file's mode cannot be given to the new one (a file system without modes), the
// save fails before a byte is written and the old file stays: the new one would have been
// private. A file made anew needs no mode of another and is saved.
TEST(AtomicFile, ASaveThatCannotKeepTheModeFailsAndKeepsTheOldFile)
{
    TempFolder folder;
    folder.Write("t.bin", "old");
    ASSERT_EQ(chmod(folder.PathOf("t.bin").c_str(), 0640), 0);
    const std::string old = folder.PathOf("t.bin"), fresh = folder.PathOf("fresh.bin");
    const int result = RunWithFailingModeChanges([&] {
        AtomicFile file(old.c_str());
        int refused = !file.IsGood() && file.Error() == ERROR_ACCESS_DENIED ? 1 : 0;
        return refused | (Save(fresh, "new") ? 2 : 0);
    });
    EXPECT_EQ(result, 1 | 2);
    EXPECT_EQ(folder.Read("t.bin"), "old");
    EXPECT_EQ(StatOf(folder.PathOf("t.bin")).st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Read("fresh.bin"), "new");
    EXPECT_EQ(FilesIn(folder), 2u);
}

// Another user's file that the saver may write (a shared file) is saved, but an unprivileged
// saver cannot give away what it makes: the new file is the saver's, with the old mode. A
// set-id bit names the owner or group it runs a program as, so it does not pass to the saver's
// file. (The superuser keeps the owner: TheSavedFileKeepsItsOwnerAndGroup.)
TEST(AtomicFile, ASharedFileOfAnotherUserBecomesTheSaversOwn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user and to save as nobody";
    TempFolder folder(TempFolder::Reach::Nobody);
    if (!folder.NobodyReaches())
        GTEST_SKIP() << "no temporary folder that the user nobody can reach";
    ASSERT_EQ(chmod(folder.Folder().c_str(), 0777), 0);
    const struct {
        mode_t old;
        mode_t saved;
    } cases[] = {{0666, 0666}, {06777, 0777}, {04757, 0757}, {02777, 0777}};
    for (const auto& c : cases) {
        folder.Write("t.bin", "old");
        const std::string path = folder.PathOf("t.bin");
        ASSERT_EQ(chmod(path.c_str(), c.old), 0);
        EXPECT_EQ(ReportFromChild(true, [&] { return Save(path, "new") ? 0u : 1u; }), 0u) << std::oct << c.old;
        const struct stat info = StatOf(path);
        EXPECT_EQ(info.st_uid, kNobody) << std::oct << c.old;
        EXPECT_EQ(info.st_mode & 07777, c.saved) << std::oct << c.old;
        EXPECT_EQ(folder.Read("t.bin"), "new") << std::oct << c.old;
        fs::remove(path);
    }
}

// On a file system whose folders cannot be forced to disk (EINVAL or ENOTSUP, as on some shared
// and network folders) a save is whole once its file is renamed into place. Where forcing the
// folder fails otherwise, the new file is in place all the same: the save succeeds and says
// that it may not survive a crash. The old file is gone either way.
TEST(AtomicFile, ASaveInPlaceIsSavedWhateverForcingItsFolderToDiskGives)
{
    const struct {
        int error;
        bool mayNotLast;
    } cases[] = {{0, false}, {EINVAL, false}, {ENOTSUP, false}, {EIO, true}, {ENOSPC, true}};
    for (const auto& c : cases) {
        TempFolder folder;
        folder.Write("t.bin", "old");
        plat::test::SetFolderSyncError(c.error);
        AtomicFile file(folder.PathOf("t.bin").c_str());
        const bool saved = WriteText(file, "new") && file.Commit();
        plat::test::SetFolderSyncError(0);
        EXPECT_TRUE(saved) << std::strerror(c.error);
        EXPECT_EQ(file.MayNotLast(), c.mayNotLast) << std::strerror(c.error);
        EXPECT_EQ(file.Error(), DWORD(ERROR_SUCCESS)) << std::strerror(c.error);
        EXPECT_EQ(folder.Read("t.bin"), "new") << std::strerror(c.error);
        EXPECT_EQ(FilesIn(folder), 1u) << std::strerror(c.error);
    }
}
