/*
 * Checks the rotate and zoom copies of a 32-bit context against sample positions worked out in
 * 16.16 fixed point. The rotated forms take a destination centre, an angle and two zoom factors;
 * the zoom forms take a source and a destination rectangle. Sources hold nonzero numbered pixels
 * and the tests expect a fresh destination to read 0, so a 0 marks a pixel that was not drawn.
 * Further tests cover degenerate sizes and zooms, clipping on the left, agreement with
 * ImageMagick's -scale, the 0-32 alpha of the masked zoom, and the key, additive, mask, tint and
 * alpha rotated variants.
 */
#include "Grafik/ContextFixtures.h"
#include "Grafik/ImageFiles.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;
using namespace contexts;

namespace {

std::unique_ptr<ContextDescriptor> Numbered(int w, int h)
{
    // Pixel (x, y) holds (y + 1) in its upper half and x + 1 below, so each value names its
    // position and none is 0.
    auto cd = Make(32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cd->PutDirectPixel(x, y, 0x00010000u * (y + 1) + (x + 1));
    return cd;
}

}  // namespace

TEST(ContextTransform, AngleZeroReproducesTheSource)
{
    auto source = Numbered(4, 4);
    auto dest = Make(32, 12, 12);
    dest->FillBox(0, 0, 12, 12, 0xEEEEEEEE);
    source->CopyAreaRotated(6, 6, 0, 1, 1, dest.get());  // source centre (2, 2) lands on (6, 6)
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // At angle 0 and zoom 1 the 4x4 source covers destination columns and rows 4-7; all
            // else keeps the fill.
            bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
            uint32_t expected = inside ? source->GetDirectPixel(x - 4, y - 4) : 0xEEEEEEEEu;
            EXPECT_EQ(dest->GetDirectPixel(x, y), expected) << x << "," << y;
        }
}

TEST(ContextTransform, QuarterTurn)
{
    // At 90 degrees sin(theta) = -1 and cos(theta) truncates to 0 in 16.16, so destination
    // (x, y) samples source (W/2 - (y - cy), H/2 + (x - cx)) = (4 - y, x - 2) here.
    auto source = Numbered(2, 2);
    auto dest = Make(32, 6, 6);
    source->CopyAreaRotated(3, 3, 90, 1, 1, dest.get());
    int set = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // For example, destination (3, 3) samples source (1, 1) and (2, 3) samples (1, 0).
            // Only x in 2-3 and y in 3-4 land inside the 2x2 source.
            int sx = 4 - y, sy = x - 2;
            bool inside = sx >= 0 && sx < 2 && sy >= 0 && sy < 2;
            EXPECT_EQ(dest->GetDirectPixel(x, y), inside ? source->GetDirectPixel(sx, sy) : 0u) << x << "," << y;
            set += inside;
        }
    // Four drawn pixels for four source pixels shows the turn neither drops nor repeats one.
    EXPECT_EQ(set, 4);
}

TEST(ContextTransform, ZoomTwoDoublesEveryPixel)
{
    auto source = Numbered(3, 2);
    auto dest = Make(32, 12, 12);
    source->CopyAreaRotated(6, 6, 0, 2, 2, dest.get());
    // Source point for (x, y): (1.5 + (x - 6) / 2, 1 + (y - 6) / 2) in 16.16 steps of 0x8000,
    // within the extent of (W div 2) * 2 = 2 and (H div 2) * 2 = 2 round the centre.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // 98304 is 1.5 and 65536 is 1.0 in 16.16, the source centre (W / 2, H / 2); 32768 is
            // the half-pixel step of zoom 2. At x = 4 the sample is 0.5, column 0; at x = 8 it is
            // 2.5, column 2.
            int64_t p = 98304 + int64_t(x - 6) * 32768, q = 65536 + int64_t(y - 6) * 32768;
            int sx = int(p >> 16), sy = int(q >> 16);
            // Row y = 8 would sample source row 2, past the 2-row source, so the drawn block is
            // columns 4-8 by rows 4-7.
            bool inside = sx >= 0 && sy >= 0 && sx < 3 && sy < 2 && x >= 6 - 2 && x <= 6 + 2 && y >= 6 - 2 &&
                          y <= 6 + 2;
            EXPECT_EQ(dest->GetDirectPixel(x, y), inside ? source->GetDirectPixel(sx, sy) : 0u) << x << "," << y;
        }
}

TEST(ContextTransform, TinyZoomVisitsTheCentreOnly)
{
    auto source = Numbered(5, 5);
    auto dest = Make(32, 9, 9);
    // With zoom 0.0001 the extent (W div 2) * zoom is 0. Even so, the centre pixel (4, 4) must be
    // drawn from the source centre (2, 2).
    source->CopyAreaRotated(4, 4, 0, 0.0001f, 0.0001f, dest.get());
    int set = 0;
    for (uint32_t v : Snapshot(*dest))
        set += v != 0;
    EXPECT_EQ(set, 1);
    EXPECT_EQ(dest->GetDirectPixel(4, 4), source->GetDirectPixel(2, 2));
}

