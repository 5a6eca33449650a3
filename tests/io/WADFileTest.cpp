/*
 * Builds WAD archives in memory with Archive and checks that WADFile reads their directory and
 * entry bytes from a buffer or from a file. It also checks that WADFile rejects cut or
 * inconsistent headers and can be reused after a failed open. ReadAll drains an entry's
 * MemoryStream byte by byte. The last test puts CWADFileSystem over a saved archive and a loose
 * folder and checks lookup order, case-insensitive names, paths that climb out of the folder, the
 * logged lines and archive removal.
 */
#include "support/TempFolder.h"
#include "io/WADFile.h"
#include "io/WADFileSystem.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Name and content pairs, in the order they are laid out in the archive.
typedef std::vector<std::pair<std::string, std::string>> Files;

// An archive of the given files: header, directory, then the files' bytes in order.
ByteBuffer Archive(const Files& files)
{
    // The first data byte follows the 23-byte header, the 4-byte count and every directory entry,
    // each 16 bytes plus its name: for one entry "a.txt" that is 27 + 16 + 5 = 48.
    uint32_t offset = 23 + 4;
    for (const auto& file : files)
        offset += 16 + static_cast<uint32_t>(file.first.size());
    ByteBuffer archive;
    archive.FromString(std::string(23, 'H'));
    archive.AppendU32(static_cast<uint32_t>(files.size()));
    // Each entry holds the name with its length, then its data offset, its size and a constant the
    // tests never read back; the broken-archive test patches the length, offset and size fields at
    // these positions.
    for (const auto& file : files) {
        archive.AppendString(file.first);
        archive.AppendU32(offset);
        archive.AppendU32(static_cast<uint32_t>(file.second.size()));
        archive.AppendU32(0xDEADBEEF);
        // Offsets are handed out in directory order, so the data blocks below must be appended in
        // that same order.
        offset += static_cast<uint32_t>(file.second.size());
    }
    for (const auto& file : files)
        archive.FromString(file.second);
    return archive;
}

// Stops at the first read that leaves the stream failed and drops that byte, so a stream already
// at its end gives the empty string.
std::string ReadAll(MemoryStream& stream)
{
    std::string bytes;
    for (;;) {
        uint8_t c = stream.ReadU8();
        if (stream.Failed())
            return bytes;
        bytes += static_cast<char>(c);
    }
}

}  // namespace

TEST(WADFile, DirectoryOfAnArchiveInMemory)
{
    ByteBuffer bytes = Archive({{"a.txt", "xyz"}});
    // 51 is the 48 bytes before the data plus the 3 bytes of "xyz".
    ASSERT_EQ(bytes.Size(), 51u);
    WADFile archive;
    ASSERT_TRUE(archive.OpenMemory(bytes));
    EXPECT_EQ(archive.EntryCount(), 1u);
    // Lookups ignore case: "A.TXT" finds the entry stored as "a.txt".
    EXPECT_EQ(archive.FindEntry("A.TXT"), 0);
    EXPECT_EQ(archive.EntryOffset("a.txt"), 48u);
    EXPECT_EQ(archive.EntrySize(0u), 3u);
    EXPECT_EQ(archive.EntryName(0), "a.txt");
    EXPECT_EQ(archive.TotalSize(), 3u);
    MemoryStream entry = archive.EntryStream(0);
    EXPECT_EQ(ReadAll(entry), "xyz");

    // Unknown names, a null name and out-of-range indexes give -1, zero, an empty name or a stream
    // that is not opened.
    EXPECT_EQ(archive.FindEntry("b.txt"), -1);
    EXPECT_EQ(archive.FindEntry(nullptr), -1);
    EXPECT_EQ(archive.EntryOffset("b.txt"), 0u);
    EXPECT_EQ(archive.EntrySize("b.txt"), 0u);
    EXPECT_EQ(archive.EntryOffset(1u), 0u);
    EXPECT_EQ(archive.EntryName(1), "");
    EXPECT_FALSE(archive.EntryStream(1).opened);

    LogViewer viewer;
    // Opening again without Close fails with the same message an empty buffer gives.
    EXPECT_FALSE(archive.OpenMemory(bytes));  // still open
    EXPECT_EQ(viewer.Last(), "Memory open failed");
    // Close keeps the directory, but no entry can be read from memory any more; only Reset empties
    // it.
    archive.Close();
    EXPECT_EQ(archive.EntryCount(), 1u);  // the directory stays
    EXPECT_FALSE(archive.EntryStream(0).opened);
    archive.Reset();
    EXPECT_EQ(archive.EntryCount(), 0u);
}

