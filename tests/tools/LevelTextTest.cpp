// The level compiler: the map legend, the checks a playable level must pass, reachability, and
// maps printed back from level files.
#include "LevelText.h"

#include "io/MemoryStream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Pimble::tTile;

namespace {

// Saves the level into a memory stream and returns the bytes as hex, so two levels compare equal
// only when their saved forms match byte for byte, and a failing comparison prints readable text.
std::string Bytes(CLevel& level)
{
    MemoryStream out;
    out.Open(2);
    level.Save(out);
    return out.GetBuffer().ToHexString();
}

// True when any error message contains part as a substring, so each case below names only a
// distinctive fragment of its message rather than the full wording.
bool HasError(const LevelTextResult& r, const std::string& part)
{
    for (const std::string& e : r.errors)
        if (e.find(part) != std::string::npos)
            return true;
    return false;
}

// A default tile with corners 1 and 3 set to rise, the other two left at their default, giving a
// slope across the cell; the reachability test builds it with rise 2 and rise 3.
tTile Ramp(int32_t rise)
{
    tTile t;
    t.height[1] = t.height[3] = rise;
    return t;
}

}  // namespace

TEST(LevelTextTest, EveryLegendCharacterMakesItsTile)
{
    CLevel level;
    // The widest map row, seven characters, sets the width and the three rows the height; each
    // heights row gives a height digit and a slope character per cell. Two custom tiles extend the
    // legend: 'w' takes '.' and adds water faces, translucency and deeper walls, 'f' takes '_' and
    // faces west.
    LevelTextResult r = CompileLevelText(
        "teleport A 2 0\n"
        "tile w like . top=Floor.Water wall=Floor.Water alpha deep\n"
        "tile f like _ facing=west\n"
        "map\n"
        "P.o #~Q\n"
        "0123AM\n"
        "fw\n"
        "heights\n"
        "0.0>0<0v0^1.0.\n"
        "0.0.0.0.0.0.\n"
        "0.0.\n",
        level);
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(level.GetWidth(), 7);
    ASSERT_EQ(level.GetHeight(), 3);
    // Worked from the text: '0>' on the pellet raises corners 1 and 3 to 2, '0^' under the block
    // gives {2, 2, 0, 0} and the block adds 2 to every corner, giving {4, 4, 2, 2}; ghost digit
    // '3' becomes data 3, teleport A with target 2 0 becomes data 2000, and 'M' sets shape 1.
    struct Case {
        int x, y;
        uint32_t flags;
        int32_t data, shape;
        int32_t h[4];
        const char* top;
        const char* wall;
    } cases[] = {
        {0, 0, Pimble::TILE_PLAYER1, 0, 0, {0, 0, 0, 0}, "Floor.Earth", "Floor.Brick"},
        {1, 0, Pimble::TILE_PELLET, 0, 0, {0, 2, 0, 2}, "Floor.Earth", "Floor.Brick"},
        {2, 0, Pimble::TILE_POWERPELLET, 0, 0, {2, 0, 2, 0}, "Floor.Earth", "Floor.Brick"},
        {3, 0, 0, 0, 0, {0, 0, 2, 2}, "Floor.Earth", "Floor.Brick"},
        // a block on a ramp base; its walls reach below the floor
        {4, 0, Pimble::TILE_WALL_TO_MINUS_02, 0, 0, {4, 4, 2, 2}, "Floor.Brick", "Floor.Brick"},
        {6, 0, Pimble::TILE_PLAYER2, 0, 0, {0, 0, 0, 0}, "Floor.Earth", "Floor.Brick"},
        {0, 1, Pimble::TILE_GHOST, 0, 0, {0, 0, 0, 0}, "Floor.GhostEarth", "Floor.Brick"},
        {3, 1, Pimble::TILE_GHOST, 3, 0, {0, 0, 0, 0}, "Floor.GhostEarth", "Floor.Brick"},
        {4, 1, Pimble::TILE_TELEPORT, 2000, 0, {0, 0, 0, 0}, "Floor.Glass", "Floor.Brick"},
        {5, 1, 0, 0, 1, {0, 0, 0, 0}, "Floor.Earth", "Floor.Brick"},
        {1,
         2,
         Pimble::TILE_PELLET | Pimble::TILE_TRANSLUCENT | Pimble::TILE_WALL_TO_MINUS_1,
         0,
         0,
         {0, 0, 0, 0},
         "Floor.Water",
         "Floor.Water"},
        {0, 2, Pimble::TILE_FACE_WEST, 0, 0, {0, 0, 0, 0}, "Floor.Earth", "Floor.Brick"},
    };
    // Every listed cell must hold exactly one tile; texture[0] is its top face, texture[1] to
    // texture[3] share the wall face, and texture[4] stays empty.
    for (const Case& c : cases) {
        const TileStack& stack = level.Field(c.x, c.y);
        ASSERT_EQ(stack.size(), 1u) << c.x << "," << c.y;
        const tTile& t = stack.front();
        EXPECT_EQ(t.flags, c.flags) << c.x << "," << c.y;
        EXPECT_EQ(t.data, c.data) << c.x << "," << c.y;
        EXPECT_EQ(t.shape, c.shape) << c.x << "," << c.y;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(t.height[k], c.h[k]) << c.x << "," << c.y << " corner " << k;
        EXPECT_EQ(t.texture[0], c.top) << c.x << "," << c.y;
        for (int k = 1; k < 4; ++k)
            EXPECT_EQ(t.texture[k], c.wall) << c.x << "," << c.y;
        EXPECT_EQ(t.texture[4], "");
    }
    EXPECT_TRUE(level.Field(5, 0).empty()) << "'~' is a hole";
    EXPECT_TRUE(level.Field(6, 1).empty()) << "short rows are padded with holes";
}

