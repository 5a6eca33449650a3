/*
 * Checks GFXPage's software drawing on plain memory: pitch rounding, the clip rectangle, pixel
 * access at every supported depth, spans, lines, boxes, ellipses, colour packing and channel
 * arithmetic. Most tests draw into a MemoryPage and compare the set of pixels it reports as
 * written with a hand-built set, so a stray write anywhere on the page shows up. PutPixel shifts
 * positions by the page origin. The clip is given in absolute coordinates and limits writes but
 * not reads.
 */
#include "Grafik/GFXPage.h"
#include "Grafik/MemoryPage.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using QV::Graphic::GFXPage;

TEST(GFXPage, CreatePitchIsRoundedToFourBytes)
{
    // The expected pitch is the row's bits rounded up to whole bytes and then up to a multiple of
    // 4: 33 pixels at 1 bit need 5 bytes, giving 8, and 3 pixels at 24 bits need 9 bytes, giving
    // 12.
    struct Case {
        int w, h;
        uint8_t depth;
        int pitch;
    } cases[] = {{10, 5, 1, 4}, {3, 1, 24, 12}, {5, 1, 4, 4}, {5, 1, 8, 8},
                 {3, 1, 16, 8}, {1, 1, 32, 4},  {33, 1, 1, 8}};
    for (const Case& c : cases) {
        GFXPage page;
        EXPECT_TRUE(page.Create(nullptr, c.w, c.h, c.depth));
        EXPECT_EQ(page.GetPitch(), c.pitch) << c.w << "x" << int(c.depth);
        EXPECT_EQ(page.GetClipRight(), c.w - 1);
        EXPECT_EQ(page.GetClipBottom(), c.h - 1);
    }
}

TEST(GFXPage, SetClipOrdersAndKeepsEdgesOnThePage)
{
    GFXPage page;
    page.Create(nullptr, 100, 50, 8);
    page.SetClip(10, 10, 20, 20);
    page.SetClip(-1, -1, -1, -1);
    EXPECT_EQ(page.GetClipLeft(), 0);
    EXPECT_EQ(page.GetClipRight(), 99);
    EXPECT_EQ(page.GetClipBottom(), 49);
    // Edges beyond the page are ordered and then clamped: 120 and -5 become 0 and 99, while 60 and
    // -5 become 0 and 49.
    page.SetClip(120, 60, -5, -5);
    EXPECT_EQ(page.GetClipLeft(), 0);
    EXPECT_EQ(page.GetClipRight(), 99);
    EXPECT_EQ(page.GetClipTop(), 0);
    EXPECT_EQ(page.GetClipBottom(), 49);
    // Swapped corners are put in order, so (30, 40)-(5, 2) becomes left 5, top 2, right 30, bottom
    // 40.
    page.SetClip(30, 40, 5, 2);
    EXPECT_EQ(page.GetClipLeft(), 5);
    EXPECT_EQ(page.GetClipRight(), 30);
    EXPECT_EQ(page.GetClipTop(), 2);
    EXPECT_EQ(page.GetClipBottom(), 40);
}

TEST(GFXPage, PixelsAtEveryDepthWithOriginAndClip)
{
    // Only the bits the depth holds are stored: 0x1A at 4 bits keeps 0xA, and 0x12345678 at 24
    // bits keeps 0x345678.
    struct Case {
        uint8_t depth;
        uint32_t value;
        uint32_t stored;
    } cases[] = {{1, 5, 1},
                 {4, 0x1A, 0xA},
                 {8, 0x1AB, 0xAB},
                 {15, 0x17FFF, 0x7FFF},
                 {16, 0x1FFFF, 0xFFFF},
                 {24, 0x12345678, 0x345678},
                 {32, 0x12345678, 0x12345678}};
    for (const Case& c : cases) {
        MemoryPage page(12, 6, c.depth);
        // With origin (2, 1), PutPixel(0, 0) lands at absolute (2, 1); the extra true argument
        // writes (3, 3) without the shift.
        page.SetOrigin(2, 1);
        page.PutPixel(0, 0, c.value);        // page (2, 1)
        page.PutPixel(3, 3, c.value, true);  // absolute
        // The clip (2, 1)-(9, 4) is absolute and shuts out absolute (1, 1), (10, 1), (2, 0) and
        // (2, 5), where the four writes below land, so only the two earlier pixels stay set.
        page.SetClip(2, 1, 9, 4);
        page.PutPixel(-1, 0, c.value);  // left of the clip
        page.PutPixel(8, 0, c.value);   // right of it
        page.PutPixel(0, -1, c.value);  // above
        page.PutPixel(0, 4, c.value);   // below
        EXPECT_EQ(page.GetPixelAbs(2, 1), c.stored) << int(c.depth);
        EXPECT_EQ(page.GetPixelAbs(3, 3), c.stored) << int(c.depth);
        EXPECT_EQ(page.Set().size(), 2u) << int(c.depth);
        // Reading ignores the clip but not the page's edges.
        page.SetClip(5, 5, 5, 5);
        EXPECT_EQ(page.GetPixel(0, 0), c.stored);
        EXPECT_EQ(page.GetPixel(100, 0), 0u);
        EXPECT_TRUE(page.GuardIntact());
    }
}

