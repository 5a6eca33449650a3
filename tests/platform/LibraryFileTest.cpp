// LoadLibraryA on files that are no complete library: a built plug-in cut short at lengths
// inside each part its headers place in the file (an interrupted copy), a file of text and a
// folder are refused with ERROR_BAD_EXE_FORMAT before anything maps them, and a missing file
// gives ERROR_MOD_NOT_FOUND. What is no regular file (a named pipe, a device, a socket, a loop
// of links) is refused at once without being opened, saying what it is; a file the user may
// not read is refused as such; and a whole library that the dynamic loader refuses says what
// the loader missed. The loads that could block run in a child process that an alarm ends.
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include "plat/error.h"
#include "plat/library.h"
#include "plat/window.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const PLUGIN = QV_TEST_DIR "/qvrelocplugin.so";

struct tCut {
    std::string where;
    size_t length;
};

// Lengths that end inside the file header, the segment table, each loaded segment, the
// section header table, and one byte short of the whole.
std::vector<tCut> CutsOf(const std::string& bytes)
{
    ElfW(Ehdr) header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<tCut> cuts = {{"empty", 0},
                              {"inside the magic", 3},
                              {"inside the file header", sizeof header - 1},
                              {"inside the segment table", header.e_phoff + header.e_phnum * header.e_phentsize - 1}};
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + size_t(i) * header.e_phentsize, sizeof segment);
        if (segment.p_type == PT_LOAD && segment.p_filesz > 1) {
            cuts.push_back({"inside loaded segment " + std::to_string(i), segment.p_offset + segment.p_filesz / 2});
            cuts.push_back({"at the end of loaded segment " + std::to_string(i) + " less one",
                            segment.p_offset + segment.p_filesz - 1});
        }
    }
    cuts.push_back({"inside the section header table", header.e_shoff + header.e_shentsize + 1});
    cuts.push_back({"one byte short", bytes.size() - 1});
    return cuts;
}

// Longer than any load takes; a load still waiting then is taken to wait for ever.
const unsigned LOAD_GUARD_SECONDS = 20;

struct tGuardedRun {
    bool returned = false;  // false when the child was ended by the alarm (or did not run)
    std::string report;
};

// Runs body in a child process that an alarm ends should it block, and gives back what it
// reports.
tGuardedRun RunGuarded(const std::function<std::string()>& body)
{
    tGuardedRun run;
    int channel[2];
    if (pipe(channel) != 0)
        return run;
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        alarm(LOAD_GUARD_SECONDS);
        std::string report = body();
        ssize_t written = write(channel[1], report.data(), report.size());
        _exit(written == ssize_t(report.size()) ? 0 : 1);
    }
    close(channel[1]);
    char buffer[512];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof buffer)) != 0) {
        if (got > 0)
            run.report.append(buffer, size_t(got));
        else if (errno != EINTR)
            break;
    }
    close(channel[0]);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.returned = child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// What LoadLibraryA makes of the name: "loaded" or the last error, and the text beside it.
std::string LoadReport(const std::string& name)
{
    HMODULE library = LoadLibraryA(name.c_str());
    DWORD error = GetLastError();
    char text[512] = "?";
    GetLibraryErrorTextA(text, sizeof text);
    std::string report = library ? "loaded" : std::to_string(error);
    if (library)
        FreeLibrary(library);
    return report + " [" + text + "]";
}

std::string Refused(DWORD error, const std::string& text)
{
    return std::to_string(error) + " [" + text + "]";
}

// A socket bound at the path, or false.
bool BindSocket(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    bool bound = socket >= 0 && bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0)
        close(socket);
    return bound;
}

}  // namespace

TEST(LibraryFile, APluginCutShortAnywhereIsRefusedAsABadFormatAndTheWholeOneLoads)
{
    TempFolder folder;
    std::filesystem::copy_file(PLUGIN, folder.PathOf("whole.so"));
    const std::string bytes = folder.Read("whole.so");
    ASSERT_GT(bytes.size(), sizeof(ElfW(Ehdr)));

    for (const tCut& cut : CutsOf(bytes)) {
        SCOPED_TRACE(cut.where + ", " + std::to_string(cut.length) + " of " + std::to_string(bytes.size()) + " bytes");
        ASSERT_LT(cut.length, bytes.size());
        std::string name = "cut" + std::to_string(cut.length) + ".so";
        folder.Write(name, bytes.substr(0, cut.length));
        HMODULE library = LoadLibraryA(folder.PathOf(name).c_str());
        EXPECT_EQ(nullptr, library);
        EXPECT_EQ(DWORD(ERROR_BAD_EXE_FORMAT), GetLastError());
        if (library)
            FreeLibrary(library);
    }

    HMODULE whole = LoadLibraryA(folder.PathOf("whole.dll").c_str());
    ASSERT_NE(nullptr, whole);
    EXPECT_NE(nullptr, GetProcAddress(whole, "GetInterface"));
    FreeLibrary(whole);
}

TEST(LibraryFile, TextAFolderOrNothingUnderTheNameIsNoLibrary)
{
    TempFolder folder;
    folder.Write("text.so", "not a library\n");
    std::filesystem::create_directory(folder.PathOf("folder.so"));
    struct Case {
        const char* name;
        DWORD error;
    } cases[] = {
        {"text.dll", ERROR_BAD_EXE_FORMAT},
        {"folder.dll", ERROR_BAD_EXE_FORMAT},
        {"missing.dll", ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nullptr, LoadLibraryA(folder.PathOf(c.name).c_str()));
        EXPECT_EQ(c.error, GetLastError());
    }
}

