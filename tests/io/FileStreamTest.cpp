/*
 * Tests a file stream over a temporary folder: reads through a read-ahead cache, seeks, writes at
 * the caller's position, open modes, wide and case-insensitive names, copies that share one
 * handle, and the typed encodings. The fixture gives each test a fresh 1000-byte file.
 * SystemFilePointer exposes how far the cache has fetched ahead, while GetPosition reports where
 * the caller stands. Comparing the two shows when the cache fills, serves or is dropped.
 */
#include "io/FileStream.h"
#include "support/TempFolder.h"
#include "support/WideName.h"

#include "plat/file.h"
#include "plat/testhooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QV::IO::FileStream;

namespace {

std::string Counting(size_t n)
{
    // Byte i is i*7 cut to 8 bits. Since 7 is odd, any 256 consecutive bytes differ, so a read
    // from the wrong offset shows up.
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}

// Where the system's file pointer stands, as opposed to the position the stream reports.
DWORD SystemFilePointer(FileStream& stream)
{
    // A move of zero from the current position changes nothing and returns that position's low 32
    // bits.
    return SetFilePointer(stream.GetHandle(), 0, nullptr, FILE_CURRENT);
}

}  // namespace

class FileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bytes = Counting(1000);
        folder.Write("data.bin", bytes);
        path = folder.PathOf("data.bin");
    }
    TempFolder folder;
    std::string bytes;
    std::string path;
};

TEST_F(FileStreamTest, SmallReadsGoThroughTheCacheLargeOnesBypassIt)
{
    FileStream stream(path.c_str(), 1);
    ASSERT_TRUE(stream.IsGood());
    std::vector<char> block(300);
    EXPECT_EQ(stream.ReadBlock(block.data(), 4), 4u);
    EXPECT_EQ(SystemFilePointer(stream), 256u);  // read 256 bytes ahead
    // The first 252 bytes come from the cache and the other 48 from one more 256-byte fill, which
    // leaves the system pointer at 512.
    EXPECT_EQ(stream.ReadBlock(block.data(), 300), 300u);
    EXPECT_EQ(std::string(block.data(), 300), bytes.substr(4, 300));
    EXPECT_EQ(stream.GetPosition(), 304u);
    EXPECT_EQ(SystemFilePointer(stream), 512u);

    FileStream fresh(path.c_str(), 1);
    EXPECT_EQ(fresh.ReadBlock(block.data(), 300), 300u);
    EXPECT_EQ(SystemFilePointer(fresh), 300u);  // straight from the file, nothing cached
    EXPECT_EQ(std::string(block.data(), 300), bytes.substr(0, 300));
    EXPECT_FALSE(fresh.Failed());
}

TEST_F(FileStreamTest, ShortReadsSetFailedUntilAFullReadClearsIt)
{
    FileStream stream(path.c_str(), 1);
    ASSERT_EQ(stream.SetPosition(995, 0), 995u);
    char block[10];
    // Only 5 bytes remain after 995, so the read copies those 5, returns 5 and sets Failed.
    EXPECT_EQ(stream.ReadBlock(block, 10), 5u);
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(std::string(block, 5), bytes.substr(995));
    EXPECT_EQ(stream.ReadBlock(block, 1), 0u);
    EXPECT_TRUE(stream.Failed());
    // A typed read at the end returns 0 and the position stays at the end.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_EQ(stream.GetPosition(), 1000u);
    EXPECT_EQ(stream.SetPosition(0, 0), 0u);
    EXPECT_EQ(stream.ReadBlock(block, 1), 1u);
    // A complete read after seeking back clears the flag.
    EXPECT_FALSE(stream.Failed());

    FileStream big(path.c_str(), 1);
    std::vector<char> all(2000);
    EXPECT_EQ(big.ReadBlock(all.data(), 2000), 1000u);  // a large read past the end
    EXPECT_TRUE(big.Failed());
}

TEST_F(FileStreamTest, SeekingAndTheCache)
{
    FileStream stream(path.c_str(), 1);
    char block[4];
    stream.ReadBlock(block, 4);
    EXPECT_EQ(stream.SetPosition(0, 1), 4u);  // a tell keeps the cached bytes
    EXPECT_EQ(SystemFilePointer(stream), 256u);
    EXPECT_EQ(stream.SetPosition(2, 1), 6u);
    EXPECT_EQ(SystemFilePointer(stream), 6u);  // any other seek drops them
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[6]));
    EXPECT_EQ(stream.SetPosition(-10, 2), 990u);  // from the end, as the system counts
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[990]));
    EXPECT_EQ(stream.GetSize(), 1000u);

    // A failed seek reports 0xFFFFFFFF and leaves the stream where it was.
    ASSERT_EQ(stream.SetPosition(100, 0), 100u);
    stream.ReadBlock(block, 2);
    const struct {
        int64_t offset;
        int32_t method;
    } failing[] = {{-5, 0}, {-500, 1}, {-2000, 2}, {0, 7}, {0x100000000ll, 0}};
    // Each entry fails: a negative result from the start, from the current position (102-500) or
    // from the end (1000-2000), the unknown method 7, and an offset beyond 32 bits.
    for (const auto& seek : failing) {
        EXPECT_EQ(stream.SetPosition(seek.offset, seek.method), 0xFFFFFFFFu);
        // The position holds, and the next read shows the cached bytes survived too.
        EXPECT_EQ(stream.GetPosition(), 102u);
    }
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[102]));
}

