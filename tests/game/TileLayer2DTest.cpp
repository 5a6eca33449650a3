// The tile grid: reads and writes outside, wrapping, resizing and shifting.
#include "TileLayer2D.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

using QV::Gamebase::TileLayer2D;

namespace {

// One-character strings let Column and Row turn cells into plain text.
typedef TileLayer2D<std::string> Grid;

// Columns as text, one character a cell, top row first.
std::string Column(const Grid& grid, int x)
{
    std::string text;
    for (int y = 0; y < grid.GetHeight(); ++y)
        text += grid.Field(x, y);
    return text;
}

std::string Row(const Grid& grid, int y)
{
    std::string text;
    for (int x = 0; x < grid.GetWidth(); ++x)
        text += grid.Field(x, y);
    return text;
}

}  // namespace

TEST(TileLayer2DTest, ReadsOutsideGiveAFreshDefaultAndWritesThereAreDropped)
{
    // A list grid shows that a read outside gives a value separate from the grid.
    TileLayer2D<std::list<int>> grid;
    EXPECT_TRUE(grid.Field(0, 0).empty());  // no cells at all
    grid.SetSize(2, 2);
    // The push_back goes into the returned default, not into any cell, so the next read is empty
    // again.
    grid.Field(5, 0).push_back(7);
    EXPECT_TRUE(grid.Field(5, 0).empty());
    grid.SetField(-1, 0, {1});
    EXPECT_TRUE(grid.Field(-1, 0).empty());

    // A new default changes reads outside and cells made by a later SetSize. Cells that already
    // exist keep their contents.
    grid.SetDefault({9});
    EXPECT_EQ(grid.Field(3, 3), std::list<int>{9});
    EXPECT_TRUE(grid.Field(1, 1).empty());  // cells made before keep what they had
    // SetSize remakes every cell from the default, unlike Resize below, which keeps the overlap.
    grid.SetSize(1, 1);
    EXPECT_EQ(grid.Field(0, 0), std::list<int>{9});
}

TEST(TileLayer2DTest, IsOutsideAndWrapping)
{
    Grid grid;
    grid.SetSize(3, 2);
    grid.Fill("a");
    grid.SetField(2, 1, "z");
    // The grid is 3 by 2. Wrapping an axis makes any coordinate on it inside, while the other axis
    // still has its bounds: y=2 is outside with only x wrapping.
    struct Case {
        bool wrapX, wrapY;
        int x, y;
        bool outside;
    } cases[] = {
        {false, false, 2, 1, false}, {false, false, 3, 1, true},  {false, false, -1, 0, true},
        {false, false, 0, 2, true},  {true, false, -1, 1, false}, {true, false, 5, 1, false},
        {true, false, 0, 2, true},   {true, true, -7, 99, false},
    };
    for (const Case& c : cases) {
        grid.SetWrap(c.wrapX, c.wrapY);
        EXPECT_EQ(grid.IsOutside(c.x, c.y), c.outside) << c.x << "," << c.y << " wrap " << c.wrapX << c.wrapY;
    }
    grid.SetWrap(true, true);
    // With both axes wrapping, coordinates are taken modulo the size. (-1,-1), (5,3) and (-4,7)
    // all land on (2,1), where "z" is.
    EXPECT_EQ(grid.Field(-1, -1), "z");
    EXPECT_EQ(grid.Field(5, 3), "z");
    EXPECT_EQ(grid.Field(-4, 7), "z");
}

TEST(TileLayer2DTest, ResizeKeepsTheOverlapAndNegativeSizesMakeNoCells)
{
    Grid grid;
    grid.SetDefault("-");
    grid.SetSize(3, 2);
    const char* rows[] = {"abc", "def"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            grid.SetField(x, y, std::string(1, rows[y][x]));
    // Going from 3x2 to 2x4 keeps the 2x2 overlap and drops column "cf". The new rows take the
    // default "-".
    grid.Resize(2, 4);
    EXPECT_EQ(Row(grid, 0), "ab");
    EXPECT_EQ(Row(grid, 1), "de");
    EXPECT_EQ(Row(grid, 2), "--");
    EXPECT_EQ(Row(grid, 3), "--");
    grid.Resize(0, 5);  // ignored
    EXPECT_EQ(grid.GetWidth(), 2);

    // A negative width makes no cells, so every read is outside and gives the default.
    grid.SetSize(-3, 4);
    EXPECT_TRUE(grid.IsOutside(0, 0));
    EXPECT_EQ(grid.Field(0, 0), "-");
}

TEST(TileLayer2DTest, ShiftMovesCellsAndFillsTheGap)
{
    Grid grid;
    grid.SetSize(2, 3);
    const char* cols[] = {"ABC", "xyz"};
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 3; ++y)
            grid.SetField(x, y, std::string(1, cols[x][y]));

    struct Case {
        int offset;
        const char* column0;
    } cases[] = {{1, "_AB"}, {-1, "BC_"}, {2, "__A"}, {-3, "___"}, {0, "ABC"}, {5, "___"}};
    for (const Case& c : cases) {
        // Each case shifts a copy, so the cases do not build on each other.
        Grid copy(grid);
        copy.ShiftColumns(0, 0, c.offset, "_");
        EXPECT_EQ(Column(copy, 0), c.column0) << c.offset;
        EXPECT_EQ(Column(copy, 1), "xyz") << "columns outside the range stay";
    }

    Grid rows(grid);
    // ShiftRows moves cells along x within rows 1 to 2 only. "By" becomes "_B", "Cz" becomes "_C",
    // and row 0 is untouched.
    rows.ShiftRows(1, 2, 1, "_");
    EXPECT_EQ(Row(rows, 0), "Ax");
    EXPECT_EQ(Row(rows, 1), "_B");
    EXPECT_EQ(Row(rows, 2), "_C");
    // Row 0 "Ax" moves one cell left, so "x" reaches x=0 and the gap on the right is filled.
    rows.ShiftRows(0, 0, -1, "_");
    EXPECT_EQ(Row(rows, 0), "x_");
}
