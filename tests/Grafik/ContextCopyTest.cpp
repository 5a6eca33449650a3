/*
 * Tests the area and row copies of ContextDescriptor by comparing each destination with a
 * reference built from snapshots, or with values worked out by hand. Reference walks every
 * destination pixel back to its source pixel through the rectangle, an optional mirror and both
 * clip rectangles, then applies a combine function that gives the copy's rule: plain, keyed or
 * mirrored. Patterned sources hold non-zero values that differ per pixel, so a misplaced or
 * missing pixel shows in a snapshot comparison. Cases build fresh contexts, since copies write
 * into the destination and some convert the source in place.
 */
#include "Grafik/ContextFixtures.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <random>

using namespace QV::Graphic;
using namespace contexts;

namespace {

// Source corner (x, y), size (w, h) and the destination point (dx, dy) that the source corner
// lands on.
struct Rect {
    int x, y, w, h, dx, dy;
};

// Clip edges are inclusive, so right and bottom are the last column and row that may be written.
bool InClip(const ContextDescriptor& cd, int x, int y)
{
    return x >= cd.GetClipLeft() && x <= cd.GetClipRight() && y >= cd.GetClipTop() && y <= cd.GetClipBottom();
}

// What a copy must leave in the destination, worked out per destination pixel: the source
// pixel it maps to (mirrored or not) when both lie in their clips and inside the rectangle.
template <typename Combine>
std::vector<uint32_t> Reference(const ContextDescriptor& source, const ContextDescriptor& dest, Rect r, bool mirrorH,
                                bool mirrorV, Combine combine)
{
    // Reading from snapshots keeps the reference apart from the context, and starting from the
    // destination's contents leaves every pixel the copy skips as it was.
    std::vector<uint32_t> before = Snapshot(source), expected = Snapshot(dest);
    for (int Y = 0; Y < dest.GetHeight(); ++Y) {
        for (int X = 0; X < dest.GetWidth(); ++X) {
            // j and i are offsets inside the rectangle; with w or h at 0 or below, no offset
            // passes.
            int j = X - r.dx, i = Y - r.dy;
            if (j < 0 || i < 0 || j >= r.w || i >= r.h || !InClip(dest, X, Y))
                continue;
            // Mirroring reverses the offset inside the rectangle: with x 2 and w 3, offset 0 reads
            // column 4.
            int sx = mirrorH ? r.x + r.w - 1 - j : r.x + j;
            int sy = mirrorV ? r.y + r.h - 1 - i : r.y + i;
            if (!InClip(source, sx, sy))
                continue;
            uint32_t& d = expected[Y * dest.GetWidth() + X];
            // combine gets the source value and the current destination value, so a keyed rule can
            // return the destination to skip a pixel.
            d = combine(At(before, source.GetWidth(), sx, sy), d);
        }
    }
    return expected;
}

std::unique_ptr<ContextDescriptor> Patterned(int depth, int w, int h)
{
    auto cd = Make(depth, w, h);
    FillPattern(*cd);
    return cd;
}

}  // namespace

TEST(ContextCopy, ClipExampleAndNothingCases)
{
    auto source = Patterned(32, 20, 20);
    auto dest = Make(32, 20, 20);
    // Source columns -3 to 6 are cut to 0 to 6 and rows -2 to 7 to 0 to 7, so 7 by 8 pixels
    // arrive, each 8 columns right of and 7 rows below where it was read.
    source->CopyAreaPlain(-3, -2, 10, 10, 5, 5, dest.get());
    int copied = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (uint32_t v = dest->GetDirectPixel(x, y)) {
                ++copied;
                EXPECT_EQ(v, PatternValue(32, x - 8, y - 7));
            }
    EXPECT_EQ(copied, 7 * 8);
    auto untouched = Make(32, 20, 20);
    source->CopyAreaPlain(25, 0, 5, 5, 0, 0, untouched.get());  // right of the source clip
    source->CopyAreaPlain(0, 0, 5, 5, 0, 20, untouched.get());  // below the destination clip
    source->CopyAreaPlain(0, 0, 0, 5, 0, 0, untouched.get());   // zero width
    source->CopyAreaPlain(0, 0, 5, -3, 0, 0, untouched.get());  // negative height
    EXPECT_EQ(Snapshot(*untouched), Snapshot(*Make(32, 20, 20)));
}

