/*
 * Tests the context's alpha copies (constant, keyed, masked and tinted) and alpha-map drawing
 * across depths, comparing destination pixels with values worked out here from stored channels.
 * ExactBlend is the reference for constant alpha: it splits each stored pixel into its channels
 * and mixes them with integer division by 255. The tests also pin the edge cases: alpha 0 and 255,
 * the fourth byte of a 32-bit destination, 8-bit palette contexts, keys, and masks that are absent
 * or have the wrong size or depth.
 */
#include "Grafik/ContextFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace QV::Graphic;
using namespace contexts;

namespace {

// (a * s + (255 - a) * d) / 255 on each channel of a stored value, channels given as shifts and widths.
uint32_t Mix(uint32_t s, uint32_t d, uint32_t a, std::initializer_list<std::pair<int, int>> channels)
{
    // Each channel is blended within its own width and shifted back, so no carry crosses into a
    // neighbour; for example a 6-bit green of 63 over 0 at a = 128 gives 128*63/255 = 31.
    uint32_t result = 0;
    for (auto [shift, bits] : channels) {
        uint32_t top = (1u << bits) - 1;
        uint32_t v = (a * ((s >> shift) & top) + (255 - a) * ((d >> shift) & top)) / 255;
        result |= v << shift;
    }
    return result;
}

uint32_t ExactBlend(int depth, uint32_t s, uint32_t d, uint32_t a)
{
    switch (depth) {
    case 15: return Mix(s, d, a, {{10, 5}, {5, 5}, {0, 5}});
    case 16: return Mix(s, d, a, {{11, 5}, {5, 6}, {0, 5}});
    case 24: return Mix(s, d, a, {{16, 8}, {8, 8}, {0, 8}});
    // At 32 bits only the low three bytes are blended and the destination's fourth byte is kept as
    // it was, as WorkedExamples also checks.
    default: return (d & 0xFF000000u) | Mix(s, d, a, {{16, 8}, {8, 8}, {0, 8}});
    }
}

}  // namespace

TEST(ContextAlpha, ConstantAlphaMatchesExactArithmetic)
{
    // A fixed seed draws the same pixels on every run, so a failure repeats.
    std::mt19937 random(3);
    for (int depth : {15, 16, 24, 32}) {
        for (int alpha : {1, 64, 128, 200, 254, 255}) {
            auto source = Make(depth, 7, 4), dest = Make(depth, 7, 4);
            // Values range over everything the depth can store, so any mix of channel values can
            // occur.
            std::uniform_int_distribution<uint32_t> value(0, MaxStored(depth));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 7; ++x) {
                    source->PutDirectPixel(x, y, value(random));
                    dest->PutDirectPixel(x, y, value(random));
                }
            auto s = Snapshot(*source), d = Snapshot(*dest);
            // Five pixels a row: whole machine words and a tail at 24 and 32 bits.
            dest->SetClipRect(1, 1, 5, 2);
            // Source column -1 lands on destination column 0, so destination column x takes source
            // column x - 1; because the clip starts at column 1, only source columns 0 to 4 are
            // read.
            source->CopyAreaAlpha(-1, 0, 7, 4, 0, 0, alpha, dest.get());
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 7; ++x) {
                    // The clip corners count as inside: columns 1 to 5 and rows 1 to 2.
                    bool inside = x >= 1 && x <= 5 && y >= 1 && y <= 2;
                    uint32_t expected = inside ? ExactBlend(depth, At(s, 7, x - 1, y), At(d, 7, x, y), alpha)
                                               : At(d, 7, x, y);
                    ASSERT_EQ(dest->GetDirectPixel(x, y), expected)
                        << depth << " alpha " << alpha << " at " << x << "," << y;
                }
        }
    }
}