TEST(LevelTextTest, MapsThatCannotBePlayedAreRefused)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"map\n...\n", "exactly one 'P'"},
        {"map\nP.P\n", "exactly one 'P'"},
        {"map\nP  \n", "no pellets"},
        {"map\nP.#.\n", "(3, 0) cannot be reached"},
        {"map\nP.M.\n", "(3, 0) cannot be reached"},
        {"map\nP.\n~~\n.~\n", "(0, 2) cannot be reached"},
        {"map\nPA.\n", "has no target"},
        {"teleport A 9 0\nmap\nPA.\n", "leads outside"},
        {"teleport A 2 0\nmap\nPA#\n", "no tile at its height"},
        {"teleport K 1 1\nmap\nP.\n", "letter A to J"},
        {"map\nP.x\n", "unknown map character 'x'"},
        {"map\nP.\nheights\n0.9z\n", "bad height \"9z\""},
        {"map\nP.\n..\nheights\n0.0.\n", "the heights have 1 rows"},
        {"colour red\nmap\nP.\n", "unknown directive colour"},
        {"tile # like .\nmap\nP.\n", "tile needs a new character"},
        {"tile w like . shiny\nmap\nP.\n", "unknown tile option shiny"},
        {"", "no map"},
    };
    // Each text must fail with some error containing the fragment; the cases cover a missing or
    // second 'P', no pellets, pellets cut off by a block, an 'M' tile or holes, teleports without
    // a target, off the map or onto a block, bad teleport letters, map characters, heights and
    // directives, and an empty text.
    for (const Case& c : cases) {
        CLevel level;
        LevelTextResult r = CompileLevelText(c.text, level);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(HasError(r, c.error)) << c.text << (r.errors.empty() ? "" : "\n got: " + r.errors[0]);
    }
}

TEST(LevelTextTest, TeleportsAndRampsReachWhatWallsHide)
{
    // The pellet at (4, 1) lies behind the block and the holes; the check passes only if
    // reachability follows teleport A from (1, 0) to (4, 0) and then the 'v' slope there up to the
    // height 2 tile in the next row.
    CLevel level;
    // The right half is walled off; only the teleport leads there, and a ramp leads up.
    LevelTextResult r = CompileLevelText("teleport A 4 0\nmap\nPA# .\n~~~~.\nheights\n0.0.0.0.0v\n0.0.0.0.2.\n", level);
    EXPECT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
}

// Hand-made levels: a ramp of two half units can be climbed, one of three cannot.
TEST(LevelTextTest, ReachableCellsFollowTheMoversRules)
{
    // Start at x 0, the slope at x 1 and a flat tile at x 2 at the slope's full height: with rise
    // 2 both are reached, with rise 3 neither, which places the climbable step between two and
    // three half units.
    for (int rise : {2, 3}) {
        CLevel level;
        level.SetSize(3, 1);
        tTile start;
        start.flags = Pimble::TILE_PLAYER1;
        level.AddTile(0, 0, start);
        level.AddTile(1, 0, Ramp(rise));
        tTile top;
        for (int32_t& h : top.height)
            h = rise;
        level.AddTile(2, 0, top);
        // One entry per cell, row by row, here x 0 to 2 of the single row.
        std::vector<bool> cells = ReachableCells(level);
        EXPECT_EQ(cells, (std::vector<bool>{true, rise == 2, rise == 2})) << rise;
    }
    // A level with no 'P' tile reaches nothing, so all 2 x 2 = 4 cells are false.
    CLevel empty;
    empty.SetSize(2, 2);
    EXPECT_EQ(ReachableCells(empty), std::vector<bool>(4, false));
}