// Whole rows between buffers of one width follow each other in memory on both sides and may
// be copied as one block: the band must land on its rows and nothing past it change.
TEST(ContextCopy, WholeRowBandsBetweenBuffersOfOneWidth)
{
    const Rect bands[] = {
        {0, 0, 8, 6, 0, 0},    // the whole picture
        {0, 2, 8, 3, 0, 1},    // a band moved up
        {0, 0, 8, 6, 0, 3},    // a band cut at the destination's bottom
        {-2, 1, 12, 2, 0, 4},  // a wider rectangle cut to whole rows
    };
    for (int depth : {8, 16, 24, 32}) {
        for (int width : {4, 8}) {
            for (const Rect& band : bands) {
                auto source = Patterned(depth, width, 6);
                auto dest = Make(depth, width, 6);
                Rect r = band;
                // Width 4 takes 4 off each rectangle: the whole-picture bands become 4 wide, and
                // the one from -2 becomes 8 wide, still cut to columns 0 to 3.
                r.w = band.w - 8 + width;
                auto expected = Reference(*source, *dest, r, false, false, [](uint32_t s, uint32_t) { return s; });
                source->CopyAreaPlain(r.x, r.y, r.w, r.h, r.dx, r.dy, dest.get());
                EXPECT_EQ(Snapshot(*dest), expected)
                    << "depth " << depth << " width " << width << " band at " << band.y << " to " << band.dy;
            }
        }
    }
}

TEST(ContextCopy, PlainKeyAndMirrorsAgainstAReferenceAtEveryDepth)
{
    // Fixed seed, so every run tries the same rectangles; sizes include zero and negative ones.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pos(-8, 14), size(-2, 16);
    for (int depth : AllDepths()) {
        for (int round = 0; round < 40; ++round) {
            Rect r{pos(random), pos(random), size(random), size(random), pos(random), pos(random)};
            auto source = Patterned(depth, 11, 9);
            // Clips smaller than the buffers make the copies cut at the clip, not at the buffer
            // edge.
            source->SetClipRect(1, 1, 9, 7);
            auto dest = Make(depth, 12, 10);
            dest->SetClipRect(2, 1, 10, 8);
            auto plain = Reference(*source, *dest, r, false, false, [](uint32_t s, uint32_t) { return s; });
            source->CopyAreaPlain(r.x, r.y, r.w, r.h, r.dx, r.dy, dest.get());
            ASSERT_EQ(Snapshot(*dest), plain) << "plain, depth " << depth << " round " << round;

            if (depth == 1)
                continue;  // no keyed row copy below 4 bits
            auto keyed = Make(depth, 12, 10);
            keyed->SetClipRect(2, 1, 10, 8);
            // A key taken from the picture, so that some pixels are skipped.
            tColor keyColour = source->GetPixel(3, 2);
            // The reference compares stored values, so the key colour is mapped to the source's
            // stored form first.
            uint32_t k = source->MapColor(keyColour);
            auto keyExpected = Reference(*source, *keyed, r, false, false,
                                         [k](uint32_t s, uint32_t d) { return s == k ? d : s; });
            source->CopyAreaKey(r.x, r.y, r.w, r.h, r.dx, r.dy, keyColour, keyed.get());
            ASSERT_EQ(Snapshot(*keyed), keyExpected) << "key, depth " << depth << " round " << round;

            if (depth < 8)
                continue;  // mirrors move whole stored pixels
            for (bool horizontal : {true, false}) {
                auto mirrored = Make(depth, 12, 10);
                mirrored->SetClipRect(2, 1, 10, 8);
                auto expected = Reference(*source, *mirrored, r, horizontal, !horizontal,
                                          [](uint32_t s, uint32_t) { return s; });
                if (horizontal)
                    source->CopyAreaMirrorH(r.x, r.y, r.w, r.h, r.dx, r.dy, mirrored.get());
                else
                    source->CopyAreaMirrorV(r.x, r.y, r.w, r.h, r.dx, r.dy, mirrored.get());
                ASSERT_EQ(Snapshot(*mirrored), expected)
                    << (horizontal ? "mirror H" : "mirror V") << ", depth " << depth << " round " << round;
            }
        }
    }
}

TEST(ContextCopy, MirrorOfASubRectangleStaysInside)
{
    auto source = Make(32, 6, 1);
    for (int x = 0; x < 6; ++x)
        source->PutDirectPixel(x, 0, 10 + x);
    auto dest = Make(32, 6, 1);
    // The source row holds 10 to 15, so columns 2 to 4 hold 12, 13 and 14; reversed inside the
    // rectangle, they land at 0 to 2, and column 3 stays 0.
    source->CopyAreaMirrorH(2, 0, 3, 1, 0, 0, dest.get());  // columns 2, 3, 4
    EXPECT_EQ(dest->GetDirectPixel(0, 0), 14u);
    EXPECT_EQ(dest->GetDirectPixel(1, 0), 13u);
    EXPECT_EQ(dest->GetDirectPixel(2, 0), 12u);
    EXPECT_EQ(dest->GetDirectPixel(3, 0), 0u);
}