TEST(ContextTransform, ZeroAndNegativeSizesAndZoomsDrawNothing)
{
    auto source = Numbered(4, 4), mask = Make(8, 4, 4);
    FillPattern(*mask);
    auto dest = Make(32, 8, 8);
    // The calls give, in turn, a zero x zoom, a negative y zoom, an infinite x zoom (1.0f / 0.0f),
    // a zero source width, a zero destination width, a negative source height and a zero
    // destination height. The buffer must end equal to a fresh one.
    source->CopyAreaRotated(4, 4, 30, 0, 1, dest.get());
    source->CopyAreaRotated(4, 4, 30, 1, -2, dest.get());
    source->CopyAreaRotatedAlpha(4, 4, 30, 1.0f / 0.0f, 1, 100, dest.get());
    source->CopyAreaZoom(0, 0, 0, 4, 0, 0, 8, 8, dest.get());
    source->CopyAreaZoom(0, 0, 4, 4, 0, 0, 0, 8, dest.get());
    source->CopyAreaZoomKey(0, 0, 4, -1, 0, 0, 8, 8, 0, dest.get());
    source->CopyAreaZoomAlphaMask(0, 0, 4, 4, 0, 0, 8, 0, 32, mask.get(), dest.get());
    EXPECT_EQ(Snapshot(*dest), Snapshot(*Make(32, 8, 8)));
}

TEST(ContextTransform, ZoomStartingLeftOfTheClip)
{
    auto source = Numbered(4, 1);
    auto dest = Make(32, 8, 1);
    // dw = 2 sw: step 0x8000; three columns left of the clip start sampling at 1.5.
    source->CopyAreaZoom(0, 0, 4, 1, -3, 0, 8, 2, dest.get());
    // Column 0 is three half steps from -3, at 1.5, so it reads source 1. Columns 1 and 2 sit at
    // 2.0 and 2.5, both source 2, and column 4 at 3.5 reads source 3.
    EXPECT_EQ(dest->GetDirectPixel(0, 0), source->GetDirectPixel(1, 0));
    EXPECT_EQ(dest->GetDirectPixel(1, 0), source->GetDirectPixel(2, 0));
    EXPECT_EQ(dest->GetDirectPixel(2, 0), source->GetDirectPixel(2, 0));
    EXPECT_EQ(dest->GetDirectPixel(4, 0), source->GetDirectPixel(3, 0));
    // The 8 columns from -3 end at column 4, so column 5 is never drawn.
    EXPECT_EQ(dest->GetDirectPixel(5, 0), 0u);
    // Halving takes every second pixel from the top-left.
    auto half = Make(32, 2, 1);
    // The step is 4 / 2 = 2.0, so the two columns sample source 0 and source 2.
    source->CopyAreaZoom(0, 0, 4, 1, 0, 0, 2, 1, half.get());
    EXPECT_EQ(half->GetDirectPixel(0, 0), source->GetDirectPixel(0, 0));
    EXPECT_EQ(half->GetDirectPixel(1, 0), source->GetDirectPixel(2, 0));
}