TEST_F(FileStreamTest, WritesLandAtTheCallersPosition)
{
    FileStream stream(path.c_str(), 3);
    ASSERT_TRUE(stream.IsGood());
    char block[4];
    stream.ReadBlock(block, 4);
    // The write lands at 4, where the caller stands, and not at 256, where the read-ahead left the
    // system pointer.
    EXPECT_EQ(stream.WriteBlock("WXYZ", 4), 4u);
    EXPECT_EQ(stream.GetPosition(), 8u);
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[8]));
    EXPECT_TRUE(stream.Flush());
    stream.Close();
    std::string expected = bytes;
    expected.replace(4, 4, "WXYZ");
    EXPECT_EQ(folder.Read("data.bin"), expected);

    FileStream reader(path.c_str(), 1);
    // A stream opened with mode 1 refuses writes and Flush. One opened with mode 2 refuses reads
    // and marks itself failed.
    EXPECT_EQ(reader.WriteBlock("x", 1), 0u);
    EXPECT_FALSE(reader.Flush());
    FileStream writer(folder.PathOf("new.bin").c_str(), 2);
    EXPECT_EQ(writer.ReadBlock(block, 1), 0u);
    EXPECT_TRUE(writer.Failed());
}

TEST_F(FileStreamTest, OpenModes)
{
    FileStream stream;
    EXPECT_FALSE(stream.IsGood());
    EXPECT_EQ(stream.GetPosition(), UINT64_MAX);
    EXPECT_EQ(stream.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(stream.SetPosition(0, 0), 0xFFFFFFFFu);
    EXPECT_FALSE(stream.Flush());

    // An unknown mode is stored, but nothing opens. Modes 1 and 3 need a file that already exists.
    EXPECT_FALSE(stream.Open(path.c_str(), 7));
    EXPECT_EQ(stream.mode, 7);
    EXPECT_FALSE(stream.opened);
    EXPECT_FALSE(stream.Open(folder.PathOf("missing").c_str(), 1));
    EXPECT_FALSE(stream.Open(folder.PathOf("missing").c_str(), 3));
    ASSERT_TRUE(stream.Open(path.c_str(), 5));
    EXPECT_FALSE(stream.Open(folder.PathOf("other").c_str(), 2));  // already open: keeps its file
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[0]));
    EXPECT_FALSE(folder.Exists("other"));
    stream.Close();
    EXPECT_EQ(stream.mode, 0);
    EXPECT_FALSE(stream.IsGood());

    folder.Write("log.txt", std::string(100, 'a'));
    FileStream append(folder.PathOf("log.txt").c_str(), 4);
    // Mode 4 starts at the end of an existing file and creates a missing one. WriteLine ends the
    // text with CR LF.
    EXPECT_EQ(append.GetPosition(), 100u);
    append.WriteLine("b");
    append.Close();
    EXPECT_EQ(folder.Read("log.txt"), std::string(100, 'a') + "b\r\n");
    FileStream created(folder.PathOf("fresh.txt").c_str(), 4);
    EXPECT_TRUE(created.IsGood());
    EXPECT_EQ(created.GetPosition(), 0u);
    EXPECT_TRUE(folder.Exists("fresh.txt"));

    // Mode 2 empties an existing file.
    FileStream truncating(path.c_str(), 2);
    EXPECT_EQ(truncating.GetSize(), 0u);
}

TEST_F(FileStreamTest, WideNames)
{
    std::wstring wide = WideName(path);
    FileStream stream(wide.c_str(), 1);
    ASSERT_TRUE(stream.IsGood());
    EXPECT_EQ(stream.ReadU8(), static_cast<uint8_t>(bytes[0]));
    FileStream shared;
    // Mode 5 is refused while stream still holds this file open.
    EXPECT_FALSE(shared.OpenW(wide.c_str(), 5));
    std::wstring created = WideName(path) + L"\x00E4";
    FileStream writer(created.c_str(), 2);
    EXPECT_TRUE(writer.IsGood());
    EXPECT_TRUE(folder.Exists("data.bin\xE4"));
}

