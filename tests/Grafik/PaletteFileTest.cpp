/*
 * Checks palette files through Palette's path and handle forms. A saved file is a 6-byte header, a
 * kind byte, the byte 8 and the size 768 little-endian, then 256 RGB triples; Load checks the 8
 * and the size, while LoadPAL reads 768 bytes with no header. Failures log a "Fehler:" line, and
 * the tests pin which of them leave the palette as it was. Saving is also checked against a full
 * disk and through a symbolic link.
 */
#include "Grafik/ImageFiles.h"
#include "Grafik/Palette.h"
#include "plat/file.h"
#include "support/ChildProcess.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace imagefiles;

namespace {

// Entry i gets red i, green 3i and blue 255 − i, each cut to 8 bits, so entries are easy to tell
// apart.
Palette Numbered(uint32_t count)
{
    Palette palette;
    palette.Create(count);
    for (uint32_t i = 0; i < count; ++i)
        palette.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i));
    return palette;
}

HANDLE OpenRead(const std::string& path)
{
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

class PaletteFile : public testing::Test {
protected:
    TempFolder folder;
};

TEST_F(PaletteFile, PalettesOfAnySizeSaveAs256EntriesAndLoadBack)
{
    // Counts on both sides of 256 show that a save pads with zero entries past the last one and
    // drops entries past 256.
    for (uint32_t count : {0u, 1u, 2u, 16u, 255u, 256u, 257u, 1000u}) {
        SCOPED_TRACE(count);
        Palette original = Numbered(count);
        std::string path = folder.PathOf("p.pal");
        ASSERT_TRUE(original.Save(path.c_str()));
        Bytes file = ReadBytes(path);
        // 6 header bytes plus 256 × 3 colour bytes, whatever the count.
        ASSERT_EQ(file.size(), 6u + 768);
        EXPECT_EQ(file[0], 4);
        EXPECT_EQ(file[1], 8);
        EXPECT_EQ(U32At(file, 2), 768u);

        Palette loaded;
        loaded.Create(3);
        ASSERT_TRUE(loaded.Load(path.c_str()));
        ASSERT_EQ(loaded.GetCount(), 256u);
        for (uint32_t i = 0; i < 256; ++i) {
            bool kept = i < count;
            ASSERT_EQ(loaded.GetRed(i), kept ? original.GetRed(i) : 0) << i;
            ASSERT_EQ(loaded.GetGreen(i), kept ? original.GetGreen(i) : 0) << i;
            ASSERT_EQ(loaded.GetBlue(i), kept ? original.GetBlue(i) : 0) << i;
        }
        if (count == 256) {
            EXPECT_TRUE(loaded.Equals(original));
        }
    }
}

TEST_F(PaletteFile, HeaderIsChecked)
{
    LogViewer viewer;
    std::string path = folder.PathOf("p.pal");
    // Bytes 2 to 5 hold 768 little-endian as 0, 3, 0, 0; the colour bytes then count up from 0, so
    // entry 1's red is byte 3.
    Bytes file = {4, 8, 0, 3, 0, 0};
    for (int i = 0; i < 768; ++i)
        file.push_back(static_cast<uint8_t>(i));
    WriteBytes(path, file);
    Palette palette;
    ASSERT_TRUE(palette.Load(path.c_str()));
    EXPECT_EQ(palette.GetRed(1), 3);
    EXPECT_TRUE(viewer.Lines().empty());

    // The kind byte is not looked at.
    file[0] = 99;
    WriteBytes(path, file);
    EXPECT_TRUE(palette.Load(path.c_str()));

    const Palette before = palette;
    // A second byte of 6, a size of 1024 and a size with its top byte set are each refused, and
    // the palette keeps its earlier entries.
    for (Bytes header : {Bytes{4, 6, 0, 3, 0, 0}, Bytes{4, 8, 0, 4, 0, 0}, Bytes{4, 8, 0, 3, 0, 1}}) {
        Bytes wrong = file;
        std::copy(header.begin(), header.end(), wrong.begin());
        WriteBytes(path, wrong);
        viewer.Clear();
        EXPECT_FALSE(palette.Load(path.c_str()));
        EXPECT_EQ(viewer.Last(), "Fehler: Palette.Load Wrong Paletteformat.");
        EXPECT_TRUE(palette.Equals(before));
    }

    viewer.Clear();
    std::string missing = folder.PathOf("missing.pal");
    EXPECT_FALSE(palette.Load(missing.c_str()));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.Load Could'nt load " + missing + ".");
    EXPECT_TRUE(palette.Equals(before));
}

TEST_F(PaletteFile, ShortFilesLoadWithZeroEntries)
{
    std::string path = folder.PathOf("short.pal");
    // Four colour bytes after the header fill entry 0 and entry 1's red; Load still succeeds and
    // every other byte reads 0.
    WriteBytes(path, {4, 8, 0, 3, 0, 0, 10, 20, 30, 40});
    Palette palette = Numbered(256);
    ASSERT_TRUE(palette.Load(path.c_str()));
    EXPECT_EQ(palette.GetCount(), 256u);
    EXPECT_EQ(palette.GetRed(0), 10);
    EXPECT_EQ(palette.GetRed(1), 40);
    EXPECT_EQ(palette.GetGreen(1), 0);
    EXPECT_EQ(palette.GetBlue(255), 0);

    // A file that ends inside the header fails and leaves the palette untouched, so entry 1's red
    // stays 1 from Numbered.
    WriteBytes(path, {4, 8});
    palette = Numbered(256);
    EXPECT_FALSE(palette.Load(path.c_str()));
    EXPECT_EQ(palette.GetRed(1), 1);
}

TEST_F(PaletteFile, BarePaletteFiles)
{
    LogViewer viewer;
    std::string path = folder.PathOf("bare.pal");
    Bytes file;
    for (int i = 0; i < 768; ++i)
        file.push_back(static_cast<uint8_t>(i * 7));
    WriteBytes(path, file);
    Palette palette;
    palette.Create(2);
    ASSERT_TRUE(palette.LoadPAL(path.c_str()));
    EXPECT_EQ(palette.GetCount(), 256u);
    EXPECT_EQ(palette.GetBlue(255), static_cast<uint8_t>(767 * 7));
    EXPECT_TRUE(viewer.Lines().empty());

    std::string missing = folder.PathOf("none.pal");
    EXPECT_FALSE(palette.LoadPAL(missing.c_str()));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.LoadPAL Could'nt load " + missing + ".");

    // A short bare file fails, yet the palette already has 256 entries: bytes that were read are
    // kept and the rest are 0, so an empty file clears the red 1 set just before.
    for (size_t size : {size_t(0), size_t(1), size_t(767)}) {
        WriteBytes(path, Bytes(file.begin(), file.begin() + size));
        palette = Palette();
        palette.SetColor(0, 1, 2, 3);
        EXPECT_FALSE(palette.LoadPAL(path.c_str())) << size << " bytes";
        EXPECT_EQ(viewer.Last(), "Fehler: Palette.LoadPALAt Could'nt load Palette.");
        EXPECT_EQ(palette.GetCount(), 256u);
        EXPECT_EQ(palette.GetRed(0), size ? file[0] : 0) << size << " bytes";
        EXPECT_EQ(palette.GetBlue(255), 0);
    }
}

TEST_F(PaletteFile, HandleForms)
{
    LogViewer viewer;
    Palette palette = Numbered(16);
    // The handle form of Load fails on an invalid handle without logging, unlike LoadAt, LoadPALAt
    // and SaveAt; none of them changes the 16 entries.
    EXPECT_FALSE(palette.Load(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(viewer.Lines().empty());
    EXPECT_FALSE(palette.LoadAt(INVALID_HANDLE_VALUE));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.LoadAt Could'nt load Palette.");
    EXPECT_FALSE(palette.LoadPALAt(INVALID_HANDLE_VALUE));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.LoadPALAt Could'nt load Palette.");
    EXPECT_FALSE(palette.SaveAt(INVALID_HANDLE_VALUE));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.SaveAt Could'nt save Palette.");
    EXPECT_EQ(palette.GetCount(), 16u);

    // SaveAt writes every entry at the handle's position; LoadAt reads 256 from its position.
    std::string path = folder.PathOf("at.bin");
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(out, "xy", 2, &written, nullptr);
    ASSERT_TRUE(palette.SaveAt(out));
    CloseHandle(out);
    Bytes file = ReadBytes(path);
    // SaveAt writes only the 16 entries, 48 bytes, with no header, after the two bytes already
    // written; entry 15's blue, 255 − 15 = 240, sits at 2 + 45 + 2.
    ASSERT_EQ(file.size(), 2u + 48);
    EXPECT_EQ(file[2 + 3 * 15 + 2], 240);

    HANDLE in = OpenRead(path);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    DWORD read = 0;
    char skipped[2];
    ReadFile(in, skipped, 2, &read, nullptr);
    Palette loaded;
    ASSERT_TRUE(loaded.LoadAt(in));
    CloseHandle(in);
    // LoadAt yields 256 entries even though the file holds 16; the rest read 0.
    EXPECT_EQ(loaded.GetCount(), 256u);
    EXPECT_EQ(loaded.GetBlue(15), 240);
    EXPECT_EQ(loaded.GetRed(16), 0);

    // The handle form of Load reads the header from the handle's position and leaves it open.
    palette = Numbered(256);
    std::string whole = folder.PathOf("whole.pal");
    ASSERT_TRUE(palette.Save(whole.c_str()));
    in = OpenRead(whole);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    Palette fromHandle;
    EXPECT_TRUE(fromHandle.Load(in));
    EXPECT_TRUE(fromHandle.Equals(palette));
    // Load left the handle open, so closing it here succeeds.
    EXPECT_NE(CloseHandle(in), 0);
}

TEST_F(PaletteFile, UnwritableFileIsReported)
{
    LogViewer viewer;
    Palette palette;
    std::string path = folder.PathOf("no/such/folder.pal");
    EXPECT_FALSE(palette.Save(path.c_str()));
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.Save Could'nt save " + path + ".");
}

// A save that cannot finish (here a full disk) reports failure and leaves the old file whole.
TEST_F(PaletteFile, ASaveThatCannotFinishKeepsTheOldPalette)
{
    std::string path = folder.PathOf("kept.pal");
    ASSERT_TRUE(Numbered(256).Save(path.c_str()));
    const Bytes old = ReadBytes(path);
    // The new file would be 774 bytes, more than the 500-byte limit, so the write cannot finish;
    // the lambda returns 1 only on a successful save.
    int saved = RunWithFileSizeLimit(500, [&] { return Numbered(40).Save(path.c_str()) ? 1 : 0; });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadBytes(path), old);
}

// A palette saved through a symbolic link replaces the file the link names, which keeps its
// mode; the link stays.
TEST_F(PaletteFile, SavesThroughALinkWriteTheFileItNames)
{
    std::string real = folder.PathOf("real.pal");
    ASSERT_TRUE(Numbered(256).Save(real.c_str()));
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.pal", folder.PathOf("link.pal").c_str()), 0);
    ASSERT_TRUE(Numbered(40).Save(folder.PathOf("link.pal").c_str()));
    Palette loaded;
    ASSERT_TRUE(loaded.Load(real.c_str()));
    // Entry 39's green, 39 × 3 = 117, came through the link, and entry 40 reads 0 because the
    // 40-entry save padded it.
    EXPECT_EQ(loaded.GetGreen(39), 39 * 3);
    EXPECT_EQ(loaded.GetGreen(40), 0);
    struct stat info = {};
    // lstat looks at the link itself, while stat follows it to the real file, whose mode 0640 is
    // expected to survive the save.
    ASSERT_EQ(lstat(folder.PathOf("link.pal").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}