TEST(ContextTransform, PowerOfTwoZoomMatchesImageMagickScale)
{
    // Only factors whose 16.16 step is exact sample as -scale does (a factor of 3 truncates its
    // step to 21845 and drifts by a column within nine pixels).
    const int w = 7, h = 5;
    imagefiles::Bytes rgba = imagefiles::MakePattern(w, h, 12);
    // Alpha is forced to 255 so the raw RGBA file is opaque for ImageMagick; the same R, G and B
    // are packed into the X8R8G8B8 source.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    ContextDescriptor source;
    source.CreateData(w, h, X8R8G8B8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(y * w + x) * 4];
            source.PutDirectPixel(x, y, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    TempFolder folder;
    std::string raw = folder.PathOf("in.rgba");
    imagefiles::WriteBytes(raw, rgba);
    // Factors 2 and 4 have the exact steps 0x8000 and 0x4000, and the test expects pixel-for-pixel
    // agreement (kExact).
    for (int factor : {2, 4}) {
        ContextDescriptor dest;
        dest.CreateData(w * factor, h * factor, X8R8G8B8);
        source.CopyAreaZoom(0, 0, w, h, 0, 0, w * factor, h * factor, &dest);
        std::string out = folder.PathOf("out" + std::to_string(factor) + ".png");
        std::string messages;
        // ImageMagick reads the raw file at the given size and 8-bit depth and scales by factor *
        // 100 percent. A failed run ends the test and prints its messages.
        ASSERT_TRUE(imagefiles::RunConvert({"-size", std::to_string(w) + "x" + std::to_string(h), "-depth", "8",
                                            "rgba:" + raw, "-scale", std::to_string(factor * 100) + "%", out},
                                           &messages))
            << messages;
        imagefiles::Decoded theirs = imagefiles::DecodeWithImageMagick(out);
        EXPECT_TRUE(imagefiles::SamePixels(dest, theirs, imagefiles::kExact)) << factor;
    }
}

TEST(ContextTransform, ZoomedAlphaMaskRunsFromZeroToThirtyTwo)
{
    auto source = Make(32, 2, 1), mask = Make(8, 2, 1);
    source->PutDirectPixel(0, 0, 0x00C86420);
    source->PutDirectPixel(1, 0, 0x00C86420);
    mask->PutDirectPixel(0, 0, 255);
    mask->PutDirectPixel(1, 0, 255);
    auto full = Make(32, 2, 1), half = Make(32, 2, 1), over = Make(32, 2, 1);
    half->FillBox(0, 0, 2, 1, 0x00000000);
    // Alpha 32 is full strength, so with a full mask the source is copied.
    source->CopyAreaZoomAlphaMask(0, 0, 2, 1, 0, 0, 2, 1, 32, mask.get(), full.get());
    source->CopyAreaZoomAlphaMask(0, 0, 2, 1, 0, 0, 2, 1, 16, mask.get(), half.get());
    source->CopyAreaZoomAlphaMask(0, 0, 2, 1, 0, 0, 2, 1, 400, mask.get(), over.get());
    EXPECT_EQ(full->GetDirectPixel(0, 0), 0x00C86420u);
    // Alpha 16 halves each channel over the black fill: 0xC8 -> 0x64, 0x64 -> 0x32, 0x20 -> 0x10.
    EXPECT_EQ(half->GetDirectPixel(0, 0), 0x00643210u);
    EXPECT_EQ(over->GetDirectPixel(0, 0), 0x00C86420u);  // alpha above 32 counts as 32
    auto sixteen = Make(16, 2, 1), mask16 = Make(8, 2, 1), dest16 = Make(16, 2, 1);
    sixteen->CopyAreaZoomAlphaMask(0, 0, 2, 1, 0, 0, 2, 1, 32, mask16.get(), dest16.get());  // no 16-bit form
}

TEST(ContextTransform, RotatedVariantsRules)
{
    auto source = Make(32, 2, 2);
    source->PutDirectPixel(0, 0, 0x00FF00FF);  // the key
    source->PutDirectPixel(1, 0, 0x00102030);
    source->PutDirectPixel(0, 1, 0x00102030);
    source->PutDirectPixel(1, 1, 0x00102030);
    auto keyed = Make(32, 4, 4);
    keyed->FillBox(0, 0, 4, 4, 0x00EEEEEE);
    // With the 2x2 source centred on (2, 2), its top-left key pixel lands on (1, 1), whose
    // destination the keyed copy leaves alone.
    source->CopyAreaRotatedKey(2, 2, 0, 1, 1, 0x00FF00FF, keyed.get());
    EXPECT_EQ(keyed->GetDirectPixel(1, 1), 0x00EEEEEEu);
    EXPECT_EQ(keyed->GetDirectPixel(2, 1), 0x00102030u);

    auto added = Make(32, 4, 4);
    added->FillBox(0, 0, 4, 4, 0x00F0F0F0);
    source->CopyAreaRotatedAddKey(2, 2, 0, 1, 1, 0x00FF00FF, added.get());
    EXPECT_EQ(added->GetDirectPixel(1, 1), 0x00F0F0F0u);
    // The add works per channel and saturates: 0xF0 plus 0x10, 0x20 or 0x30 passes 0xFF in each
    // channel, giving 0x00FFFFFF.
    EXPECT_EQ(added->GetDirectPixel(2, 1), 0x00FFFFFFu);

    auto mask = Make(8, 2, 2);
    mask->FillBox(0, 0, 2, 2, 0x00FFFFFF);
    auto masked = Make(32, 4, 4);
    // A fully set mask with alpha 255 copies the pixel unchanged.
    source->CopyAreaRotatedAlphaMask(2, 2, 0, 1, 1, 255, mask.get(), masked.get());
    EXPECT_EQ(masked->GetDirectPixel(2, 2), 0x00102030u);
    auto tinted = Make(32, 4, 4);
    source->CopyAreaRotatedAlphaMaskTint(2, 2, 0, 1, 1, 255, 0x00FF0000, mask.get(), tinted.get());
    // The tinted result keeps the source's red 0x10 and zeroes green and blue, matching the tint's
    // lone red channel.
    EXPECT_EQ(tinted->GetDirectPixel(2, 2), 0x00100000u);
    auto blended = Make(32, 4, 4);
    source->CopyAreaRotatedAlpha(2, 2, 0, 1, 1, 255, blended.get());
    // Plain alpha 255 copies unchanged as well.
    EXPECT_EQ(blended->GetDirectPixel(2, 2), 0x00102030u);
}
