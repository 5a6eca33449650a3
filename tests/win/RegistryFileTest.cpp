// The platform registry's file: shared by processes that write at the same time, replaced in
// one step as every save is (through links, only where it may), read with either line end,
// kept aside when it cannot be read, bounded in depth, and in the home folder only where there
// is one.
#include "win/Registry.h"

#include "io/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/OddTargets.h"
#include "support/Scoped.h"
#include "support/TempFolder.h"

#include "plat/error.h"
#include "plat/registry.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RegistryFileTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test::UseRegistryIn(config.Folder().c_str()); }
    void TearDown() override { plat::test::UseRegistryIn(nullptr); }

    void Reload() { plat::test::UseRegistryIn(config.Folder().c_str()); }
    std::string FileText() const { return config.Read("pimbleland/registry"); }
    // Names of the files in the registry's folder other than the registry and its lock.
    std::vector<std::string> OtherFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(config.PathOf("pimbleland"))) {
            std::string name = entry.path().filename().string();
            if (name != "registry" && name != "registry.lock")
                names.push_back(name);
        }
        return names;
    }

    TempFolder config{TempFolder::Reach::Nobody};
};

std::string Text(const char* key, const char* name)
{
    char text[260];
    return RegGetString(HKEY_CURRENT_USER, key, name, text) ? text : "<unread>";
}

LSTATUS SetText(const char* key, const char* name, const std::string& text)
{
    HKEY handle = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                            static_cast<DWORD>(text.size()));
    RegCloseKey(handle);
    return status;
}

LSTATUS CreateKey(const std::string& path)
{
    HKEY handle = nullptr;
    LSTATUS status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                                     nullptr);
    if (status == ERROR_SUCCESS)
        RegCloseKey(handle);
    return status;
}

std::string Nested(const std::string& part, size_t depth)
{
    std::string path = part;
    for (size_t i = 1; i < depth; ++i)
        path += "\\" + part;
    return path;
}

}  // namespace

TEST_F(RegistryFileTest, ConcurrentWritersLoseNoValue)
{
    const int writers = 4, values = 25;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        children.push_back(StartChild([&] {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) < 0)  // all start together once the pipe closes
                return 2;
            for (int v = 0; v < values; ++v) {
                std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
                if (SetText("Software\\QvShared", name.c_str(), name) != ERROR_SUCCESS)
                    return 1;
            }
            return 0;
        }));
    }
    close(start[0]);
    close(start[1]);
    for (pid_t child : children)
        EXPECT_EQ(WaitForChild(child), 0);

    Reload();
    int found = 0;
    for (int w = 0; w < writers; ++w)
        for (int v = 0; v < values; ++v) {
            std::string name = "w" + std::to_string(w) + "v" + std::to_string(v);
            found += Text("Software\\QvShared", name.c_str()) == name ? 1 : 0;
        }
    EXPECT_EQ(found, writers * values);
    EXPECT_TRUE(OtherFiles().empty());  // no temporary file stays behind
}

TEST_F(RegistryFileTest, AWriterSeesWhatOthersWroteSinceItStarted)
{
    ASSERT_EQ(SetText("Software\\QvShared", "Mine", "1"), ERROR_SUCCESS);
    EXPECT_EQ(RunInChild([] { return SetText("Software\\QvShared", "Theirs", "2") == ERROR_SUCCESS ? 0 : 1; }), 0);
    ASSERT_EQ(SetText("Software\\QvShared", "Mine", "3"), ERROR_SUCCESS);
    EXPECT_EQ(Text("Software\\QvShared", "Theirs"), "2");
    Reload();
    EXPECT_EQ(Text("Software\\QvShared", "Mine"), "3");
    EXPECT_EQ(Text("Software\\QvShared", "Theirs"), "2");
}

TEST_F(RegistryFileTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    ASSERT_EQ(SetText("Software\\QvTest", "Kept", "old"), ERROR_SUCCESS);
    std::string before = FileText();
    std::string big(8192, 'x');
    int result = RunWithFileSizeLimit(4096, [&] { return static_cast<int>(SetText("Software\\QvTest", "Big", big)); });
    EXPECT_EQ(result, ERROR_CANTWRITE & 0xFF);
    EXPECT_EQ(FileText(), before);
    EXPECT_TRUE(OtherFiles().empty());
}