TEST(ContextAlpha, WorkedExamples)
{
    auto s24 = Make(24, 1, 1), d24 = Make(24, 1, 1);
    s24->PutDirectPixel(0, 0, 200);
    d24->PutDirectPixel(0, 0, 100);
    // Blue 200 over 100 at 128 gives (128*200 + 127*100)/255 = 38300/255 = 150.
    s24->CopyAreaAlpha(0, 0, 1, 1, 0, 0, 128, d24.get());
    EXPECT_EQ(d24->GetDirectPixel(0, 0), 150u);

    auto s15 = Make(15, 1, 1), d15 = Make(15, 1, 1);
    s15->PutDirectPixel(0, 0, 31 << 10);
    // Red 31 over 0 at 128 gives 128*31/255 = 15, which is stored back in bits 10 to 14.
    s15->CopyAreaAlpha(0, 0, 1, 1, 0, 0, 128, d15.get());
    EXPECT_EQ(d15->GetDirectPixel(0, 0), 15u << 10);

    // The fourth byte of a 32-bit destination never changes.
    auto s32 = Make(32, 1, 1), d32 = Make(32, 1, 1), mask = Make(8, 1, 1);
    s32->PutDirectPixel(0, 0, 0x11FFFFFF);
    d32->PutDirectPixel(0, 0, 0xAB000000);
    mask->PutDirectPixel(0, 0, 255);
    // Each of the three copies writes the source's low three bytes at full weight, and the
    // source's own fourth byte 0x11 is not written either.
    s32->CopyAreaAlpha(0, 0, 1, 1, 0, 0, 255, d32.get());
    s32->CopyAreaAlphaKey(0, 0, 1, 1, 0, 0, 255, 0, d32.get());
    s32->CopyAreaAlphaMask(0, 0, 1, 1, 0, 0, 255, mask.get(), d32.get());
    EXPECT_EQ(d32->GetDirectPixel(0, 0), 0xABFFFFFFu);
}

TEST(ContextAlpha, PaletteDepthsUseTheGenericForm)
{
    auto source = Make(8, 4, 1), plain = Make(8, 4, 1), blended = Make(8, 4, 1), none = Make(8, 4, 1);
    for (int x = 0; x < 4; ++x)
        source->PutDirectPixel(x, 0, 40 * x + 10);
    // At 8 bits, alpha 255 matches a plain copy and alpha 0 leaves the destination as freshly
    // made.
    source->CopyAreaAlpha(0, 0, 4, 1, 0, 0, 255, blended.get());
    source->CopyAreaPlain(0, 0, 4, 1, 0, 0, plain.get());
    EXPECT_EQ(Snapshot(*blended), Snapshot(*plain));
    source->CopyAreaAlpha(0, 0, 4, 1, 0, 0, 0, none.get());
    EXPECT_EQ(Snapshot(*none), Snapshot(*Make(8, 4, 1)));
    // Half-way between grey 10 and black lands on the nearest grey entry.
    auto half = Make(8, 1, 1);
    // Source column 3 holds 40*3+10 = 130; blended over 0 at 128 it gives 65, the value expected.
    source->CopyAreaAlpha(3, 0, 1, 1, 0, 0, 128, half.get());
    uint32_t grey = 130 * 128 / 255;  // AlphaBlendColor of 130 over 0
    EXPECT_EQ(half->GetDirectPixel(0, 0), grey);
}

TEST(ContextAlpha, KeyedAlpha)
{
    auto s8 = Make(8, 2, 1), d8 = Make(8, 2, 1);
    s8->PutDirectPixel(0, 0, 9);
    s8->CopyAreaAlphaKey(0, 0, 2, 1, 0, 0, 255, 0x00FFFFFF, d8.get());
    EXPECT_EQ(d8->GetDirectPixel(0, 0), 0u);  // no keyed alpha copy at 8 bits

    auto s16 = Make(16, 2, 1), d16 = Make(16, 2, 1);
    s16->PutDirectPixel(1, 0, 0xFFFF);
    d16->PutDirectPixel(0, 0, 0x1234);
    // Source pixel 0 is still 0 and matches key 0, so the destination keeps 0x1234; pixel 1 is
    // copied whole at alpha 255.
    s16->CopyAreaAlphaKey(0, 0, 2, 1, 0, 0, 255, 0x000000, d16.get());
    EXPECT_EQ(d16->GetDirectPixel(0, 0), 0x1234u);  // stored 0 is the key
    EXPECT_EQ(d16->GetDirectPixel(1, 0), 0xFFFFu);
}

