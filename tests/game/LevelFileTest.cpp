// The level file byte by byte: the worked 2 x 1 example, round trips of every field, and
// files that are cut short, corrupt or oversized.
#include "Level.h"

#include "io/ByteBuffer.h"
#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Pimble::tTile;

namespace {

ByteBuffer Saved(CLevel& level)
{
    MemoryStream out;
    out.Open(2);
    EXPECT_TRUE(level.Save(out));
    return out.GetBuffer();
}

bool LoadBytes(CLevel& level, const ByteBuffer& bytes)
{
    MemoryStream in(bytes, 1);
    return level.Load(in);
}

bool LoadHex(CLevel& level, const std::string& hex)
{
    return LoadBytes(level, ByteBuffer(hex));
}

// One cell chunk of the worked example: one tile with the given flags on "Floor.Earth".
std::string ExampleCell(const char* flags)
{
    return std::string("0200") + "47000000" + "01000000" + flags + std::string(32, '0') + "0b000000" +
           "466c6f6f722e4561727468" + std::string(4 * 8, '0') + std::string(16 * 2, '0');
}

const std::string ExampleFile = std::string("0100") + "a2000000" + "02000000" + "01000000" + ExampleCell("01000000") +
                                ExampleCell("10000000");

CLevel& ExampleLevel(CLevel& level)
{
    level.SetSize(2, 1);
    tTile start;
    start.flags = Pimble::TILE_PLAYER1;
    start.texture[Pimble::FACE_TOP] = "Floor.Earth";
    // The pellet copies the start tile, so both carry "Floor.Earth" and differ only in flags.
    tTile pellet = start;
    pellet.flags = Pimble::TILE_PELLET;
    level.AddTile(0, 0, start);
    level.AddTile(1, 0, pellet);
    return level;
}

void ExpectSameTiles(CLevel& a, CLevel& b)
{
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (int x = 0; x < a.GetWidth(); ++x) {
        for (int y = 0; y < a.GetHeight(); ++y) {
            const TileStack& sa = a.Field(x, y);
            const TileStack& sb = b.Field(x, y);
            // ASSERT on the stack sizes, because the loop below only tests ia against its end and
            // relies on this check to keep ib in range.
            ASSERT_EQ(sa.size(), sb.size()) << x << "," << y;
            for (auto ia = sa.begin(), ib = sb.begin(); ia != sa.end(); ++ia, ++ib) {
                EXPECT_EQ(ia->flags, ib->flags);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(ia->height[k], ib->height[k]);
                for (int k = 0; k < 5; ++k)
                    EXPECT_EQ(ia->texture[k], ib->texture[k]);
                EXPECT_EQ(ia->data, ib->data);
                EXPECT_EQ(ia->shape, ib->shape);
                EXPECT_EQ(ia->reserved[0], ib->reserved[0]);
                EXPECT_EQ(ia->reserved[1], ib->reserved[1]);
            }
        }
    }
}

// FNV-1a over the bytes: a fingerprint of a file too large to keep beside the test.
uint64_t Fingerprint(const ByteBuffer& bytes)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint32_t i = 0; i < bytes.Size(); ++i)
        hash = (hash ^ bytes.Data()[i]) * 0x100000001b3ull;
    return hash;
}

// 128 x 96 cells of zero to three tiles with every field and name length varied, the same on
// every run.
void FillLargeLevel(CLevel& level)
{
    const char* names[] = {"", "Floor.Earth", "Floor.GhostEarth", "Floor.Glass", "Floor.Brick", "Floor.Water"};
    uint32_t seed = 20261215;
    // A linear congruential step modulo 2^32 from a fixed seed, returning the top 24 bits, so
    // every value is below 2^24 and each run builds the same level.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    level.SetSize(128, 96);
    for (int x = 0; x < level.GetWidth(); ++x) {
        for (int y = 0; y < level.GetHeight(); ++y) {
            // Zero to three tiles; zero leaves the cell empty.
            for (uint32_t n = next() % 4; n > 0; --n) {
                tTile tile;
                tile.flags = next();
                for (int32_t& h : tile.height)
                    h = int32_t(next() % 9) - 4;
                for (std::string& name : tile.texture)
                    name = names[next() % 6];
                tile.data = int32_t(next());
                tile.shape = int32_t(next() % 3);
                tile.reserved[0] = int32_t(next());
                // Negated, so reserved[1] is zero or below.
                tile.reserved[1] = -int32_t(next());
                level.AddTile(x, y, tile);
            }
        }
    }
}

}  // namespace