TEST(LevelTextTest, TheShippedStagesCompileAndDumpBackToTheSameFile)
{
    // Each stage must compile, its dump must compile again, and both levels must save to identical
    // bytes; an ASSERT stops the loop at the first stage that fails.
    for (int n = 1; n <= 5; ++n) {
        std::ifstream file(std::string(QV_LEVELS_DIR) + "/stage" + std::to_string(n) + ".txt");
        ASSERT_TRUE(file) << n;
        std::stringstream text;
        text << file.rdbuf();
        CLevel level;
        LevelTextResult r = CompileLevelText(text.str(), level);
        ASSERT_TRUE(r.ok) << "stage " << n << ": " << (r.errors.empty() ? "" : r.errors[0]);
        CLevel again;
        LevelTextResult back = CompileLevelText(DumpLevelText(level), again);
        ASSERT_TRUE(back.ok) << "stage " << n << "\n" << DumpLevelText(level);
        EXPECT_EQ(Bytes(again), Bytes(level)) << "stage " << n;
    }
}

// Wall depths round-trip apart from the block legend: a raised brick tile with short walls
// is no '#', and a floor with walls to the ground needs "grounded".
TEST(LevelTextTest, WallDepthsDumpBackToTheSameFile)
{
    CLevel level;
    level.SetSize(5, 1);
    // Player and pellet floors with the default faces, which the dump writes as 'P' and '.'.
    for (uint32_t flags : {uint32_t(Pimble::TILE_PLAYER1), uint32_t(Pimble::TILE_PELLET)}) {
        tTile floor;
        floor.flags = flags;
        floor.texture[0] = "Floor.Earth";
        for (int k = 1; k < 4; ++k)
            floor.texture[k] = "Floor.Brick";
        level.AddTile(flags == Pimble::TILE_PLAYER1 ? 0 : 1, 0, floor);
    }
    // The three raised tiles, all at height 2 with brick faces, differ only in their wall flags:
    // the middle one matches '#', the first becomes a '_' with a brick top and the last a '#' with
    // deep.
    const uint32_t walls[] = {0, Pimble::TILE_WALL_TO_MINUS_02,
                              Pimble::TILE_WALL_TO_MINUS_02 | Pimble::TILE_WALL_TO_MINUS_1};
    for (int x = 2; x <= 4; ++x) {
        tTile raised;
        raised.flags = walls[x - 2];
        for (int k = 0; k < 4; ++k) {
            raised.height[k] = 2;
            raised.texture[k] = "Floor.Brick";
        }
        level.AddTile(x, 0, raised);
    }
    // The dump names custom characters from 'a' on, x = 2 getting 'a' and x = 4 'b', which is also
    // why the 'g' tile below comes back as 'a'.
    std::string text = DumpLevelText(level);
    EXPECT_NE(text.find("tile a like _ top=Floor.Brick\n"), std::string::npos) << text;
    EXPECT_NE(text.find("tile b like # deep\n"), std::string::npos) << text;
    EXPECT_NE(text.find("map\nP.a#b\n"), std::string::npos) << text;
    CLevel again;
    LevelTextResult back = CompileLevelText(text, again);
    ASSERT_TRUE(back.ok) << text;
    EXPECT_EQ(Bytes(again), Bytes(level)) << text;

    CLevel grounded;
    // 'grounded' on a floor sets the same wall flag a '#' carries, and the dump writes the option
    // back.
    ASSERT_TRUE(CompileLevelText("tile g like _ grounded\nmap\nP.g\n", grounded).ok);
    EXPECT_EQ(grounded.Field(2, 0).front().flags, uint32_t(Pimble::TILE_WALL_TO_MINUS_02));
    EXPECT_NE(DumpLevelText(grounded).find("tile a like _ grounded\n"), std::string::npos) << DumpLevelText(grounded);
}

TEST(LevelTextTest, TilesNoMapCharacterHoldsAreDescribedInComments)
{
    CLevel level;
    level.SetSize(2, 1);
    // This cell cannot be written with one legend character: it holds two tiles, and one has an
    // extra flag, a nonzero shape and one raised corner; the dump describes it in ';' comment
    // lines and still gives each cell a letter, writing the empty faces of a default tTile as
    // empty options.
    tTile odd;
    odd.flags = Pimble::TILE_PLAYER1 | Pimble::TILE_UNUSED;
    odd.shape = 2;
    odd.height[0] = 1;
    level.AddTile(0, 0, odd);
    level.AddTile(0, 0, tTile());
    level.AddTile(1, 0, tTile());
    std::string text = DumpLevelText(level);
    EXPECT_NE(text.find("; cell 0,0: 2 tiles"), std::string::npos) << text;
    EXPECT_NE(text.find("corner heights 1 0 0 0"), std::string::npos) << text;
    EXPECT_NE(text.find("flags 0x81, data 0, shape 2"), std::string::npos) << text;
    EXPECT_NE(text.find("tile a like P top= south= west= east=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("map\nab\n"), std::string::npos) << text;
}