TEST(ContextAlpha, MasksMustFitTheSource)
{
    auto source = Make(32, 3, 2);
    source->FillBox(0, 0, 3, 2, 0x00FFFFFF);
    auto wrongSize = Make(8, 2, 2), wrongDepth = Make(32, 3, 2);
    FillPattern(*wrongSize);
    FillPattern(*wrongDepth);
    auto dest = Make(32, 3, 2);
    // A mask two pixels wide for a three-wide copy, a 32-bit mask and no mask each leave the
    // destination unchanged.
    source->CopyAreaAlphaMask(0, 0, 3, 2, 0, 0, 255, wrongSize.get(), dest.get());
    source->CopyAreaAlphaMask(0, 0, 3, 2, 0, 0, 255, wrongDepth.get(), dest.get());
    source->CopyAreaAlphaMask(0, 0, 3, 2, 0, 0, 255, nullptr, dest.get());
    EXPECT_EQ(Snapshot(*dest), Snapshot(*Make(32, 3, 2)));

    for (int depth : {8, 24, 32}) {
        auto s = Make(depth, 3, 1), d = Make(depth, 3, 1), mask = Make(8, 3, 1);
        s->PutDirectPixel(0, 0, 0x00ABCDEF & MaxStored(depth));
        s->PutDirectPixel(1, 0, 0x00ABCDEF & MaxStored(depth));
        mask->PutDirectPixel(0, 0, 255);
        mask->PutDirectPixel(1, 0, 0);
        // A mask byte of 255 copies the source at full alpha, and a byte of 0 leaves the
        // destination at 0.
        s->CopyAreaAlphaMask(0, 0, 3, 1, 0, 0, 255, mask.get(), d.get());
        EXPECT_EQ(d->GetDirectPixel(0, 0), 0x00ABCDEF & MaxStored(depth)) << depth;
        EXPECT_EQ(d->GetDirectPixel(1, 0), 0u) << depth;
    }
    // 16 bits: channels widened to 8 bits, blended, narrowed.
    auto s = Make(16, 1, 1), d = Make(16, 1, 1), mask = Make(8, 1, 1);
    s->PutDirectPixel(0, 0, 0xFFFF);
    mask->PutDirectPixel(0, 0, 255);
    s->CopyAreaAlphaMask(0, 0, 1, 1, 0, 0, 128, mask.get(), d.get());
    uint32_t v = 128 * 255 / 255;  // weight 128 of 255 over 0 -> 128
    // 0xFFFF widens to 255 in each channel, blends over 0 to 128, then narrows to 128>>3 = 16 red,
    // 128>>2 = 32 green and 16 blue, which is 0x8410.
    EXPECT_EQ(d->GetDirectPixel(0, 0), (v >> 3) << 11 | (v >> 2) << 5 | (v >> 3));
}

TEST(ContextAlpha, TintedMaskWritesTheColourWithItsAlpha)
{
    auto s = Make(32, 1, 1), d = Make(32, 1, 1), mask = Make(8, 1, 1);
    s->PutDirectPixel(0, 0, 0xFFFFFFFF);
    mask->PutDirectPixel(0, 0, 255);
    // With mask and alpha both at 255, the white source is replaced by the tint, and the tint's
    // top byte 0x80 is written to the fourth byte too.
    s->CopyAreaAlphaMaskTint(0, 0, 1, 1, 0, 0, 255, 0x80FF0000, mask.get(), d.get());
    EXPECT_EQ(d->GetDirectPixel(0, 0), 0x80FF0000u);
}

TEST(ContextAlpha, AlphaMaps)
{
    auto map = Make(8, 3, 1);
    map->PutDirectPixel(0, 0, 255);
    map->PutDirectPixel(1, 0, 128);
    auto dest = Make(32, 3, 1);
    // Map bytes 255, 128 and 0 weigh red over black: full red, then 255*128/255 = 0x80, then the
    // pixel left untouched.
    map->DrawAlphaMap(0, 0, 3, 1, 0, 0, 0x00FF0000, dest.get());
    EXPECT_EQ(dest->GetDirectPixel(0, 0), 0x00FF0000u);
    EXPECT_EQ(dest->GetDirectPixel(1, 0), 0x00800000u);
    EXPECT_EQ(dest->GetDirectPixel(2, 0), 0u);
    auto eight = Make(8, 3, 1);
    // An 8-bit target is left unchanged, and a null target only has to return without writing.
    map->DrawAlphaMap(0, 0, 3, 1, 0, 0, 0x00FFFFFF, eight.get());
    EXPECT_EQ(Snapshot(*eight), Snapshot(*Make(8, 3, 1)));
    map->DrawAlphaMap(0, 0, 3, 1, 0, 0, 0x00FFFFFF, nullptr);
}
