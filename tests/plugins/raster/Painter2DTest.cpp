/*
 * Tests the 2D painter on small R5G6B5 frame buffers: four-corner gradient fills, solid fills
 * blended by alpha, scissor clipping of fills and lines out to coordinates near the int limits,
 * and textured quads that are tinted, mirrored, partly transparent or drawn without a texture.
 * Each test makes a fresh FrameBuffer, draws through a Painter2D bound to it, and checks single
 * pixels against the RasterFixtures colours or the whole buffer against a Mask text picture.
 */
#include "RasterFixtures.h"

#include "raster/Painter2D.h"

#include <gtest/gtest.h>

using namespace Raster;
using namespace RasterTest;

TEST(RasterPainter2D, FillRectInterpolatesCornerColoursExactlyAtTheCorners)
{
    FrameBuffer fb;
    ASSERT_TRUE(fb.Create(3, 3));
    Painter2D p(fb);
    // The corner colours go top-left, top-right, bottom-left, bottom-right, which is what the four
    // corner checks below confirm.
    p.FillRect(0, 0, 3, 3, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
    EXPECT_EQ(fb.Pixel(0, 0), kRed);
    EXPECT_EQ(fb.Pixel(2, 0), kGreen);
    EXPECT_EQ(fb.Pixel(0, 2), kBlue);
    EXPECT_EQ(fb.Pixel(2, 2), kWhite);
    // Halfway between red and green, each channel is at about 128 of 255. That is 16 of 31 in
    // red's five bits and 32 of 63 in green's six bits.
    EXPECT_EQ(fb.Pixel(1, 0), (16 << 11) | (32 << 5));       // half red, half green
    // The centre weighs all four corners equally. Red comes from the red and white corners, green
    // from green and white, and blue from blue and white, so each channel is at half: 16, 32 and
    // 16.
    EXPECT_EQ(fb.Pixel(1, 1), (16 << 11) | (32 << 5) | 16);  // a quarter of each corner
}

TEST(RasterPainter2D, FillsAreClippedByTheScissorWithoutMoving)
{
    struct Case {
        const char* name;
        // The scissor is read as left, top, right, bottom, with right and bottom exclusive. For
        // example, {2, 1, 5, 3} admits columns 2 to 4 and rows 1 to 2, and {3, 0, 3, 4} admits
        // nothing.
        PixelRect scissor;
        int x, y, w, h;
        const char* mask;  // 6x4 buffer
    } cases[] = {
        {"inside", {0, 0, 6, 4}, 1, 1, 2, 2, "......\n.##...\n.##...\n......\n"},
        {"cut by scissor", {2, 1, 5, 3}, 0, 0, 6, 4, "......\n..###.\n..###.\n......\n"},
        {"off the top left", {0, 0, 6, 4}, -2, -3, 4, 5, "##....\n##....\n......\n......\n"},
        {"scissor past buffer", {-9, -9, 99, 99}, 4, 2, 9, 9, "......\n......\n....##\n....##\n"},
        {"empty scissor", {3, 0, 3, 4}, 0, 0, 6, 4, "......\n......\n......\n......\n"},
        {"zero width", {0, 0, 6, 4}, 1, 1, 0, 2, "......\n......\n......\n......\n"},
        {"negative height", {0, 0, 6, 4}, 1, 1, 2, -2, "......\n......\n......\n......\n"},
        {"far away", {0, 0, 6, 4}, 2000000000, 0, 2000000000, 4, "......\n......\n......\n......\n"},
    };
    for (const Case& c : cases) {
        FrameBuffer fb;
        ASSERT_TRUE(fb.Create(6, 4));
        Painter2D p(fb);
        p.SetScissor(c.scissor);
        // The solid path and the four-corner path must clip alike. This includes the far-away
        // case, where x plus w passes the int range and nothing may be drawn.
        p.FillRect(c.x, c.y, c.w, c.h, 0xFFFFFFFFu);
        EXPECT_EQ(Mask(fb), c.mask) << c.name << " (solid)";
        // The buffer is cleared between the two fills, because the second fill's mask would
        // otherwise show pixels left by the first.
        fb.ClearColour(0);
        p.FillRect(c.x, c.y, c.w, c.h, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
        EXPECT_EQ(Mask(fb), c.mask) << c.name << " (corners)";
    }
}

TEST(RasterPainter2D, FillRectBlendsByTheColoursAlpha)
{
    FrameBuffer fb;
    ASSERT_TRUE(fb.Create(2, 1));
    fb.ClearColour(kBlue);
    Painter2D p(fb);
    p.FillRect(0, 0, 1, 1, 0x80FF0000u);
    p.FillRect(1, 0, 1, 1, 0x00FF0000u);
    // Alpha 0x80 weights the new red by 128/255 and the old blue by 127/255, which land on 16 of
    // 31 and 15 of 31.
    EXPECT_EQ(fb.Pixel(0, 0), (16 << 11) | 15);
    EXPECT_EQ(fb.Pixel(1, 0), kBlue);
}

TEST(RasterPainter2D, LinesDrawBothEndsAndClip)
{
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        const char* mask;  // 5x4 buffer, scissor (1, 0)-(5, 3)
    } cases[] = {
        {"horizontal", 1, 1, 3, 1, ".....\n.###.\n.....\n.....\n"},
        {"diagonal", 1, 0, 3, 2, ".#...\n..#..\n...#.\n.....\n"},
        {"reversed", 3, 2, 1, 0, ".#...\n..#..\n...#.\n.....\n"},
        {"single point", 2, 2, 2, 2, ".....\n.....\n..#..\n.....\n"},
        {"through the left edge", -3, 1, 2, 1, ".....\n.##..\n.....\n.....\n"},
        {"below the scissor", 0, 3, 4, 3, ".....\n.....\n.....\n.....\n"},
        {"far ends", -2000000000, 1, 2000000000, 1, ".....\n.####\n.....\n.....\n"},
        {"far diagonal", -1000000000, -1000000000, 1000000000, 1000000000, ".....\n.#...\n..#..\n.....\n"},
    };
    // Lines include both end points, and reversing a line gives the same pixels. The far cases
    // need the clipping to bring end points near plus or minus two billion back to the scissor:
    // column 0 and row 3 stay empty.
    for (const Case& c : cases) {
        FrameBuffer fb;
        ASSERT_TRUE(fb.Create(5, 4));
        Painter2D p(fb);
        p.SetScissor(PixelRect{1, 0, 5, 3});
        p.DrawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu);
        EXPECT_EQ(Mask(fb), c.mask) << c.name;
    }
}