TEST(ContextCopy, FormatStepConvertsTheSourceForGood)
{
    auto source = Make(15, 4, 4);
    source->PutPixel(1, 1, 0x00FF0000);
    auto dest = Make(32, 4, 4);
    // A copy from 15 to 32 bits first turns the source itself into 32 bits; the red pixel stays
    // full red in the low 24 bits.
    source->CopyAreaPlain(0, 0, 4, 4, 0, 0, dest.get());
    EXPECT_EQ(source->GetDepth(), 32);
    EXPECT_EQ(source->GetFormat(), X8R8G8B8);
    EXPECT_EQ(dest->GetDirectPixel(1, 1) & 0xFFFFFF, 0xFF0000u);

    // A conversion the buffer cannot do ends the copy with its messages.
    LogViewer viewer;
    auto wide = Make(16, 2, 2);
    wide->PutPixel(0, 0, 0x00FFFFFF);
    auto target = Make(32, 2, 2);
    // Here the source conversion fails, so the copy stops: messages are logged, the source keeps
    // its 16-bit format and the target keeps 0.
    wide->CopyAreaPlain(0, 0, 2, 2, 0, 0, target.get());
    EXPECT_TRUE(viewer.Contains("CopyArea: ConvertSelfTo failed"));
    EXPECT_TRUE(viewer.Contains("Format not matching  (4 != 6)"));
    EXPECT_EQ(wide->GetFormat(), R5G6B5);
    EXPECT_EQ(target->GetDirectPixel(0, 0), 0u);
}

TEST(ContextCopy, CopyAreaBlendsAlphaSourcesWithoutConverting)
{
    ContextDescriptor source;
    source.CreateData(3, 1, A8R8G8B8);
    source.PutDirectPixel(0, 0, 0xFF102030);
    source.PutDirectPixel(1, 0, 0x00FFFFFF);
    source.PutDirectPixel(2, 0, 0x80FF0000);
    auto dest = Make(32, 3, 1);
    dest->FillBox(0, 0, 3, 1, 0x00000000);
    dest->PutDirectPixel(1, 0, 0x00445566);
    LogViewer viewer;
    // An alpha source blends into the 32-bit destination pixel by pixel, with no format message
    // and no change to the source.
    source.CopyArea(0, 0, 3, 1, 0, 0, dest.get());
    EXPECT_EQ(source.GetFormat(), A8R8G8B8);
    EXPECT_FALSE(viewer.Contains("Format not matching"));
    EXPECT_EQ(dest->GetDirectPixel(0, 0), 0xFF102030u);  // alpha 255 writes the colour as it is
    EXPECT_EQ(dest->GetDirectPixel(1, 0), 0x00445566u);  // alpha 0 keeps the destination
    EXPECT_EQ(dest->GetDirectPixel(2, 0), 0x007F0000u);  // 255 * 128 >> 8

    // Different pixel sizes convert, and say so.
    auto small = Make(15, 2, 2);
    auto big = Make(32, 2, 2);
    small->CopyArea(0, 0, 2, 2, 0, 0, big.get());
    EXPECT_TRUE(viewer.Contains("ContextDescriptor::CopyArea  Format not matching  (3 != 6)"));
    EXPECT_TRUE(viewer.Contains(") Converted To 32!"));
}