TEST(WADFile, BrokenArchivesDoNotOpen)
{
    LogViewer viewer;
    WADFile archive;
    ByteBuffer empty;
    // An empty buffer fails with its own message, unlike the broken archives below, which all log
    // the stream message.
    EXPECT_FALSE(archive.OpenMemory(empty));
    EXPECT_EQ(viewer.Last(), "Memory open failed");

    ByteBuffer good = Archive({{"first.bin", "0123"}, {"second.bin", "abcdef"}});
    auto withU32At = [&](uint32_t index, uint32_t value) {
        ByteBuffer changed = good;
        changed.SetU32At(index, value);
        return changed;
    };
    // The directory starts at byte 27; the second entry follows the first's 16 bytes and its
    // 9-character name "first.bin", at 52.
    const uint32_t firstEntry = 27;
    const uint32_t secondEntry = firstEntry + 16 + 9;
    // secondEntry + 4 + 10 skips the length field and the 10-character "second.bin" to reach its
    // offset field, and 4 more reach its size, where 7 claims one byte past the 6 that exist. Each
    // case must fail and leave no entries behind.
    const std::vector<std::pair<const char*, ByteBuffer>> broken = {
        {"shorter than the header", good.SubBuffer(0, 22)},
        {"count cut short", good.SubBuffer(0, 25)},
        {"directory cut short", good.SubBuffer(0, secondEntry + 10)},
        {"count of 4 G", withU32At(23, 0xFFFFFFFF)},
        {"count beyond the directory", withU32At(23, 40)},
        {"name longer than the archive", withU32At(firstEntry, 0x7FFFFFFF)},
        {"data beyond the end", withU32At(secondEntry + 4 + 10 + 4, 7)},
        {"offset beyond the end", withU32At(secondEntry + 4 + 10, 0xFFFFFFF0)},
    };
    for (const auto& item : broken) {
        viewer.Clear();
        EXPECT_FALSE(archive.OpenMemory(item.second)) << item.first;
        EXPECT_EQ(viewer.Last(), "open from stream") << item.first;
        EXPECT_EQ(archive.EntryCount(), 0u) << item.first;
    }
    ASSERT_TRUE(archive.OpenMemory(good));  // a failed open leaves the archive reusable
    MemoryStream second = archive.EntryStream(1);
    EXPECT_EQ(ReadAll(second), "abcdef");

    MemoryStream closed;
    WADFile other;
    EXPECT_FALSE(other.Open(closed));
    EXPECT_EQ(viewer.Last(), "WADFile::Open stream is not good");
}

TEST(WADFile, EntriesOfAFileArchiveReadRightAfterOpening)
{
    TempFolder folder;
    // The middle entry is empty, so EntryStream(1) has nothing to open.
    folder.Write("game.wad", Archive({{"x.bin", "12345"}, {"Empty", ""}, {"y.bin", "yy"}}).ToString());
    std::string name = folder.PathOf("game.wad");
    WADFile archive;
    ASSERT_TRUE(archive.OpenFile(name.c_str()));
    EXPECT_TRUE(archive.GetFile().IsGood());
    EXPECT_FALSE(archive.OpenFile(name.c_str()));  // the file is still open

    MemoryStream y = archive.EntryStream(2);
    EXPECT_EQ(ReadAll(y), "yy");
    MemoryStream x = archive.EntryStream(archive.FindEntry("X.BIN"));
    EXPECT_EQ(ReadAll(x), "12345");
    EXPECT_FALSE(archive.EntryStream(1).opened);  // nothing to read
    EXPECT_TRUE(archive.GetFile().IsGood());

    archive.Close();  // the directory stays, and entries are read by opening the file again
    MemoryStream again = archive.EntryStream(0);
    EXPECT_EQ(ReadAll(again), "12345");
    // Reading after Close opens the file only for that read, so GetFile is closed again
    // afterwards.
    EXPECT_FALSE(archive.GetFile().IsGood());

    WADFile missing;
    // A missing file and a five-byte file shorter than the header both fail and leave the file
    // handle closed.
    EXPECT_FALSE(missing.OpenFile(folder.PathOf("none.wad").c_str()));
    folder.Write("bad.wad", "short");
    EXPECT_FALSE(missing.OpenFile(folder.PathOf("bad.wad").c_str()));
    EXPECT_FALSE(missing.GetFile().IsGood());
}

