#include "io/AtomicFile.h"
#include "support/TempFolder.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

using QV::IO::AtomicFile;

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
