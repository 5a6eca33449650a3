/*
 * Tests the drawing primitives of ContextDescriptor: spans, lines, anti-aliased lines, boxes,
 * ellipses, pixel blends and colour replacement. Shapes are drawn in white on fresh contexts and
 * read back as the set of non-zero pixels. That set is compared with a reference: an explicit
 * span, a rounding form of Bresenham's line, or geometric checks such as symmetry and unbroken
 * rows. Blends are checked against values worked out by hand at a few depths.
 */
#include "Grafik/ContextFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

using namespace QV::Graphic;
using namespace contexts;

namespace {

typedef std::set<std::pair<int, int>> Points;

// Fresh contexts read 0, so the non-zero pixels are exactly those drawn.
Points SetPixels(const ContextDescriptor& cd)
{
    Points points;
    for (int y = 0; y < cd.GetHeight(); ++y)
        for (int x = 0; x < cd.GetWidth(); ++x)
            if (cd.GetDirectPixel(x, y))
                points.insert({x, y});
    return points;
}

// Bresenham written as rounding: along the major axis step k, the minor offset is
// floor((2k|minor| + |major|) / (2|major|)), ties going away from the start.
Points ReferenceLine(int x1, int y1, int x2, int y2, int width, int height)
{
    Points points;
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    // The comparison is strict, so a 45-degree line steps along y, giving the same points.
    bool xMajor = dx > dy;
    int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    for (int k = 0; k <= major; ++k) {
        // For (0, 0) to (4, 1): major 4, minor 1; k 1 gives (2 + 4) / 8 = 0 and k 2 gives (4 + 4)
        // / 8 = 1, so y moves up at x 2. A zero-length line yields its start.
        int m = major ? (2 * k * minor + major) / (2 * major) : 0;
        int x = xMajor ? x1 + sx * k : x1 + sx * m;
        int y = xMajor ? y1 + sy * m : y1 + sy * k;
        // Points off the buffer are dropped, as drawing clips them.
        if (x >= 0 && y >= 0 && x < width && y < height)
            points.insert({x, y});
    }
    return points;
}

Points Span(int x1, int x2, int y)
{
    Points points;
    for (int x = x1; x <= x2; ++x)
        points.insert({x, y});
    return points;
}

}  // namespace

TEST(ContextLines, HLineTableAtEveryDepth)
{
    struct Case {
        const char* what;
        int x1, x2;
        int clipLeft, clipRight;
        int from, to;  // expected span, from > to: nothing
    } cases[] = {
        {"reversed ends", 5, 2, 0, 39, 2, 5},       {"left of the clip", 0, 3, 4, 30, 1, 0},
        {"right of the clip", 31, 35, 4, 30, 1, 0}, {"crossing both clip edges", -10, 100, 4, 30, 4, 30},
        {"one pixel", 4, 4, 0, 39, 4, 4},           {"odd start, even end", 3, 4, 0, 39, 3, 4},
        {"across bytes", 3, 20, 0, 39, 3, 20},      {"whole bytes only", 8, 23, 0, 39, 8, 23},
        {"last pixel", 39, 39, 0, 39, 39, 39},
    };
    for (int depth : AllDepths()) {
        for (const Case& c : cases) {
            auto cd = Make(depth, 40, 3);
            // Rows 0 to 2 stay open, so only the columns are clipped.
            cd->SetClipRect(c.clipLeft, 0, c.clipRight, 2);
            cd->HLine(c.x1, c.x2, 1, 0x00FFFFFF);
            Points expected = c.from <= c.to ? Span(c.from, c.to, 1) : Points();
            EXPECT_EQ(SetPixels(*cd), expected) << c.what << " at depth " << depth;
            // Every pixel of the span must hold white as mapped at this depth.
            for (int x = c.from; x <= c.to; ++x)
                ASSERT_EQ(cd->GetDirectPixel(x, 1), cd->MapColor(0x00FFFFFF)) << c.what << " at depth " << depth;
        }
        auto cd = Make(depth, 8, 3);
        // Rows -1 and 3 lie outside a 3-row buffer.
        cd->HLine(0, 7, -1, 0x00FFFFFF);
        cd->HLine(0, 7, 3, 0x00FFFFFF);
        EXPECT_TRUE(SetPixels(*cd).empty()) << "rows outside, depth " << depth;
    }
}

TEST(ContextLines, OneBitSpanByteLayout)
{
    auto cd = Make(1, 32, 1);
    // Bits run from the most significant down: pixels 3 to 7 set the low five bits of byte 0, 8 to
    // 15 fill byte 1, and 16 to 20 set the top five bits of byte 2.
    cd->HLine(3, 20, 0, 0x00FFFFFF);
    EXPECT_EQ(cd->GetData()[0], 0x1F);
    EXPECT_EQ(cd->GetData()[1], 0xFF);
    EXPECT_EQ(cd->GetData()[2], 0xF8);
    // Colour 0 clears the whole row again.
    cd->HLine(0, 31, 0, 0);
    EXPECT_TRUE(SetPixels(*cd).empty());
}