TEST_F(FileStreamTest, CopiesShareOneFileAndTheLastOneClosesIt)
{
    size_t before = plat::test::OpenHandleCount();
    {
        FileStream first(path.c_str(), 1);
        // The copy shares the handle, so the count rises by one, and both copies see one position.
        FileStream second(first);
        EXPECT_EQ(plat::test::OpenHandleCount(), before + 1);
        first.ReadU32();
        EXPECT_EQ(second.GetPosition(), 4u);
        EXPECT_EQ(second.ReadU8(), static_cast<uint8_t>(bytes[4]));
        {
            // Destroying one copy leaves the file open for the others.
            FileStream third = second;
        }
        EXPECT_TRUE(first.IsGood());
        // Close through any copy closes the file for all of them. After it, first is no longer
        // good, and its reads return 0 and fail.
        second.Close();
        EXPECT_FALSE(first.IsGood());
        EXPECT_EQ(plat::test::OpenHandleCount(), before);
        EXPECT_EQ(first.ReadU8(), 0u);
        EXPECT_TRUE(first.Failed());
    }
    {
        FileStream only(path.c_str(), 1);
        FileStream copy(only);
    }
    // Destroying both the original and its copy releases the handle once, so the count returns to
    // where it started.
    EXPECT_EQ(plat::test::OpenHandleCount(), before);
}

TEST_F(FileStreamTest, EveryEncodingRoundTripsThroughAFile)
{
    std::string name = folder.PathOf("values.bin");
    {
        // The scope destroys the writer, so its bytes are in the file before the size is checked.
        FileStream out(name.c_str(), 2);
        out.WriteU8(0xAB);
        out.WriteU16(0x1234);
        out.WriteU32(0x89ABCDEF);
        out.WriteU64(0x1122334455667788ull);
        out.WriteS32(-1);
        out.WriteF32(-0.5f);
        out.WriteString("text \xE4");
        out.WriteStringW(L"wide");
        out.WriteZString("z");
        out.WriteLine("line");
        std::string big(5000, 'q');
        out.WriteBlock(big.data(), 5000);
    }
    // 1+2+4+8+4+4 + (4+6) + (4+8) + 2 + 6 + 5000: wide text takes 2 bytes a unit
    EXPECT_EQ(folder.Read("values.bin").size(), 5053u);
    FileStream in(name.c_str(), 1);
    EXPECT_EQ(in.ReadU8(), 0xABu);
    EXPECT_EQ(in.ReadU16(), 0x1234u);
    EXPECT_EQ(in.ReadU32(), 0x89ABCDEFu);
    EXPECT_EQ(in.ReadU64(), 0x1122334455667788ull);
    EXPECT_EQ(in.ReadS32(), -1);
    EXPECT_EQ(in.ReadF32(), -0.5f);
    EXPECT_EQ(in.ReadStringCopy(), "text \xE4");
    EXPECT_EQ(in.ReadStringWCopy(), L"wide");
    char z[4];
    // 2 is the number of bytes consumed, terminator included.
    EXPECT_EQ(in.ReadZString(z, 4), 2u);
    std::string line;
    EXPECT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, "line");
    std::string big(5000, '\0');
    EXPECT_EQ(in.ReadBlock(&big[0], 5000), 5000u);
    EXPECT_EQ(big, std::string(5000, 'q'));
    EXPECT_FALSE(in.Failed());
    // One read past everything written sets Failed.
    in.ReadU8();
    EXPECT_TRUE(in.Failed());
}

TEST_F(FileStreamTest, LengthPrefixesInFilesAreNotTrusted)
{
    folder.Write("bad.bin", std::string("\xFF\xFF\xFF\x7F"
                                        "abc",
                                        7));
    FileStream stream(folder.PathOf("bad.bin").c_str(), 1);
    std::string text;
    // The prefix announces 0x7FFFFFFF bytes but only 3 follow. The read returns those 3 without
    // reserving room for the announced count.
    EXPECT_EQ(stream.ReadString(text), 3u);
    EXPECT_EQ(text, "abc");
    EXPECT_LT(text.capacity(), 1000u);
    EXPECT_TRUE(stream.Failed());
}

TEST_F(FileStreamTest, NamesTakeEitherSeparatorAndAnyLetterCase)
{
    folder.Write("Data/Stage1.LEV", "level");
    // The file was written with a slash and mixed case, and is opened here with backslashes and
    // lower case.
    std::string written = folder.Folder() + "\\data\\stage1.lev";
    FileStream stream(written.c_str(), 1);
    ASSERT_TRUE(stream.IsGood());
    std::string line;
    stream.ReadLine(line);
    EXPECT_EQ(line, "level");

    // A new file in a folder found ignoring case keeps the name it was given.
    std::string created = folder.Folder() + "\\DATA\\New.txt";
    FileStream writer(created.c_str(), 2);
    EXPECT_TRUE(writer.IsGood());
    // The existing folder keeps its own spelling, and the new file gets the name as given.
    EXPECT_TRUE(folder.Exists("Data/New.txt"));
}

TEST_F(FileStreamTest, CacheSizeCanChange)
{
    FileStream stream(path.c_str(), 1);
    stream.ReadU8();
    // Changing the cache size discards the read-ahead and moves the system pointer back to the
    // caller's position, 1.
    stream.SetCacheSize(16);
    EXPECT_EQ(SystemFilePointer(stream), 1u);
    stream.ReadU8();
    // The next read fills the new 16-byte cache, from 1 to 17.
    EXPECT_EQ(SystemFilePointer(stream), 17u);
    EXPECT_EQ(stream.GetPosition(), 2u);
}