TEST(ContextCopy, KeyAndAdditiveRules)
{
    auto a = Make(16, 2, 1), b = Make(16, 2, 1);
    a->PutDirectPixel(0, 0, 0xF81F);
    a->PutDirectPixel(1, 0, 0x1234);
    // 0xF81F is full red and full blue at 5-6-5, the stored form of key 0x00FF00FF, so pixel 0 is
    // skipped and pixel 1 copied.
    a->CopyAreaKey(0, 0, 2, 1, 0, 0, 0x00FF00FF, b.get());
    EXPECT_EQ(b->GetDirectPixel(0, 0), 0u);
    EXPECT_EQ(b->GetDirectPixel(1, 0), 0x1234u);

    auto c = Make(32, 1, 1), d = Make(32, 1, 1);
    c->PutDirectPixel(0, 0, 0xFFFF00FF);
    c->CopyAreaKey(0, 0, 1, 1, 0, 0, 0x00FF00FF, d.get());  // the key must match the alpha too
    EXPECT_EQ(d->GetDirectPixel(0, 0), 0xFFFF00FFu);

    auto s = Make(32, 2, 1), t = Make(32, 2, 1);
    s->PutDirectPixel(0, 0, 0x80808080);
    s->PutDirectPixel(1, 0, 0x00000001);
    t->PutDirectPixel(0, 0, 0x90101010);
    t->PutDirectPixel(1, 0, 0x00000005);
    // Channels add and clamp at 0xFF: 0x80 + 0x90 gives 0xFF in the top byte, 0x80 + 0x10 gives
    // 0x90 in the others, and 1 + 5 gives 6.
    s->CopyAreaAdd(0, 0, 2, 1, 0, 0, t.get());
    EXPECT_EQ(t->GetDirectPixel(0, 0), 0xFF909090u);
    EXPECT_EQ(t->GetDirectPixel(1, 0), 0x00000006u);
    // Pixel 0 adds 0x80 to 0xFF and 0x90 and clamps to 0xFFFFFFFF; pixel 1 equals the key and
    // leaves 6.
    s->CopyAreaAddKey(0, 0, 2, 1, 0, 0, 0x00000001, t.get());  // pixel 1 is the key
    EXPECT_EQ(t->GetDirectPixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(t->GetDirectPixel(1, 0), 0x00000006u);
    auto u = Make(32, 2, 1);
    u->PutDirectPixel(0, 0, 0x01010101);
    s->CopyAreaAddKeyTint(0, 0, 2, 1, 0, 0, 0x00000001, u.get(), 0x80FF0000);  // tinted before the sum
    // Tinting 0x80808080 by 0x80FF0000 gives 0x40800000, and adding 0x01010101 gives 0x41810101;
    // pixel 1 is the key and stays 0.
    EXPECT_EQ(u->GetDirectPixel(0, 0), 0x41810101u);
    EXPECT_EQ(u->GetDirectPixel(1, 0), 0u);

    auto tinted = Make(32, 1, 1);
    // Each channel is scaled by the tint's channel: 0x80 stays 0x80 under 0xFF, halves to 0x40
    // under 0x80 and drops to 0 under 0.
    s->CopyAreaTint(0, 0, 1, 1, 0, 0, 0xFF8000FF, tinted.get());
    EXPECT_EQ(tinted->GetDirectPixel(0, 0), 0x80400080u);
}

TEST(ContextCopy, FourBitRowCopiesInEitherAlignment)
{
    auto source = Make(4, 8, 1);
    for (int x = 0; x < 8; ++x)
        source->PutDirectPixel(x, 0, x + 1);
    auto same = Make(4, 8, 1);
    // Copying to the same column keeps each pixel's half of a byte; copying one column right moves
    // each pixel to the other half.
    source->CopyRow(1, 0, 4, 1, 0, same.get());
    auto shifted = Make(4, 8, 1);
    source->CopyRow(1, 0, 4, 2, 0, shifted.get());
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(same->GetDirectPixel(x, 0), x >= 1 && x <= 4 ? uint32_t(x + 1) : 0u) << x;
        EXPECT_EQ(shifted->GetDirectPixel(x, 0), x >= 2 && x <= 5 ? uint32_t(x) : 0u) << x;
    }
}

TEST(ContextCopy, CopyRowNeverStartsBeforeTheBuffer)
{
    // One-row contexts: a start left of column 0 would run past the end of the buffer.
    for (int depth : AllDepths()) {
        auto source = Patterned(depth, 6, 1);
        auto dest = Make(depth, 6, 1);
        // The destination start -3 is cut so that source column 3 lands in column 0.
        source->CopyRow(0, 0, 6, -3, 0, dest.get());
        // After this call, column 0 must still hold source column 3 from the call before.
        source->CopyRow(-2, 0, 6, 0, 0, dest.get());
        EXPECT_EQ(dest->GetDirectPixel(0, 0), PatternValue(depth, 3, 0) == 0 ? 0 : source->GetDirectPixel(3, 0))
            << depth;
        // Left of the destination's clip but inside the buffer: not cut on the left.
        auto clipped = Make(depth, 6, 1);
        clipped->SetClipRect(2, 0, 5, 0);
        // Column 1 is left of the clip's left edge 2 but inside the buffer, and the row copy still
        // writes it.
        source->CopyRow(0, 0, 3, 1, 0, clipped.get());
        EXPECT_EQ(clipped->GetDirectPixel(1, 0), source->GetDirectPixel(0, 0)) << depth;
        // Rows of another layout are not mixed.
        auto other = Make(depth == 32 ? 8 : 32, 6, 1);
        // A row copy between contexts of different depths leaves the destination untouched.
        source->CopyRow(0, 0, 6, 0, 0, other.get());
        EXPECT_EQ(other->GetDirectPixel(0, 0), 0u);
    }
}

TEST(ContextCopy, OverlappingCopyWithinOneContext)
{
    auto cd = Patterned(8, 6, 6);
    auto before = Snapshot(*cd);
    cd->CopyAreaPlain(0, 0, 4, 4, 1, 1);
    // Each moved pixel must equal the value from before the copy, one row and one column back, so
    // no source pixel may be overwritten before it is read.
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(cd->GetDirectPixel(x, y), At(before, 6, x - 1, y - 1)) << x << "," << y;
}