TEST(ContextLines, LinesMatchAReferenceBresenham)
{
    EXPECT_EQ(ReferenceLine(0, 0, 3, 3, 9, 9), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(ReferenceLine(0, 0, 4, 1, 9, 9), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}));
    // Fixed seed; ends from -12 to 40 put many lines partly or wholly off the 30 by 25 buffer.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-12, 40);
    for (int depth : {8, 32}) {
        for (int i = 0; i < 200; ++i) {
            int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
            auto cd = Make(depth, 30, 25);
            cd->Line(x1, y1, x2, y2, 0x00FFFFFF);
            ASSERT_EQ(SetPixels(*cd), ReferenceLine(x1, y1, x2, y2, 30, 25))
                << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
        }
    }
}

TEST(ContextLines, AntiAliasedLines)
{
    // Horizontal and vertical lines are plain lines.
    auto plain = Make(32, 10, 10);
    auto smooth = Make(32, 10, 10);
    plain->Line(1, 2, 8, 2, 0x00FFFFFF);
    smooth->LineAA(1, 2, 8, 2, 0x00FFFFFF);
    EXPECT_EQ(Snapshot(*plain), Snapshot(*smooth));
    // At 45 degrees the fraction is 0: full colour on the diagonal, neighbours untouched.
    auto diagonal = Make(32, 10, 10);
    diagonal->LineAA(0, 0, 6, 6, 0x00FFFFFF);
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(diagonal->GetDirectPixel(i, i), 0x00FFFFFFu) << i;
    EXPECT_EQ(SetPixels(*diagonal).size(), 7u);
    // A shallow line splits each column between two rows by the fraction.
    auto shallow = Make(32, 10, 4);
    shallow->LineAA(0, 0, 4, 2, 0x00FFFFFF);
    // x = 1: f = 0.5 -> weights 127 and 128 out of 256 of 255: 126 and 127.
    EXPECT_EQ(shallow->GetDirectPixel(1, 0), 0x007E7E7Eu);
    EXPECT_EQ(shallow->GetDirectPixel(1, 1), 0x007F7F7Fu);
    // At x 2 the line lies exactly on row 1, so the pixel gets full colour.
    EXPECT_EQ(shallow->GetDirectPixel(2, 1), 0x00FFFFFFu);
}

TEST(ContextLines, BoxesFillsAndClippingOnEveryEdge)
{
    for (int depth : AllDepths()) {
        auto cd = Make(depth, 12, 10);
        cd->SetClipRect(1, 2, 9, 7);
        // A box far larger than the clip fills exactly the inclusive clip: columns 1 to 9, rows 2
        // to 7.
        cd->FillBox(-3, -3, 30, 30, 0x00FFFFFF);
        Points expected;
        for (int y = 2; y <= 7; ++y)
            for (int x = 1; x <= 9; ++x)
                expected.insert({x, y});
        EXPECT_EQ(SetPixels(*cd), expected) << depth;

        auto outline = Make(depth, 12, 10);
        // Width 4 and height 3 from (2, 3) give columns 2 to 5 and rows 3 to 5; row 4 keeps only
        // its ends.
        outline->Box(2, 3, 4, 3, 0x00FFFFFF);
        Points edges = Span(2, 5, 3);
        for (auto p : Span(2, 5, 5))
            edges.insert(p);
        edges.insert({2, 4});
        edges.insert({5, 4});
        EXPECT_EQ(SetPixels(*outline), edges) << depth;
    }
}

TEST(ContextLines, EllipsesAndCircles)
{
    auto centre = Make(8, 20, 20);
    // A horizontal radius of 0 leaves only the centre point.
    centre->Ellipse(10, 10, 0, 7, 0x00FFFFFF);
    EXPECT_EQ(SetPixels(*centre), (Points{{10, 10}}));
    auto circle = Make(8, 20, 20);
    circle->Circle(10, 10, 1, 0x00FFFFFF);
    // Radius 1 gives four points and no diagonals.
    EXPECT_EQ(SetPixels(*circle), (Points{{9, 10}, {11, 10}, {10, 9}, {10, 11}}));

    // The outline lies inside the filled shape, and both are symmetric about the centre.
    auto outline = Make(8, 30, 30);
    auto filled = Make(8, 30, 30);
    outline->Ellipse(15, 15, 9, 5, 0x00FFFFFF);
    filled->FillEllipse(15, 15, 9, 5, 0x00FFFFFF);
    for (auto [x, y] : SetPixels(*outline)) {
        EXPECT_NE(filled->GetDirectPixel(x, y), 0u) << x << "," << y;
        // 30 - x and 30 - y mirror a point about the centre 15.
        EXPECT_NE(outline->GetDirectPixel(30 - x, y), 0u);
        EXPECT_NE(outline->GetDirectPixel(x, 30 - y), 0u);
    }
    for (int y = 0; y < 30; ++y) {  // filled rows are unbroken
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < 30; ++x)
            if (filled->GetDirectPixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                ++count;
            }
        // A row with a gap would count fewer pixels than its span.
        if (count) {
            EXPECT_EQ(count, last - first + 1) << y;
        }
    }
}