TEST(WADFileSystem, FoldersComeBeforeArchives)
{
    LogViewer viewer;
    CWADFileSystem fileSystem;
    // With no archive or folder added, every lookup fails and logs that no source was given.
    EXPECT_FALSE(fileSystem.OpenFile("x.bin").IsGood());
    EXPECT_EQ(viewer.Lines().back(), "CWADFileSystem::OpenFile  No Source given when trying to open x.bin\n\n");

    TempFolder folder;
    ByteBuffer bytes = Archive({{"x.bin", "archived"}, {"data\\y.bin", "why"}});
    folder.Write("pack.wad", bytes.ToString());
    std::string pack = folder.PathOf("pack.wad");
    EXPECT_TRUE(fileSystem.AddArchive(pack.c_str()));
    // Adding the same archive twice still succeeds; a path that does not exist is refused.
    EXPECT_TRUE(fileSystem.AddArchive(pack.c_str()));
    EXPECT_FALSE(fileSystem.AddArchive(folder.PathOf("missing.wad").c_str()));

    QV::IO::FileStream fromArchive = fileSystem.OpenFile("X.BIN");
    ASSERT_TRUE(fromArchive.IsGood());
    WADFile reference;
    reference.OpenMemory(bytes);
    // The stream is the archive file itself, positioned at the entry's data offset, so reading 8
    // bytes gives the entry's contents.
    EXPECT_EQ(fromArchive.GetPosition(), reference.EntryOffset("x.bin"));
    char text[8];
    EXPECT_EQ(fromArchive.ReadBlock(text, 8), 8u);
    EXPECT_EQ(std::string(text, 8), "archived");

    folder.Write("data/x.bin", "loose");
    // The folder is given with a backslash, which the lookup accepts; once it is added, its loose
    // x.bin is found instead of the archive's.
    fileSystem.AddDirectory((folder.Folder() + "\\data").c_str());
    QV::IO::FileStream fromFolder = fileSystem.OpenFile("x.bin");
    ASSERT_TRUE(fromFolder.IsGood());
    std::string line;
    fromFolder.ReadLine(line);
    EXPECT_EQ(line, "loose");

    // Names that lead out of the folder find nothing, however they are written.
    folder.Write("secret.txt", "secret");
    folder.Write("data/sub/inner.txt", "inner");
    for (const char* outside : {"..\\secret.txt", "../secret.txt", "sub\\..\\..\\secret.txt", "./../secret.txt",
                                "..\\..\\..\\..\\..\\etc/hostname", ".."})
        EXPECT_FALSE(fileSystem.OpenFile(outside).IsGood()) << outside;
    EXPECT_TRUE(fileSystem.OpenFile("sub\\..\\sub\\inner.txt").IsGood());  // staying inside is fine

    viewer.Clear();
    EXPECT_FALSE(fileSystem.OpenFile("z.bin").IsGood());
    EXPECT_EQ(viewer.Lines().back(), "CWADFileSystem::OpenFile  File not found z.bin\n\n");

    // After removal the archive-only entry "data\y.bin" is gone, since the added folder holds no
    // y.bin.
    fileSystem.RemoveArchive(pack.c_str());
    EXPECT_FALSE(fileSystem.OpenFile("data\\y.bin").IsGood());
    // Two calls to Instance give the same object.
    EXPECT_EQ(&CWADFileSystem::Instance(), &CWADFileSystem::Instance());
}