TEST(LibraryFile, WhatIsNoRegularFileIsRefusedAtOnceSayingWhatItIs)
{
    TempFolder folder;
    std::filesystem::copy_file(PLUGIN, folder.PathOf("whole.so"));
    ASSERT_EQ(0, mkfifo(folder.PathOf("pipe.so").c_str(), 0644));  // and no one writes to it
    std::filesystem::create_directory(folder.PathOf("folder.so"));
    ASSERT_TRUE(BindSocket(folder.PathOf("socket.so")));
    std::filesystem::create_symlink("/dev/null", folder.PathOf("device.so"));
    std::filesystem::create_symlink(folder.PathOf("pipe.so"), folder.PathOf("to-pipe.so"));
    std::filesystem::create_symlink(folder.PathOf("loop.so"), folder.PathOf("loop.so"));
    std::filesystem::create_symlink(folder.PathOf("whole.so"), folder.PathOf("to-whole.so"));
    std::filesystem::create_symlink(folder.PathOf("gone.so"), folder.PathOf("dangling.so"));
    struct Case {
        const char* name;
        std::string outcome;
    } cases[] = {
        {"pipe.dll", Refused(ERROR_BAD_EXE_FORMAT, "a named pipe")},
        {"to-pipe.dll", Refused(ERROR_BAD_EXE_FORMAT, "a named pipe")},
        {"folder.dll", Refused(ERROR_BAD_EXE_FORMAT, "a folder")},
        {"socket.dll", Refused(ERROR_BAD_EXE_FORMAT, "a socket")},
        {"device.dll", Refused(ERROR_BAD_EXE_FORMAT, "a device")},
        {"loop.dll", Refused(ERROR_BAD_EXE_FORMAT, "a loop of symbolic links")},
        {"dangling.dll", Refused(ERROR_MOD_NOT_FOUND, "")},
        {"to-whole.dll", "loaded []"},
    };
    // The same without /proc (some containers and sandboxes): a library behind a link loads.
    const bool procHides = RunWithoutProc([] { return 0; }) == 0;
    if (!procHides)
        std::cout << "[ SKIPPED  ] the loads without /proc: /proc cannot be hidden here\n";
    for (bool withoutProc : {false, true}) {
        for (const Case& c : cases) {
            if (withoutProc && !procHides)
                break;
            SCOPED_TRACE(std::string(c.name) + (withoutProc ? " without /proc" : ""));
            tGuardedRun run = RunGuarded([&] {
                if (withoutProc && !HideProc())
                    return std::string("/proc stays");
                return LoadReport(folder.PathOf(c.name));
            });
            ASSERT_TRUE(run.returned) << "the load did not return within " << LOAD_GUARD_SECONDS << " s";
            EXPECT_EQ(c.outcome, run.report);
        }
    }
    // Nor does asking whether one of them is loaded wait for a writer.
    tGuardedRun asked = RunGuarded(
        [&] { return std::string(GetModuleHandleA(folder.PathOf("pipe.dll").c_str()) ? "found" : "none"); });
    ASSERT_TRUE(asked.returned) << "GetModuleHandleA did not return within " << LOAD_GUARD_SECONDS << " s";
    EXPECT_EQ("none", asked.report);
}

TEST(LibraryFile, AFileTheUserMayNotReadIsRefusedAsUnreadableAndAReadOnlyOneLoads)
{
    TempFolder folder(TempFolder::Reach::Nobody);
    if (!folder.NobodyReaches())
        GTEST_SKIP() << "no temporary folder that the user nobody can reach";
    ASSERT_EQ(0, chmod(folder.Folder().c_str(), 0755));
    std::filesystem::copy_file(PLUGIN, folder.PathOf("private.so"));
    std::filesystem::copy_file(PLUGIN, folder.PathOf("readonly.so"));
    // Root reads anything: the loads are made as nobody then, of root's file.
    bool asNobody = geteuid() == 0;
    ASSERT_EQ(0, chmod(folder.PathOf("private.so").c_str(), asNobody ? 0600 : 0));
    ASSERT_EQ(0, chmod(folder.PathOf("readonly.so").c_str(), 0444));
    struct Case {
        const char* name;
        std::string outcome;
    } cases[] = {
        {"private.dll", Refused(ERROR_ACCESS_DENIED, "")},
        {"readonly.dll", "loaded []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tGuardedRun run = RunGuarded([&] {
            if (!BecomeNobody())
                return std::string("not nobody");
            return LoadReport(folder.PathOf(c.name));
        });
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(c.outcome, run.report);
    }
}

TEST(LibraryFile, AWholeLibraryTheLoaderRefusesSaysWhatTheLoaderMissed)
{
    struct Case {
        const char* library;
        std::string outcome;
    } cases[] = {
        {"qvneedsgone.dll", Refused(ERROR_DLL_INIT_FAILED, "libqvgone.so.1 is missing")},
        {"qvundefined.dll", Refused(ERROR_DLL_INIT_FAILED, "the symbol qvtest::Missing(int) is undefined")},
        // The text is of the last load only.
        {"qvrelocplugin.dll", "loaded []"},
        {"no-such-library.dll", Refused(ERROR_MOD_NOT_FOUND, "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_EQ(c.outcome, LoadReport(std::string(QV_TEST_DIR) + "/" + c.library));
    }

    EXPECT_EQ(nullptr, LoadLibraryA(QV_TEST_DIR "/qvneedsgone.dll"));
    char cut[5];
    EXPECT_EQ(5u, GetLibraryErrorTextA(cut, sizeof cut));
    EXPECT_STREQ("libq", cut);
}