TEST(ContextLines, LargeEllipseStaysOnTheCurve)
{
    // Radii whose products pass 32 bits: the points drawn must still lie on the ellipse.
    const int rx = 3000, ry = 2000, cx = 64, cy = 64 + ry - 40;
    auto cd = Make(8, 128, 128);
    cd->Ellipse(cx, cy, rx, ry, 0x00FFFFFF);
    Points points = SetPixels(*cd);
    ASSERT_GT(points.size(), 50u);
    for (auto [x, y] : points) {
        double u = double(x - cx) / rx, v = double(y - cy) / ry;
        // The tolerance 2 / ry allows about one pixel of error along y near the top.
        EXPECT_NEAR(u * u + v * v, 1.0, 2.0 / ry) << x << "," << y;
    }
}

TEST(ContextLines, BlendPixelDividesBy256)
{
    struct Case {
        int depth;
        tColor before, colour;
        int alpha;
        tColor after;
    } cases[] = {
        {32, 0, 0x00FF0000, 128, 0x007F0000},
        {32, 0x00102030, 0x00FFFFFF, 255, 0x00FFFFFF},
        {32, 0x00102030, 0x00FFFFFF, 0, 0x00102030},
        {32, 0x00FF0000, 0, 128, 0x007F0000},  // negative steps round towards minus infinity
        {24, 0x00C86400, 0x00643200, 64, 0x00AF5700},
        {15, 0, 0x00FFFFFF, 128, 0x007B7B7B},
    };
    for (const Case& c : cases) {
        auto cd = Make(c.depth, 2, 1);
        cd->PutPixel(0, 0, c.before);
        // Each step is (colour - before) * alpha / 256 rounded down: 255 * 128 / 256 is 127.5,
        // giving 0x7F; 200 falls by 25 to 0xAF at 64, and 100 toward 50 falls by 12.5, floored to
        // 13, giving 0x57.
        cd->BlendPixel(0, 0, c.colour, c.alpha);
        EXPECT_EQ(cd->GetPixel(0, 0), c.after) << c.depth << " alpha " << c.alpha;
    }
}

TEST(ContextLines, FillBoxAlphaOnlyAtFifteenAndSixteenBits)
{
    for (int depth : {15, 16}) {
        auto cd = Make(depth, 6, 4);
        cd->FillBox(0, 0, 6, 4, 0x00FF0000);
        // The box is cut to columns 0 to 2 and rows 1 to 3.
        cd->FillBoxAlpha(-2, 1, 5, 10, 0x000000FF, 100);
        uint32_t red = cd->MapColor(0x00FF0000);
        // Exact channel arithmetic: (a*s + (255-a)*d) / 255 per channel in its own range.
        int redShift = depth == 15 ? 10 : 11;
        // Blue over red at a = 100: red 31 mixes with 0 to 155 * 31 / 255 = 18, and blue 0 mixes
        // with 31 to 3100 / 255 = 12.
        uint32_t r = (100 * 0 + 155 * 31) / 255, b = (100 * 31 + 155 * 0) / 255;
        uint32_t mixed = r << redShift | b;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(cd->GetDirectPixel(x, y), (x <= 2 && y >= 1) ? mixed : red) << depth << " " << x << "," << y;
    }
    for (int depth : {1, 4, 8, 24, 32}) {
        auto cd = Make(depth, 4, 4);
        // At these depths the call leaves the buffer untouched.
        cd->FillBoxAlpha(0, 0, 4, 4, 0x00FFFFFF, 128);
        EXPECT_TRUE(SetPixels(*cd).empty()) << depth;
    }
}

TEST(ContextLines, ReplaceColor)
{
    auto cd = Make(16, 3, 2);
    cd->PutPixel(1, 1, 0x00FFFFFF);
    EXPECT_FALSE(cd->ReplaceColor(0x00FFFFFF, 0x00FF0000));  // formats without alpha read alpha 0xFF
    EXPECT_TRUE(cd->ReplaceColor(0xFFFFFFFF, 0x00FF0000));
    // White became full red, 0xF800 at 5-6-5, and black stayed.
    EXPECT_EQ(cd->GetDirectPixel(1, 1), 0xF800u);
    EXPECT_EQ(cd->GetDirectPixel(0, 0), 0u);
    EXPECT_TRUE(cd->ReplaceColor(0xFF000000, 0x0000FF00));  // the black ones
    // Every black pixel turns full green, 0x07E0.
    EXPECT_EQ(cd->GetDirectPixel(0, 0), 0x07E0u);
}