// A file renamed into place is written whatever forcing its folder to disk gives; only where
// that failed (not merely a file system that cannot force folders) does a line say so.
TEST_F(RegistryFileTest, AFileInPlaceIsWrittenAndSaysWhenItsFolderCouldNotBeForcedToDisk)
{
    const int cases[] = {0, EINVAL, ENOTSUP, EIO};
    for (int error : cases) {
        const std::string value = std::to_string(error);
        testing::internal::CaptureStderr();
        plat::test::SetFolderSyncError(error);
        const LSTATUS status = SetText("Software\\QvTest", "Value", value);
        plat::test::SetFolderSyncError(0);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, ERROR_SUCCESS) << error;
        EXPECT_EQ(log, error == EIO ? "platform: registry file " + config.PathOf("pimbleland/registry") +
                                          " was written but may not survive a crash (its folder could not be "
                                          "forced to disk)\n"
                                    : "")
            << error;
        Reload();
        EXPECT_EQ(Text("Software\\QvTest", "Value"), value) << error;
        EXPECT_TRUE(OtherFiles().empty()) << error;
    }
}

TEST_F(RegistryFileTest, LinesEndingInCarriageReturnAndLineFeedAreRead)
{
    config.Write("pimbleland/registry", "QVREGISTRY 1\r\nK HKCU Software\\Dos\r\nV 1 =Name 6f6b\r\n");
    Reload();
    EXPECT_EQ(Text("Software\\Dos", "Name"), "ok");
    ASSERT_EQ(SetText("Software\\Dos", "More", "yes"), ERROR_SUCCESS);
    Reload();
    EXPECT_EQ(Text("Software\\Dos", "Name"), "ok");
    EXPECT_EQ(Text("Software\\Dos", "More"), "yes");
}

TEST_F(RegistryFileTest, AFileThatCannotBeReadIsKeptAsideNotOverwritten)
{
    struct Case {
        const char* what;
        std::string bytes;
        off_t size;  // the file is made this long (with zeros), 0: as written
    };
    const Case cases[] = {
        {"no header", "not a registry\nK HKCU Software\\Old\n", 0},
        {"empty", "", 0},
        {"over the size limit", "QVREGISTRY 1\nK HKCU Software\\Old\n", off_t(65) << 20},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(config.PathOf("pimbleland"));
        config.Write("pimbleland/registry", c.bytes);
        if (c.size) {
            ASSERT_EQ(truncate(config.PathOf("pimbleland/registry").c_str(), c.size), 0);
        }
        Reload();
        testing::internal::CaptureStderr();
        EXPECT_EQ(SetText("Software\\QvTest", "New", "1"), ERROR_SUCCESS) << c.what;
        std::string log = testing::internal::GetCapturedStderr();
        std::vector<std::string> aside = OtherFiles();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        EXPECT_EQ(aside[0].rfind("registry.unreadable-", 0), 0u) << aside[0];
        std::string kept = config.PathOf("pimbleland/" + aside[0]);
        EXPECT_EQ(std::filesystem::file_size(kept), c.size ? uintmax_t(c.size) : c.bytes.size()) << c.what;
        std::string start(c.bytes.size(), '\0');
        std::ifstream(kept, std::ios::binary).read(&start[0], static_cast<std::streamsize>(start.size()));
        EXPECT_EQ(start, c.bytes) << c.what;
        EXPECT_NE(log.find(aside[0]), std::string::npos) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        Reload();
        EXPECT_EQ(Text("Software\\QvTest", "New"), "1") << c.what;
    }
}