// The bytes a large level is saved as do not change with how the writer sizes its storage.
TEST(LevelFileTest, ALargeLevelIsSavedAsBefore)
{
    CLevel level;
    FillLargeLevel(level);
    ByteBuffer bytes = Saved(level);
    // Recorded size and fingerprint of the saved bytes; any change in field order, widths or
    // padding changes them.
    EXPECT_EQ(bytes.Size(), 2202908u);
    EXPECT_EQ(Fingerprint(bytes), 0x3c9bd53979974838ull);
    CLevel loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    ExpectSameTiles(level, loaded);
}

TEST(LevelFileTest, TheWorkedExampleIsSavedAndLoadedByteForByte)
{
    CLevel level;
    ByteBuffer bytes = Saved(ExampleLevel(level));
    EXPECT_EQ(bytes.Size(), 168u);
    // Compared as hex strings, so a mismatch prints readable bytes.
    EXPECT_EQ(bytes.ToHexString(), ByteBuffer(ExampleFile).ToHexString());

    CLevel loaded;
    ASSERT_TRUE(LoadHex(loaded, ExampleFile));
    ExpectSameTiles(level, loaded);
    EXPECT_EQ(loaded.Field(1, 0).front().flags, Pimble::TILE_PELLET);
    EXPECT_EQ(loaded.Field(0, 0).front().texture[0], "Floor.Earth");
}

TEST(LevelFileTest, EveryFieldSurvivesARoundTrip)
{
    CLevel level;
    level.SetSize(3, 2);
    tTile tile;
    tile.flags = 0xFFFFFFFFu;
    tile.height[0] = -5;
    tile.height[1] = 2;
    // Height 2 and 3 hold the largest and smallest 32-bit values.
    tile.height[2] = 0x7FFFFFFF;
    tile.height[3] = int32_t(0x80000000u);
    // An empty name and a byte above 0x7F.
    const char* names[] = {"Floor.Brick", "south", "", "east \xE4"};
    for (int k = 0; k < 4; ++k)
        tile.texture[k] = names[k];
    // A three-byte name with an embedded NUL, which survives only if names are written and read by
    // length.
    tile.texture[4] = std::string("a\0b", 3);
    tile.data = 12007;
    tile.shape = 2;  // draws nothing, yet is kept
    tile.reserved[0] = -1;
    tile.reserved[1] = 0x12345678;
    level.AddTile(2, 1, tile);
    tile.flags = 0x8000;
    tile.shape = 1;
    // Same cell again: the second tile must come back last, checked by back().shape == 1.
    level.AddTile(2, 1, tile);  // stack order
    level.AddTile(0, 1, tTile());

    CLevel loaded;
    ASSERT_TRUE(LoadBytes(loaded, Saved(level)));
    ExpectSameTiles(level, loaded);
    EXPECT_EQ(loaded.Field(2, 1).back().shape, 1);
    // Saving the loaded level must reproduce the same bytes, not only equal tiles.
    EXPECT_EQ(Saved(loaded).ToHexString(), Saved(level).ToHexString());
}

TEST(LevelFileTest, ZeroSizesLoadAsAnEmptyMaze)
{
    CLevel level;
    ExampleLevel(level);
    // Size field 8 covers just the two 4-byte sizes; a width of 0 means zero cells, so no cell
    // chunk follows and the load succeeds.
    EXPECT_TRUE(LoadHex(level,
                        "0100"
                        "08000000"
                        "00000000"
                        "05000000"));
    EXPECT_EQ(level.GetWidth(), 0);
    EXPECT_EQ(level.GetHeight(), 5);
    // Field of a cell outside the now empty grid reads as an empty stack.
    EXPECT_TRUE(level.Field(0, 0).empty());
}

// Files refused before the grid changes: the previous maze stays.
TEST(LevelFileTest, CorruptHeadersAndImpossibleSizesKeepThePreviousMaze)
{
    struct Case {
        const char* what;
        std::string hex;
    } cases[] = {
        {"empty file", ""},
        {"header cut short", "0100a200"},
        {"wrong id", "0300" + ExampleFile.substr(4)},
        {"no room for the sizes",
         "0100"
         "00000000"},
        {"negative width",
         "0100"
         "08000000"
         "ffffffff"
         "01000000"},
        {"width beyond the cap",
         "0100"
         "08000000"
         "01040000"
         "01000000"},
        {"cells cannot fit the payload",
         "0100"
         "12000000"
         "00040000"
         "00040000" +
             std::string(20, '0')},
        {"one cell, nine bytes",
         "0100"
         "11000000"
         "01000000"
         "01000000"
         "020003000000000000"},
        {"size far beyond the file",
         "0100"
         "ffffff7f"
         "02000000"
         "01000000"},
    };
    for (const Case& c : cases) {
        CLevel level;
        ExampleLevel(level);
        EXPECT_FALSE(LoadHex(level, c.hex)) << c.what;
        EXPECT_EQ(level.GetWidth(), 2) << c.what;
        EXPECT_EQ(level.Field(1, 0).size(), 1u) << c.what;
    }
}