TEST(RasterPainter2D, TexturedQuadsCopyTintFlipAndClip)
{
    Texture tex;
    ASSERT_TRUE(tex.Create(2, 2));
    tex.SetTexel(0, 0, 0xFFFF0000u);
    tex.SetTexel(1, 0, 0xFF00FF00u);
    tex.SetTexel(0, 1, 0xFF0000FFu);
    tex.SetTexel(1, 1, 0x00FFFFFFu);  // transparent
    FrameBuffer fb;
    ASSERT_TRUE(fb.Create(4, 2));
    // The background 0x0001 matches nothing a draw can produce, so a pixel that was skipped can be
    // told apart from one drawn black.
    fb.ClearColour(0x0001);
    Painter2D p(fb);
    QuadCoords plain;
    p.DrawTexturedQuad(0, 0, 2, 2, &tex, plain, 0xFFFFFFFFu, false);
    EXPECT_EQ(fb.Pixel(0, 0), kRed);
    EXPECT_EQ(fb.Pixel(1, 0), kGreen);
    EXPECT_EQ(fb.Pixel(0, 1), kBlue);
    // Texel (1, 1) has alpha 0, so the destination pixel stays as it was.
    EXPECT_EQ(fb.Pixel(1, 1), 0x0001);

    // Mirrored left to right, tinted to no green, half of it outside the scissor.
    QuadCoords mirrored;
    // Corners 0 and 2 take the texture's right edge and corners 1 and 3 its left edge, which swaps
    // the columns.
    mirrored.u[0] = mirrored.u[2] = 1.0f;
    mirrored.u[1] = mirrored.u[3] = 0.0f;
    p.SetScissor(PixelRect{0, 0, 3, 2});
    // Mirrored, x 2 samples texel column 1. The tint 0xFFFF00FF zeroes green, so the green texel
    // comes out black. Column 3 lies at the scissor's exclusive right edge.
    p.DrawTexturedQuad(2, 0, 2, 2, &tex, mirrored, 0xFFFF00FFu, false);
    EXPECT_EQ(fb.Pixel(2, 0), 0x0000);  // green tinted away
    EXPECT_EQ(fb.Pixel(2, 1), 0x0001);  // the transparent texel
    EXPECT_EQ(fb.Pixel(3, 0), 0x0001);  // outside the scissor
    EXPECT_EQ(fb.Pixel(3, 1), 0x0001);

    // Without a texture the quad is the tint.
    p.SetScissor(PixelRect{0, 0, 4, 2});
    p.DrawTexturedQuad(3, 0, 1, 1, nullptr, plain, 0xFFFFFFFFu, true);
    EXPECT_EQ(fb.Pixel(3, 0), kWhite);
}
