/*
 * Checks Palette: a new palette holds 256 black entries, copies and assignments give independent
 * equal palettes, a released palette is empty, out-of-range access is refused or reads 0,
 * FindNearest picks the closest entry, and GetGreyPalette hands out one shared ramp. LogViewer
 * captures the log lines each failure must or must not write.
 */
#include "Grafik/Palette.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(Palette, NewPaletteHas256BlackEntriesAndCopiesAreIndependent)
{
    Palette palette;
    ASSERT_EQ(palette.GetCount(), 256u);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(palette.GetRed(i) | palette.GetGreen(i) | palette.GetBlue(i), 0);

    // Entry 7 is set before copying, so Equals compares a non-black entry, and changing the copy
    // must leave the original's red at 1.
    palette.SetColor(7, 1, 2, 3);
    Palette copy(palette);
    EXPECT_TRUE(copy.Equals(palette));
    copy.SetColor(7, 9, 9, 9);
    EXPECT_FALSE(copy.Equals(palette));
    EXPECT_EQ(palette.GetRed(7), 1);

    Palette small;
    // Assigning the 256-entry palette into one created with 3 entries must resize it to 256.
    small.Create(3);
    small = palette;
    EXPECT_EQ(small.GetCount(), 256u);
    EXPECT_TRUE(small.Equals(palette));
    Palette& same = small;  // self-assignment, spelled so that the compiler does not flag it
    small = same;
    EXPECT_TRUE(small.Equals(palette));

    Palette empty;
    // Release leaves count 0 and null data; assigning that empties the target, and two empty
    // palettes still compare equal.
    empty.Release();
    small = empty;
    EXPECT_EQ(small.GetCount(), 0u);
    EXPECT_EQ(small.GetData(), nullptr);
    EXPECT_TRUE(small.Equals(empty));
}

TEST(Palette, OutOfRangeAccessIsRefusedOrReadsZero)
{
    LogViewer viewer;
    Palette palette;
    // Index 256 equals the count, so it is refused, and the message shows both numbers.
    EXPECT_FALSE(palette.SetColor(256, 1, 1, 1));
    EXPECT_EQ(viewer.Last(), "Palette::SetColor Index out of bounds (256>256)\n");
    EXPECT_TRUE(palette.SetColor(255, 4, 5, 6));
    EXPECT_EQ(palette.GetBlue(255), 6);

    Palette two;
    two.Create(2);
    two.SetColor(1, 10, 20, 30);
    // Cleared so that only the reads below are checked: out-of-range reads on a palette with data
    // return 0 without logging, even at the largest index.
    viewer.Clear();
    EXPECT_EQ(two.GetRed(2), 0);
    EXPECT_EQ(two.GetGreen(1000000), 0);
    EXPECT_EQ(two.GetBlue(0xFFFFFFFF), 0);
    EXPECT_TRUE(viewer.Lines().empty());

    Palette none;
    none.Release();
    // Without data, each getter logs its own message and returns 0, and SetColor reports a count
    // of 0.
    EXPECT_EQ(none.GetRed(0), 0);
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.GetRed Keine Palette da.");
    EXPECT_EQ(none.GetGreen(0), 0);
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.GetGreen Keine Palette da.");
    EXPECT_EQ(none.GetBlue(0), 0);
    EXPECT_EQ(viewer.Last(), "Fehler: Palette.GetBlue Keine Palette da.");
    EXPECT_FALSE(none.SetColor(0, 1, 2, 3));
    EXPECT_EQ(viewer.Last(), "Palette::SetColor Index out of bounds (0>0)\n");
}

TEST(Palette, FindNearest)
{
    // tColor holds red in bits 16 to 23, as the exact match 0x0C0A0A to {12,10,10} shows. For grey
    // inputs the comments' distances are nine times the per-channel difference: 100 gives 900 and
    // 255 gives 2295.
    struct Case {
        std::vector<std::array<uint8_t, 3>> entries;
        tColor colour;
        int32_t expected;
    } cases[] = {
        {{{255, 0, 0}, {0, 0, 255}}, 0x800080, 0},    // a tie keeps the lower index
        {{{0, 0, 0}, {200, 200, 200}}, 0x646464, 0},  // 900 from both
        {{{0, 0, 0}, {200, 200, 200}}, 0xC8C8C8, 1},  // exact
        {{{0, 0, 0}}, 0xFFFFFF, 0},                   // 2295 is past the bound
        {{{250, 250, 250}, {10, 10, 10}, {12, 10, 10}}, 0x0C0A0A, 2},
        {{{250, 250, 250}, {10, 10, 10}, {12, 10, 10}}, 0x0B0A0A, 1},
        {{{255, 255, 255}, {0, 0, 0}}, 0x202020, 1},
        {{{255, 255, 255}, {100, 0, 0}}, 0x000000, 1},
        {{{255, 255, 255}}, 0x00FF0000, 0},
    };
    for (const Case& c : cases) {
        Palette palette;
        palette.Create(static_cast<uint32_t>(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i)
            palette.SetColor(static_cast<uint32_t>(i), c.entries[i][0], c.entries[i][1], c.entries[i][2]);
        EXPECT_EQ(palette.FindNearest(c.colour), c.expected) << std::hex << c.colour;
    }
    Palette none;
    none.Release();
    // A palette with no entries answers index 0.
    EXPECT_EQ(none.FindNearest(0x123456), 0);
}

TEST(Palette, GreyRamps)
{
    // Every call returns the same object, so asking for 16 entries also shrinks what ramp256
    // refers to. Entry i of n is i*255/(n-1): 128 of 256 is 128, and 1 of 16 is 17.
    Palette& ramp256 = Palette::GetGreyPalette(256);
    EXPECT_EQ(ramp256.GetCount(), 256u);
    EXPECT_EQ(ramp256.GetRed(128), 128);
    EXPECT_EQ(ramp256.GetBlue(255), 255);

    Palette& ramp16 = Palette::GetGreyPalette(16);
    EXPECT_EQ(&ramp16, &ramp256);
    EXPECT_EQ(ramp16.GetCount(), 16u);
    EXPECT_EQ(ramp16.GetGreen(15), 255);
    EXPECT_EQ(ramp16.GetRed(1), 17);

    // Counts 0 and 1 both give a single black entry.
    for (uint32_t tiny : {0u, 1u}) {
        Palette& ramp = Palette::GetGreyPalette(tiny);
        EXPECT_EQ(ramp.GetCount(), 1u);
        EXPECT_EQ(ramp.GetRed(0), 0);
    }
}