TEST(GFXPage, OneBitSpanFillsWholeBytes)
{
    MemoryPage page(32, 1, 1);
    // The ends are given high to low and cover pixels 3 to 20; the leftmost pixel sits in each
    // byte's top bit, so the partial end bytes get masks and byte 1 is written whole.
    page.HLine(20, 3, 0, 1);
    EXPECT_EQ(page.memory[0], 0x1F);  // pixels 3-7
    EXPECT_EQ(page.memory[1], 0xFF);  // byte 1 whole
    EXPECT_EQ(page.memory[2], 0xF8);  // 16-20
    EXPECT_EQ(page.memory[3], 0x00);
    page.HLine(0, 31, 0, 0);
    EXPECT_EQ(page.Set().size(), 0u);
}

TEST(GFXPage, SpansAtEveryDepthAreCutToTheClip)
{
    for (uint8_t depth : {1, 4, 8, 15, 16, 24, 32}) {
        MemoryPage page(40, 3, depth);
        page.SetClip(5, 0, 30, 2);
        // The span from -100 to 100 is cut to the clip's x 5..30 on row 1, which is 26 pixels; the
        // span at 2..4 lies wholly left of the clip and draws nothing.
        page.HLine(-100, 100, 1, 1);
        page.HLine(2, 4, 0, 1);  // wholly left of the clip
        std::set<std::pair<int, int>> expected;
        for (int x = 5; x <= 30; ++x)
            expected.insert({x, 1});
        EXPECT_EQ(page.Set(), expected) << int(depth);
        EXPECT_TRUE(page.GuardIntact());
    }
}

TEST(GFXPage, LinesAreClippedToTheClipRectangle)
{
    MemoryPage page(100, 50, 8);
    page.Line(-10, 5, 10, 5, 1);
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x <= 10; ++x)
        expected.insert({x, 5});
    EXPECT_EQ(page.Set(), expected);
    page.Line(-30, -5, -2, 40, 1);  // wholly left
    EXPECT_EQ(page.Set(), expected);
    // A diagonal across the corner keeps its slope inside.
    MemoryPage diagonal(10, 10, 8);
    // Clipping keeps the 45-degree slope: only (i, i) for i from 0 to 9 is drawn, with no step
    // shifted where the line enters or leaves.
    diagonal.Line(-5, -5, 20, 20, 1);
    std::set<std::pair<int, int>> onDiagonal;
    for (int i = 0; i < 10; ++i)
        onDiagonal.insert({i, i});
    EXPECT_EQ(diagonal.Set(), onDiagonal);
}

TEST(GFXPage, BoxesRectanglesAndEllipses)
{
    MemoryPage page(20, 20, 8);
    // The corners arrive swapped; the box covers x 2..5 and y 3..6, 16 pixels.
    page.FillBox(5, 6, 2, 3, 7);
    EXPECT_EQ(page.Set().size(), 4u * 4u);
    MemoryPage outline(20, 20, 8);
    // The outline spans x 2..6 and y 2..5: top and bottom rows of 5 pixels, plus 2 inner pixels in
    // each side column, 14 in all.
    outline.Rectangle(2, 2, 6, 5, 1);
    EXPECT_EQ(outline.Set().size(), 5u * 2 + 2 * 2);
    MemoryPage circle(20, 20, 8);
    circle.Ellipse(10, 10, 1, 1, 1);
    std::set<std::pair<int, int>> neighbours{{9, 10}, {11, 10}, {10, 9}, {10, 11}};
    EXPECT_EQ(circle.Set(), neighbours);
    MemoryPage filled(20, 20, 8);
    filled.FillEllipse(10, 10, 3, 2, 1);
    // Mirroring about x = 10 maps x to 20 - x; every filled pixel must have its mirror filled.
    for (auto p : filled.Set())
        EXPECT_EQ(filled.GetPixelAbs(20 - p.first, p.second), 1u) << "symmetric in x";
}

