// The program folder is relocatable: a copy of it elsewhere runs, finding the platform library,
// its plug-in and its files beside itself rather than in the build folder.
#include "support/RunToExit.h"
#include "support/Scoped.h"
#include "support/ProgramFolderCopy.h"
#include "support/TempFolder.h"

#include "plat/file.h"
#include "plat/library.h"
#include "plat/module.h"
#include "plat/message.h"
#include "plat/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Returns what RunToExit reports for the program; the test compares it with 0 as the program's
// exit code.
DWORD RunProgram(const std::string& program)
{
    return RunToExit(program);
}

}  // namespace

TEST(ProgramFolder, ACopyElsewhereRunsWithWhatIsBesideIt)
{
    namespace fs = std::filesystem;
    TempFolder temp;
    const std::string copy = temp.PathOf("moved program");
    // The destination name holds a space, so every path built from it below must survive one. The
    // lambda ignores the path it is given and always returns PROGRAM_ENTRY_COPY.
    ASSERT_TRUE(CopyProgramFolder(QV_PROGRAM_DIR, copy, [](const fs::path&) { return PROGRAM_ENTRY_COPY; }));
    fs::copy_file(QV_TEST_DIR "/qvrelocapp", copy + "/qvrelocapp");
    fs::copy_file(QV_TEST_DIR "/qvrelocplugin.so", copy + "/qvrelocplugin.so");
    // The program reads this file from its own folder and reports the text as "beside next to me"
    // in found.txt.
    temp.Write("moved program/beside.txt", "next to me");

    // On failure the message shows whatever found.txt holds, which tells how far the program got.
    ASSERT_EQ(RunProgram(copy + "/qvrelocapp"), 0u) << temp.Read("moved program/found.txt");
    const std::string found = temp.Read("moved program/found.txt");
    // Each search includes the trailing newline, so a line that only starts with the expected path
    // does not pass.
    EXPECT_NE(found.find("program " + copy + "/qvrelocapp\n"), std::string::npos) << found;
    EXPECT_NE(found.find("platform " + copy + "/libqvplatform.so\n"), std::string::npos) << found;
    EXPECT_NE(found.find("plugin relocated plug-in\n"), std::string::npos) << found;
    EXPECT_NE(found.find("beside next to me\n"), std::string::npos) << found;
    // The plug-in's hidden symbol must not be reachable from the copied program.
    EXPECT_EQ(found.find("hidden symbol visible"), std::string::npos) << found;
}

TEST(ProgramFolder, LibrarySearchFollowsTheProgramPath)
{
    namespace fs = std::filesystem;
    TempFolder temp;
    fs::copy_file(QV_TEST_DIR "/qvrelocplugin.so", temp.PathOf("qvrelocplugin.so"));
    // Before the program path is changed, the plug-in is not found, because it is not beside the
    // test program.
    ASSERT_EQ(LoadLibraryA("qvrelocplugin.dll"), nullptr);  // not beside the test program
    // From here until the end of the scope, the program is reported as living at temp/game, so
    // library search looks in the temp folder.
    ScopedProgramPath program(temp.PathOf("game").c_str());
    char reported[1024] = {};
    GetModuleFileNameA(nullptr, reported, sizeof reported);
    // The requested name differs from the file on disk in case and in extension, yet the test
    // expects it to load.
    HMODULE plugin = LoadLibraryA("QVRELOCPLUGIN.DLL");

    EXPECT_EQ(std::string(reported), temp.PathOf("game"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_NE(GetProcAddress(plugin, "GetInterface"), nullptr);
    // An exported entry is found but the hidden one is not, so lookup respects the library's
    // symbol visibility.
    EXPECT_EQ(GetProcAddress(plugin, "QvRelocPluginHidden"), nullptr);
    FreeLibrary(plugin);
}