TEST_F(RegistryFileTest, KeyDepthAndNameLengthAreBounded)
{
    EXPECT_EQ(CreateKey(Nested("k", 512)), ERROR_SUCCESS);
    EXPECT_EQ(CreateKey(Nested("k", 513)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateKey(std::string(255, 'n')), ERROR_SUCCESS);
    EXPECT_EQ(CreateKey("Software\\" + std::string(256, 'n')), ERROR_INVALID_PARAMETER);
    // Below an open key, the depth counts from the root.
    HKEY deep = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Nested("k", 500).c_str(), 0, KEY_ALL_ACCESS, &deep), ERROR_SUCCESS);
    HKEY made = nullptr;
    EXPECT_EQ(RegCreateKeyExA(deep, Nested("j", 12).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(made);
    EXPECT_EQ(RegCreateKeyExA(deep, Nested("j", 13).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(deep);
    Reload();
    HKEY kept = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, Nested("k", 512).c_str(), 0, KEY_READ, &kept), ERROR_SUCCESS);
    RegCloseKey(kept);
}

TEST_F(RegistryFileTest, AFileWithFarTooDeepKeysLoadsAndIsWrittenAgain)
{
    // 100,000 levels in one line: such keys are skipped, the rest of the file is kept.
    config.Write("pimbleland/registry", "QVREGISTRY 1\nK HKCU " + Nested("a", 100000) + "\nV 1 =Lost 00\nK HKCU " +
                                            std::string(300, 'b') +
                                            "\nV 1 =Long 00\nK HKCU Software\\Fine\nV 1 =Name 6f6b\n");
    Reload();
    EXPECT_EQ(Text("Software\\Fine", "Name"), "ok");
    ASSERT_EQ(SetText("Software\\Fine", "Next", "1"), ERROR_SUCCESS);
    EXPECT_LT(FileText().size(), 200u);
    Reload();
    EXPECT_EQ(Text("Software\\Fine", "Next"), "1");
}

// The registry file follows the rules of every save: for each odd thing in its place, a write
// by the test's user (the superuser here) and by the user nobody replaces only a regular file
// it may write, through links and with its mode; anything else stays as it was, and one line
// on stderr says why the change is kept in memory only.
TEST_F(RegistryFileTest, TheFileIsReplacedOnlyWhereASaveMayReplaceIt)
{
    const std::string empty = "QVREGISTRY 1\n";
    if (!config.NobodyReaches())
        GTEST_SKIP() << "no temporary folder that the user nobody can reach";
    ASSERT_EQ(chmod(config.Folder().c_str(), 0755), 0);
    for (const OddTarget& target : kOddTargets) {
        for (bool asNobody : {false, true}) {
            const std::string what = std::string(target.what) + (asNobody ? ", written as nobody" : ", written");
            std::filesystem::remove_all(config.PathOf("pimbleland"));
            std::filesystem::create_directories(config.PathOf("pimbleland"));
            OddTargetPlace place(config.PathOf("pimbleland"), "registry", target.kind, empty,
                                 asNobody ? kNobody : geteuid());
            if (!place.Made()) {
                std::cout << "[ SKIPPED  ] " << what << ": cannot be made without root\n";
                continue;
            }
            place.WatchOpens();
            const std::string errors = config.PathOf("errors.txt");
            const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            ASSERT_GE(log, 0);
            const DWORD status = ReportFromChild(asNobody, [&] {
                dup2(log, 2);
                Reload();
                return static_cast<DWORD>(SetText("Software\\QvOdd", "Name", "ok"));
            });
            close(log);
            const DWORD expected = asNobody || geteuid() != 0 ? target.asNobody : target.asRoot;
            if (expected == ERROR_SUCCESS) {
                EXPECT_EQ(status, DWORD(ERROR_SUCCESS)) << what;
                place.ExpectSaved(what);
                Reload();
                EXPECT_EQ(Text("Software\\QvOdd", "Name"), "ok") << what;
                EXPECT_EQ(config.Read("errors.txt"), "") << what;
            } else {
                EXPECT_EQ(status, DWORD(ERROR_CANTWRITE)) << what;
                place.ExpectUntouched(what);
                EXPECT_EQ(config.Read("errors.txt"), "platform: registry file " + place.Path() +
                                                         " could not be written (" + QV::IO::SaveErrorText(expected) +
                                                         "); the change is kept in memory only\n")
                    << what;
            }
        }
    }
}

// A writer killed midway leaves its temporary beside the file: the next write removes those of
// writers that no longer run, in today's form and in the form earlier writers used.
TEST_F(RegistryFileTest, TemporariesOfWritersThatEndedGoWithTheNextWrite)
{
    pid_t ended = StartChild([] { return 0; });
    ASSERT_EQ(WaitForChild(ended), 0);
    const std::string gone = std::to_string(ended);
    const std::string abandoned[] = {"pimbleland/registry.~" + gone + "-3.tmp", "pimbleland/registry.~" + gone + "-7"};
    const std::string kept = "pimbleland/registry.~" + std::to_string(getppid()) + "-1";
    for (const std::string& name : abandoned)
        config.Write(name, "lost");
    config.Write(kept, "a writer that still runs");
    ASSERT_EQ(SetText("Software\\QvTest", "New", "1"), ERROR_SUCCESS);
    for (const std::string& name : abandoned)
        EXPECT_FALSE(config.Exists(name)) << name;
    EXPECT_TRUE(config.Exists(kept));
    EXPECT_EQ(OtherFiles().size(), 1u);
}

// Without $HOME the home folder is the password database's; where the user has none (nobody's
// is a folder that does not exist), the registry lives in memory only and nothing is written,
// least of all a .config folder at the root of the file system.
TEST_F(RegistryFileTest, WithoutAHomeFolderNoFileIsWritten)
{
    if (!config.NobodyReaches())
        GTEST_SKIP() << "no temporary folder that the user nobody can reach";
    const bool rootConfigBefore = std::filesystem::exists("/.config/pimbleland");
    ASSERT_EQ(chmod(config.Folder().c_str(), 0777), 0);
    ScopedEnvironment home("HOME", nullptr);
    ScopedEnvironment configHome("XDG_CONFIG_HOME", nullptr);
    for (bool asNobody : {false, true}) {
        const uid_t user = asNobody && geteuid() == 0 ? kNobody : geteuid();
        const struct passwd* entry = getpwuid(user);
        ASSERT_NE(entry, nullptr);
        struct stat info;
        const bool hasHome = stat(entry->pw_dir, &info) == 0 && S_ISDIR(info.st_mode);
        const std::string expected = hasHome ? std::string(entry->pw_dir) + "/.config/pimbleland/registry" : "";
        const std::string shown = config.PathOf(std::string("file of ") + entry->pw_name);
        EXPECT_EQ(ReportFromChild(asNobody,
                                  [&] {
                                      plat::test::UseRegistryIn(nullptr);
                                      std::ofstream(shown) << plat::test::RegistryFile();
                                      if (!hasHome && SetText("Software\\QvMemory", "Name", "ok") != ERROR_SUCCESS)
                                          return 1u;
                                      return Text("Software\\QvMemory", "Name") == (hasHome ? "<unread>" : "ok") ? 0u
                                                                                                                 : 2u;
                                  }),
                  0u)
            << entry->pw_name;
        EXPECT_EQ(config.Read(std::string("file of ") + entry->pw_name), expected) << entry->pw_name;
    }
    ScopedEnvironment missing("HOME", "/nonexistent-qvtest-home");
    EXPECT_EQ(ReportFromChild(false,
                              [] {
                                  plat::test::UseRegistryIn(nullptr);
                                  return plat::test::RegistryFile().empty() ? 0u : 1u;
                              }),
              0u);
    EXPECT_EQ(std::filesystem::exists("/.config/pimbleland"), rootConfigBefore);
}

// Where there is no /proc (some containers and sandboxes), a registry file that is a link to
// the real one is read and written through the link as anywhere else: no setting is lost, and
// the link stays.
TEST_F(RegistryFileTest, WithoutProcAFileBehindALinkKeepsEverySetting)
{
    ASSERT_EQ(SetText("Software\\QvTest", "First", "1"), ERROR_SUCCESS);
    ASSERT_EQ(rename(config.PathOf("pimbleland/registry").c_str(), config.PathOf("kept registry").c_str()), 0);
    std::filesystem::create_symlink("../kept registry", config.PathOf("pimbleland/registry"));
    const std::string errors = config.PathOf("errors.txt");
    const int result = RunWithoutProc([&] {
        const int log = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (log < 0 || dup2(log, 2) < 0)
            return 1;
        Reload();
        if (Text("Software\\QvTest", "First") != "1")
            return 2;
        return SetText("Software\\QvTest", "Second", "2") == ERROR_SUCCESS ? 0 : 3;
    });
    if (result == 252)
        GTEST_SKIP() << "/proc cannot be hidden here (needs root or user namespaces)";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(config.Read("errors.txt"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(config.PathOf("pimbleland/registry")));
    Reload();
    EXPECT_EQ(Text("Software\\QvTest", "First"), "1");
    EXPECT_EQ(Text("Software\\QvTest", "Second"), "2");
}