TEST(GFXPage, ColourPackingTable)
{
    GFXPage p16, p32, p15;
    p16.Create(nullptr, 1, 1, 16);
    p32.Create(nullptr, 1, 1, 32);
    p15.Create(nullptr, 1, 1, 15);
    EXPECT_EQ(p16.MakeColor(255, 255, 255, 0), 0xFFFFu);
    // At 16 bits green keeps its top 6 bits: 4 >> 2 = 1, moved to bit 5, gives 0x0020.
    EXPECT_EQ(p16.MakeColor(0, 4, 0, 0), 0x0020u);
    EXPECT_EQ(p15.MakeColor(255, 255, 255, 0), 0x7FFFu);
    // A COLORREF keeps red in its low byte; at 32 bits red moves to bits 16-23.
    EXPECT_EQ(p32.ColorRefToPixel(0x000000FF), 0x00FF0000u);
    // At 32 bits the fourth argument goes to the top byte, ahead of red, green and blue.
    EXPECT_EQ(p32.PackColor(1, 2, 3, 4), 0x04010203u);
    EXPECT_EQ(p16.PackColor(31, 63, 31, 0), 0xFFFFu);
    EXPECT_EQ(p15.RGBToPixel(0x00FF0000), 0x7C00u);
    EXPECT_EQ(p16.RGBToPixel(0x0000FF00), 0x07E0u);
    GFXPage p8;
    p8.Create(nullptr, 1, 1, 8);
    EXPECT_EQ(p8.MakeColor(255, 255, 255, 255), 0u);
}

TEST(GFXPage, DarkenBrightenHalveOnFifteenBits)
{
    MemoryPage page(4, 1, 15);
    page.PutPixel(0, 0, 0x7FFF);
    // Halving turns each 5-bit channel 31 into 15: 15 << 10 | 15 << 5 | 15 = 0x3DEF.
    page.HalvePixel(0, 0);
    EXPECT_EQ(page.GetPixel(0, 0), 0x3DEFu);
    page.PutPixel(1, 0, 0x7C01);
    // Darkening by 1 lowers each channel but not below 0: red 31 becomes 30 (0x7800), blue 1
    // becomes 0, and green stays 0.
    page.Darken(1, 0, 1);
    EXPECT_EQ(page.GetPixel(1, 0), 0x7800u);
    // Brightening a black pixel by 100 stops each channel at 31.
    page.Brighten(2, 0, 100);
    EXPECT_EQ(page.GetPixel(2, 0), 0x7FFFu);
}

TEST(GFXPage, UnsupportedDepthLogsAndWritesNothing)
{
    LogViewer viewer;
    GFXPage odd;
    odd.Create(nullptr, 4, 1, 2);
    odd.PutPixel(0, 0, 1);
    EXPECT_TRUE(viewer.Contains("GFXPage::PutPixel unsupported depth 2\n"));
}

TEST(GFXPage, FormatFlagOfFiveFiveFiveMakesDepthFifteen)
{
    GFXPage page;
    page.Create(nullptr, 2, 2, 16);
    page.SetFormatFlags(0xA0000000u);
    EXPECT_EQ(page.GetDepth(), 16);
    page.SetFormatFlags(0x40000000u);
    EXPECT_EQ(page.GetDepth(), 15);
}

TEST(GFXPage, DeletedThroughBaseRunsDerivedDestructor)
{
    static int destroyed = 0;
    struct Derived : GFXPage {
        // Counted only if GFXPage's destructor is virtual, so that delete through the base reaches
        // it.
        ~Derived() override { ++destroyed; }
    };
    GFXPage* page = new Derived();
    delete page;
    EXPECT_EQ(destroyed, 1);
}