TEST(LevelFileTest, AMissingOrWrongCellChunkFailsWithTheCellsBeforeItKept)
{
    // The 28-character header plus one 77-byte cell: the file ends where the second cell's chunk
    // should start.
    std::string firstCellOnly = ExampleFile.substr(0, 28 + 77 * 2);
    std::string wrongSecond = firstCellOnly + "0300" + ExampleCell("10000000").substr(4);
    for (const std::string& hex : {firstCellOnly, wrongSecond}) {
        CLevel level;
        level.SetSize(1, 1);
        tTile pellet;
        pellet.flags = Pimble::TILE_PELLET;
        level.AddTile(0, 0, pellet);
        level.BuildUnits();
        ASSERT_EQ(level.GetUnits().size(), 1u);
        EXPECT_FALSE(LoadHex(level, hex));
        // The width from the header and the first cell are already in place when the second chunk
        // fails; the second cell stays empty.
        EXPECT_EQ(level.GetWidth(), 2);
        EXPECT_EQ(level.Field(0, 0).front().flags, Pimble::TILE_PLAYER1);
        EXPECT_TRUE(level.Field(1, 0).empty());
        EXPECT_TRUE(level.GetUnits().empty());
    }
}

// A cell cut short keeps the tile that ran short, its missing tail zero; a cell announcing
// more tiles than its payload holds stops at the payload's end.
TEST(LevelFileTest, ACellsTilesStopWithItsPayload)
{
    CLevel cut;
    // Cutting 36 bytes from the end drops the second cell's 32 trailing bytes and the last 4 bytes
    // of its 11-byte name, leaving "Floor.E" padded with four zero bytes.
    std::string cutInName = ExampleFile.substr(0, ExampleFile.size() - 2 * 36);
    EXPECT_TRUE(LoadHex(cut, cutInName));
    ASSERT_EQ(cut.Field(1, 0).size(), 1u);
    EXPECT_EQ(cut.Field(1, 0).front().flags, Pimble::TILE_PELLET);
    EXPECT_EQ(cut.Field(1, 0).front().texture[0], std::string("Floor.E") + std::string(4, '\0'));

    // 0xFFFFFFFF tiles announced in a cell of two tiles' worth of payload.
    std::string tile = std::string(8, '0') + std::string(32, '0') + std::string(40, '0') + std::string(32, '0');
    // 0x74 = 116 is the 4-byte count plus two 56-byte tiles, and 0x82 = 130 below is the two sizes
    // plus this 122-byte chunk.
    std::string cell =
        "0200"
        "74000000"
        "ffffffff" +
        tile + tile;
    std::string file =
        "0100"
        "82000000"
        "01000000"
        "01000000" +
        cell;
    CLevel huge;
    EXPECT_TRUE(LoadHex(huge, file));
    EXPECT_EQ(huge.Field(0, 0).size(), 2u);
}

TEST(LevelFileTest, AddTileAndRemoveTile)
{
    CLevel level;
    level.SetSize(2, 2);
    // Out of the 2 x 2 grid: nothing is added and Field still returns an empty stack.
    level.AddTile(5, 5, tTile());  // outside: not kept
    EXPECT_TRUE(level.Field(5, 5).empty());
    tTile a, b;
    a.data = 1;
    b.data = 2;
    level.AddTile(1, 1, a);
    level.AddTile(1, 1, b);
    level.AddTile(1, 1, a);
    tTile copy = level.Field(1, 1).front();
    // RemoveTile matches by address, so a copy equal to the front tile removes nothing.
    level.RemoveTile(tPoint(1, 1), &copy);  // equal but not the same tile
    EXPECT_EQ(level.Field(1, 1).size(), 3u);
    // Removes the middle tile b by pointing at the stored tile itself, leaving the two copies of
    // a.
    level.RemoveTile(tPoint(1, 1), &*std::next(level.Field(1, 1).begin()));
    ASSERT_EQ(level.Field(1, 1).size(), 2u);
    EXPECT_EQ(level.Field(1, 1).front().data, 1);
    EXPECT_EQ(level.Field(1, 1).back().data, 1);
}
