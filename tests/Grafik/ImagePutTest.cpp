/*
 * Tests drawing between Image and MemoryPage: plain, keyed, mirrored, half-blended, shadowed,
 * run-list, alpha-mask, alpha-colour, replace-colour and scaled draws, plus grabbing a page area
 * into an image. Pictures are built from Pattern values or set pixel by pixel, drawn onto small
 * pages made by PageOf, and read back with GetPixelAbs. Error paths are checked through the
 * messages a LogViewer captures and through the return value, which is 1 for a completed or wholly
 * clipped PutImage and 0 for a refused one.
 */
#include "Grafik/Image.h"
#include "Grafik/ImageFiles.h"
#include "Grafik/MemoryPage.h"
#include "Grafik/Palette.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace imagefiles;

namespace {

uint32_t MaxValue(uint8_t depth)
{
    // Masks Pattern to the bits a pixel of that depth holds. 15 covers three 5-bit channels; 32
    // and any other depth keep the whole word.
    switch (depth) {
    case 8: return 0xFF;
    case 15: return 0x7FFF;
    case 16: return 0xFFFF;
    case 24: return 0xFFFFFF;
    default: return 0xFFFFFFFF;
    }
}

// Distinct, never 0.
uint32_t Pattern(uint8_t depth, int x, int y)
{
    // Example: x = 1, y = 0 at depth 16 gives 0x01010101 * 2 + 0x10203000 = 0x12223202, masked to
    // 0x3202. A value of 0 would look like an untouched page pixel or like the key 0.
    return (0x01010101u * static_cast<uint32_t>(1 + x + 4 * y) + 0x10203000u * static_cast<uint32_t>(x)) &
           MaxValue(depth);
}

Image PatternImage(uint8_t depth, int w, int h)
{
    // The key is 0, which no Pattern value equals.
    Image image(static_cast<uint16_t>(w), static_cast<uint16_t>(h), depth, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, Pattern(depth, x, y));
    return image;
}

// A page of the depth; 15 is a 16-bit page flagged 5-5-5.
MemoryPage PageOf(uint8_t depth, int w, int h)
{
    MemoryPage page(w, h, depth == 15 ? 16 : depth);
    if (depth == 15)
        page.SetFormatFlags(0x40000000);
    return page;
}

std::vector<uint32_t> Row(MemoryPage& page, int y)
{
    std::vector<uint32_t> row;
    // Reads by absolute page position, as the expected values in the tests are computed.
    for (int x = 0; x < page.GetWidth(); ++x)
        row.push_back(page.GetPixelAbs(x, y));
    return row;
}

// An 8 x 1 depth-8 image of the values 1 .. 8 with the run list read from a file: five
// transparent pixels, then three drawn ones.
Image RunListImage(const TempFolder& folder)
{
    Bytes file{5, 8, 1, 0, 0, 0, 8, 0, 1, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 4, 0, 0, 0, 2, 0, 0x85, 0x03};
    const std::string path = folder.PathOf("runs.zmt");
    WriteBytes(path, file);
    return Image(path.c_str());
}

}  // namespace

// Plain draws at every byte depth, clipped by the clip rectangle on each edge in turn and
// placed through the origin: every page pixel is the image pixel over it inside the clip, else 0.
TEST(ImagePut, PlainDrawsAreClippedOnEveryEdge)
{
    const struct Place {
        int x, y;
    } places[] = {{-2, 0}, {5, 2}, {2, 1}, {-4, 0}, {1, -3}};
    for (uint8_t depth : {8, 15, 16, 24, 32}) {
        for (const Place& place : places) {
            MemoryPage page = PageOf(depth, 8, 4);
            // The clip corners are inclusive: columns 1 to 6 and rows 1 to 2, as the check below
            // spells out. With origin 1, drawing at place.x - 1 puts the image's left edge at
            // absolute column place.x.
            page.SetClip(1, 1, 6, 2);
            page.SetOrigin(1, 0);
            Image image = PatternImage(depth, 4, 3);
            ASSERT_EQ(image.PutImage(&page, place.x - 1, place.y, 0, nullptr), 1);
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 8; ++px) {
                    const int ix = px - place.x, iy = py - place.y;
                    // Example, place (-2, 0): only page column 1 lies inside both the clip and the
                    // image, so it shows image column 3 in rows 1 and 2.
                    const bool shown = px >= 1 && px <= 6 && py >= 1 && py <= 2 && ix >= 0 && ix < 4 && iy >= 0 &&
                                       iy < 3;
                    EXPECT_EQ(page.GetPixelAbs(px, py), shown ? Pattern(depth, ix, iy) : 0u)
                        << int(depth) << " at " << place.x << "," << place.y << " pixel " << px << "," << py;
                }
            EXPECT_TRUE(page.GuardIntact());
        }
    }
}

TEST(ImagePut, PackedPagesCopyOnlyTheVisibleBytes)
{
    // A 64-pixel 1-bit row placed at column 8 of a 16-pixel page: one byte per row is visible.
    MemoryPage bits(16, 2, 1);
    Image wide(64, 2, 1, 0);
    for (uint32_t i = 0; i < wide.GetImageSize(); ++i)
        wide.GetData()[i] = static_cast<uint8_t>(0xA0 + i);
    // Image rows are 8 bytes long. At column 8 only their first byte fits, so page byte 1 gets
    // 0xA0 and row 1 gets 0xA8, the first byte of image row 1.
    ASSERT_EQ(wide.PutImage(&bits, 8, 0, 0, nullptr), 1);
    EXPECT_TRUE(bits.GuardIntact());
    EXPECT_EQ(bits.memory[0], 0);
    EXPECT_EQ(bits.memory[1], 0xA0);
    EXPECT_EQ(bits.memory[2], 0);
    EXPECT_EQ(bits.memory[4 + 1], 0xA8);

    MemoryPage nibbles(8, 1, 4);
    Image four(4, 1, 4, 0);
    four.GetData()[0] = 0x12;
    four.GetData()[1] = 0x34;
    // Two pixels share a byte, so column 2 is byte 1, and the image's two bytes land unchanged in
    // bytes 1 and 2.
    ASSERT_EQ(four.PutImage(&nibbles, 2, 0, 0, nullptr), 1);
    EXPECT_EQ(nibbles.memory[0], 0);
    EXPECT_EQ(nibbles.memory[1], 0x12);
    EXPECT_EQ(nibbles.memory[2], 0x34);

    LogViewer viewer;
    // Compressed and transparent draws of packed images only log a message, and each message is
    // counted once.
    wide.PutImage(&bits, 0, 0, Image::PUT_COMPRESSED, nullptr);
    wide.PutImage(&bits, 0, 0, Image::PUT_TRANSPARENT, nullptr);
    four.PutImage(&nibbles, 0, 0, Image::PUT_COMPRESSED, nullptr);
    four.PutImage(&nibbles, 0, 0, Image::PUT_TRANSPARENT, nullptr);
    EXPECT_EQ(viewer.Count("1-bit-Compressed not supported yet\n"), 1u);
    EXPECT_EQ(viewer.Count("1-bit transparent not supported yet\n"), 1u);
    EXPECT_EQ(viewer.Count("4-bit-Compressed not supported yet\n"), 1u);
    EXPECT_EQ(viewer.Count("4-bit transparent not supported yet\n"), 1u);
}

TEST(ImagePut, KeyedDrawsSkipTheTransparentColourAndMirror)
{
    const uint32_t A = 0x1111, B = 0x2222, C = 0x3333;
    Image row(3, 1, 16, 0);
    row.SetPixel(0, 0, A), row.SetPixel(1, 0, B), row.SetPixel(2, 0, C);
    MemoryPage page = PageOf(16, 4, 3);
    // The mirror puts A at the right; page column 3 stays 0 because the row is only 3 pixels wide.
    row.PutImage(&page, 0, 0, Image::PUT_TRANSPARENT | Image::PUT_MIRROR_X, nullptr);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{C, B, A, 0}));
    page.SetClip(1, 0, 3, 2);
    // Mirroring comes before clipping: the clip starting at column 1 removes C, which the mirror
    // placed at column 0.
    row.PutImage(&page, 0, 1, Image::PUT_TRANSPARENT | Image::PUT_MIRROR_X, nullptr);
    EXPECT_EQ(Row(page, 1), (std::vector<uint32_t>{0, B, A, 0}));

    Image column(1, 3, 16, 0);
    column.SetPixel(0, 0, A), column.SetPixel(0, 1, 0), column.SetPixel(0, 2, C);
    MemoryPage tall = PageOf(16, 1, 3);
    tall.FillBox(0, 0, 0, 2, 0x7777);
    column.PutImage(&tall, 0, 0, Image::PUT_TRANSPARENT | Image::PUT_MIRROR_Y, nullptr);
    EXPECT_EQ(tall.GetPixelAbs(0, 0), C);
    EXPECT_EQ(tall.GetPixelAbs(0, 1), 0x7777u);  // transparent, left alone
    EXPECT_EQ(tall.GetPixelAbs(0, 2), A);

    // The compared bits per depth: 24 bits compare three bytes, 32 bits the whole word.
    struct Case {
        uint8_t depth;
        uint32_t key, pixel;
        bool drawn;
    } cases[] = {{8, 0x105, 0x05, false},
                 {16, 0x1F81F, 0xF81F, false},
                 {24, 0xFF123456, 0x123456, false},
                 {32, 0x00123456, 0xFF123456, true},
                 {32, 0xFF123456, 0xFF123456, false}};
    // Only the key bits the depth holds are compared, so 0x105 keys out 0x05 at depth 8. At 32
    // bits, a differing alpha byte makes the pixel count as drawn.
    for (const Case& c : cases) {
        Image one(1, 1, c.depth, c.key);
        one.SetPixel(0, 0, c.pixel);
        MemoryPage target = PageOf(c.depth, 1, 1);
        one.PutImage(&target, 0, 0, Image::PUT_TRANSPARENT, nullptr);
        EXPECT_EQ(target.GetPixelAbs(0, 0), c.drawn ? c.pixel : 0u) << int(c.depth);
    }
}

TEST(ImagePut, HalfBlendsAndShadowsOnFifteenAndSixteenBits)
{
    struct Case {
        uint8_t depth;
        uint32_t source, page, blended;
    } cases[] = {{15, 0x7FFF, 0x0000, 0x3DEF}, {16, 0xFFFF, 0x0000, 0x7BCF}, {15, 0x7C00, 0x03E0, 0x3DE0}};
    // White over black gives 15 in each 5-bit channel (0x3DEF). At 16 bits, green comes to 30 of
    // 63 (0x7BCF). Red 31 over green 31 gives 15 for each (0x3DE0).
    for (const Case& c : cases) {
        Image one(1, 1, c.depth, 0);
        one.SetPixel(0, 0, c.source);
        MemoryPage page = PageOf(c.depth, 1, 1);
        page.PutPixel(0, 0, c.page);
        one.PutImage(&page, 0, 0, Image::PUT_TRANSPARENT | Image::PUT_HALF, nullptr);
        EXPECT_EQ(page.GetPixelAbs(0, 0), c.blended) << int(c.depth);
    }

    // Where the shadow image is opaque the pixel is drawn at half brightness.
    Image sprite(2, 1, 16, 0);
    sprite.SetPixel(0, 0, 0xFFFF), sprite.SetPixel(1, 0, 0xFFFF);
    Image shadow(2, 1, 16, 0);
    shadow.SetPixel(1, 0, 5);
    MemoryPage page = PageOf(16, 2, 1);
    const uint32_t flags = Image::PUT_TRANSPARENT | Image::PUT_SHADOW;
    // Shadow pixel 0 equals the shadow's key, so column 0 is drawn plainly. Shadow pixel 1 is
    // opaque, so white is halved to 0x7BCF.
    sprite.PutImage(&page, 0, 0, flags, &shadow);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0xFFFF, 0x7BCF}));

    LogViewer viewer;
    MemoryPage untouched = PageOf(16, 2, 1);
    Image small(1, 1, 16, 0);
    // A shadow smaller than the sprite and a missing shadow give the same message.
    sprite.PutImage(&untouched, 0, 0, flags, &small);
    sprite.PutImage(&untouched, 0, 0, flags, nullptr);
    EXPECT_EQ(viewer.Count("Fehler: Image.PutImage No MaskImage found for Mask Operation."), 2u);
    Image indexed(2, 1, 8, 0);  // converts to the page's depth only with a palette
    // An 8-bit shadow is rejected, not converted. The page stays black after all three attempts.
    sprite.PutImage(&untouched, 0, 0, flags, &indexed);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.PutImage MaskImage depth does not match"));
    EXPECT_EQ(Row(untouched, 0), (std::vector<uint32_t>{0, 0}));
    // Depths above 16 have no shadow.
    Image deep(1, 1, 24, 0);
    deep.SetPixel(0, 0, 1);
    MemoryPage deepPage = PageOf(24, 1, 1);
    // At 24 bits, the shadow draw only logs a status and leaves the pixel at 0.
    deep.PutImage(&deepPage, 0, 0, flags, &shadow);
    EXPECT_TRUE(viewer.Contains("Status: Image.PutImage Baustelle."));
    EXPECT_EQ(deepPage.GetPixelAbs(0, 0), 0u);
}

TEST(ImagePut, RunListsDrawTheirOpaqueRunsAndEatTheClippedPixels)
{
    TempFolder folder;
    Image image = RunListImage(folder);
    ASSERT_EQ(image.GetCompressListSize(), 4u);

    MemoryPage page = PageOf(8, 8, 1);
    // With a run list, PUT_AUTO draws only the opaque runs. The five leading pixels are skipped
    // even though none of their values is 0.
    image.PutImage(&page, 0, 0, Image::PUT_AUTO, nullptr);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0, 0, 0, 0, 0, 6, 7, 8}));
    // Auto with anything else ignores the list: a keyed draw of every non-zero pixel.
    MemoryPage keyed = PageOf(8, 8, 1);
    image.PutImage(&keyed, 0, 0, Image::PUT_AUTO | Image::PUT_TRANSPARENT, nullptr);
    EXPECT_EQ(Row(keyed, 0), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Clipped at the left: the cut pixels come out of the runs first.
    struct Case {
        int x;
        int clipLeft;
        std::vector<uint32_t> row;
    } cases[] = {
        {0, 6, {0, 0, 0, 0, 0, 0, 7, 8}},
        {-6, 0, {7, 8, 0, 0, 0, 0, 0, 0}},
        {-2, 0, {0, 0, 0, 6, 7, 8, 0, 0}},
        {3, 0, {0, 0, 0, 0, 0, 0, 0, 0}},  // the drawn run lies past the page
    };
    // Example, x = -2: image pixels 0 and 1 fall left of the page and are taken from the
    // transparent run, so 6, 7 and 8 land at columns 3 to 5. With x = 3, the drawn run starts at
    // column 8, past the clip's right edge at 7.
    for (const Case& c : cases) {
        MemoryPage clipped = PageOf(8, 8, 1);
        // The clip keeps columns clipLeft to 7 of row 0. With clipLeft 6, only image pixels 6 and
        // 7, the values 7 and 8, remain.
        clipped.SetClip(c.clipLeft, 0, 7, 0);
        image.PutImage(&clipped, c.x, 0, Image::PUT_COMPRESSED, nullptr);
        EXPECT_EQ(Row(clipped, 0), c.row) << c.x << " clip " << c.clipLeft;
    }
    // A whole-row run (0) and single pixels, at 16 bits.
    Image opaque(3, 2, 16, 0);
    opaque.SetPixel(0, 0, 7), opaque.SetPixel(1, 0, 8), opaque.SetPixel(2, 0, 9);
    opaque.SetPixel(1, 1, 4);
    // Compress(true) builds the run list from the pixels, and the key 0 pixels are left undrawn.
    // Row 0 has no such pixel; row 1 has only the middle one drawn.
    opaque.Compress(true);
    MemoryPage wide = PageOf(16, 3, 2);
    opaque.PutImage(&wide, 0, 0, Image::PUT_COMPRESSED, nullptr);
    EXPECT_EQ(Row(wide, 0), (std::vector<uint32_t>{7, 8, 9}));
    EXPECT_EQ(Row(wide, 1), (std::vector<uint32_t>{0, 4, 0}));

    LogViewer viewer;
    Image bare(2, 1, 8, 0);
    // An image that was never compressed has no run list, so a compressed draw only logs an error.
    bare.PutImage(&page, 0, 0, Image::PUT_COMPRESSED, nullptr);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.PutCompressed No CompressList found."));
}

// Alpha masks weigh the image over the page by a / 8 of 32; on 16 bits green keeps its lowest
// bit clear.
TEST(ImagePut, AlphaMasksBlendByTheMasksValuesAndRuns)
{
    struct Case {
        uint8_t depth;
        uint32_t source;
        uint8_t alpha;
        uint32_t expected;
    } cases[] = {{16, 0xFFFF, 255, 0xF79E},
                 {16, 0xFFFF, 128, 0x7BCF},
                 {15, 0x7FFF, 255, 0x7BDE},
                 {15, 0x7FFF, 128, 0x3DEF},
                 {16, 0xFFFF, 7, 0x0000}};
    for (const Case& c : cases) {
        Image one(2, 1, c.depth, 0);
        one.SetPixel(0, 0, c.source), one.SetPixel(1, 0, c.source);
        // The mask's key is 1, so its pixel 1, which holds 1, is left out of the run list, and the
        // image pixel over it is not drawn.
        Image mask(2, 1, 8, 1);  // pixel 1 is transparent in the mask's run list
        mask.SetPixel(0, 0, c.alpha), mask.SetPixel(1, 0, 1);
        mask.Compress(true);
        MemoryPage page = PageOf(c.depth, 2, 1);
        // Over a black page: alpha 255 weighs white at 31 of 32, giving 30 per 5-bit channel
        // (0xF79E at 16 bits, where green is 60). Alpha 128 weighs 16 of 32 and gives 15. Alpha 7
        // weighs 0 and leaves the page black.
        one.PutImage(&page, 0, 0, Image::PUT_ALPHAMASK, &mask);
        EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{c.expected, 0})) << int(c.depth) << " " << int(c.alpha);
    }

    LogViewer viewer;
    Image one(2, 1, 16, 0);
    one.SetPixel(0, 0, 0xFFFF);
    MemoryPage page = PageOf(16, 2, 1);
    Image smaller(1, 1, 8, 0);
    smaller.Compress(true);
    // A mask smaller than the image and a missing mask give one message each. A mask without a run
    // list gives another, and the page is never touched.
    one.PutImage(&page, 0, 0, Image::PUT_ALPHAMASK, &smaller);
    one.PutImage(&page, 0, 0, Image::PUT_ALPHAMASK, nullptr);
    EXPECT_EQ(viewer.Count("Fehler: Image.PutCompressedAlphaMask No MaskImage found."), 2u);
    Image listless(2, 1, 8, 0);
    one.PutImage(&page, 0, 0, Image::PUT_ALPHAMASK, &listless);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.PutCompressedAlphaMask No CompressList found."));
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0, 0}));
}

// The image's 8-bit pixels are alpha values for the colour stored in the second image.
TEST(ImagePut, AlphaImagesPaintTheSecondImagesColour)
{
    struct Case {
        uint8_t depth;
        uint32_t colour, page;
        std::vector<uint32_t> expected;  // for alphas 255, 128, 7
    } cases[] = {
        {16, 0xF800, 0x001F, {0xF000, 0x780F, 0x001F}},
        {15, 0x7C00, 0x001F, {0x7800, 0x3C0F, 0x001F}},
        {24, 0xFF0000, 0x202020, {0xF80101, 0x8F1010, 0x202020}},
        {32, 0xFF0000, 0xAA202020, {0xAAF80101, 0xAA8F1010, 0xAA202020}},
    };
    for (const Case& c : cases) {
        Image alpha(3, 1, 8, 1);
        alpha.SetPixel(0, 0, 255), alpha.SetPixel(1, 0, 128), alpha.SetPixel(2, 0, 7);
        alpha.Compress(true);
        // The colour is given only as this image's key argument; its pixel is never set.
        Image colour(1, 1, c.depth, c.colour);
        MemoryPage page = PageOf(c.depth, 3, 1);
        for (int x = 0; x < 3; ++x)
            page.PutPixel(x, 0, c.page);
        // At 24 bits, alpha 255 gives red 31/32 of 255 plus 1/32 of 0x20, so 247 + 1 = 0xF8, and
        // the page's other channels shrink from 0x20 to 1. At 32 bits, the page's alpha byte 0xAA
        // is kept.
        ASSERT_EQ(alpha.PutImage(&page, 0, 0, Image::PUT_ALPHA, &colour), 1);
        EXPECT_EQ(Row(page, 0), c.expected) << int(c.depth);
        EXPECT_EQ(alpha.GetDepth(), 8) << "alpha images are not converted";
    }
    // Without a colour image the colour is black.
    Image alpha(1, 1, 8, 0);
    alpha.SetPixel(0, 0, 255);
    alpha.Compress(true);
    MemoryPage page = PageOf(16, 1, 1);
    page.PutPixel(0, 0, 0xFFFF);
    alpha.PutImage(&page, 0, 0, Image::PUT_ALPHA, nullptr);
    // Black at weight 31/32 over white leaves 1/32 of each channel. Red 31 and blue 31 drop to 0
    // and green 63 drops to 1, which is 0x0020.
    EXPECT_EQ(page.GetPixelAbs(0, 0), 0x0020u);  // only green's sixth bit keeps a trace

    LogViewer viewer;
    Image listless(1, 1, 8, 0);
    listless.PutImage(&page, 0, 0, Image::PUT_ALPHA, nullptr);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.PutCompressedAlpha No CompressList found."));
}

TEST(ImagePut, OtherDepthsConvertOnceAndFailuresAnswerZero)
{
    Image grey(2, 1, 8, 0);
    grey.SetPixel(0, 0, 255), grey.SetPixel(1, 0, 128);
    MemoryPage page = PageOf(16, 2, 1);
    // The 8-bit image is converted once and keeps its new depth. Grey 128 becomes 0x8410: 16 of 31
    // for red and blue, 32 of 63 for green.
    ASSERT_EQ(grey.PutImage(&page, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0xFFFF, 0x8410}));
    EXPECT_EQ(grey.GetDepth(), 16);

    LogViewer viewer;
    Image sixteen(1, 1, 16, 0);
    MemoryPage indexed = PageOf(8, 1, 1);
    // A 16-bit image is not converted down to an 8-bit page; the draw is refused with 0.
    EXPECT_EQ(sixteen.PutImage(&indexed, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(viewer.Contains("Image.PutImage: Depth 16 is not equal to actual screen 8."));
    EXPECT_EQ(sixteen.PutImage(nullptr, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(viewer.Contains("Image.PutImage: pPage = NULL"));
    Image empty;
    EXPECT_EQ(empty.PutImage(&page, 0, 0, 0, nullptr), 0);
    // Draws that fall wholly outside the page answer 1 and leave the page unchanged.
    EXPECT_EQ(sixteen.PutImage(&page, 2, 0, 0, nullptr), 1);  // wholly outside
    EXPECT_EQ(sixteen.PutImage(&page, 0, -1, 0, nullptr), 1);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0xFFFF, 0x8410}));

    // Pages whose memory must be locked are drawn between the brackets.
    page.SetFormatFlags(0x80000000u);
    // The draw happens between one begin and one end: sixteen's pixel, 0, now replaces the 0xFFFF
    // that was there.
    EXPECT_EQ(sixteen.PutImage(&page, 0, 0, 0, nullptr), 1);
    EXPECT_EQ(page.begins, 1);
    EXPECT_EQ(page.ends, 1);
    EXPECT_EQ(page.GetPixelAbs(0, 0), 0u);
}

TEST(ImagePut, ReplaceColourDrawsEightBitImagesOnly)
{
    Image image(3, 1, 8, 4);
    image.SetPixel(0, 0, 4), image.SetPixel(1, 0, 5), image.SetPixel(2, 0, 6);
    MemoryPage page = PageOf(8, 4, 1);
    page.PutPixel(0, 0, 77);
    // The image's key 4 skips pixel 0, which keeps 77. The value 5 is drawn as 9, and 6 is drawn
    // as itself. Unlike PutImage, a draw wholly outside answers 0.
    EXPECT_EQ(image.PutImageReplaceColor(&page, 0, 0, 5, 9), 1);
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{77, 9, 6, 0}));
    EXPECT_EQ(image.PutImageReplaceColor(&page, 4, 0, 5, 9), 0);  // outside

    Image other(1, 1, 16, 0);
    other.SetPixel(0, 0, 3);
    MemoryPage wide = PageOf(16, 1, 1);
    // A 16-bit image on a matching page answers 1 but draws nothing. On the 8-bit page it is
    // refused.
    EXPECT_EQ(other.PutImageReplaceColor(&wide, 0, 0, 3, 4), 1);
    EXPECT_EQ(wide.GetPixelAbs(0, 0), 0u);
    EXPECT_EQ(other.PutImageReplaceColor(&page, 0, 0, 3, 4), 0);
    LogViewer viewer;
    EXPECT_EQ(image.PutImageReplaceColor(nullptr, 0, 0, 5, 9), 0);
    EXPECT_TRUE(viewer.Contains("Image.PutImageReplaceColor: pPage = NULL"));
}

TEST(ImagePut, ScaledRowsFollowTheTable)
{
    Image image(4, 2, 16, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.SetPixel(x, y, 0x100 * (y + 1) + x + 1);
    const float table[] = {1.0f, 0.5f};
    MemoryPage page = PageOf(16, 6, 2);
    ASSERT_EQ(image.PutImageScale(&page, 1, 0, table, 0.0f, 2), 1);
    // Row 0 at factor 1: n + 1 = 5 pixels, the last one repeating the row's end.
    EXPECT_EQ(Row(page, 0), (std::vector<uint32_t>{0, 0x101, 0x102, 0x103, 0x104, 0x104}));
    // Row 1 at factor 0.5: three pixels from column 2, every second source pixel.
    EXPECT_EQ(Row(page, 1), (std::vector<uint32_t>{0, 0, 0x201, 0x203, 0x204, 0}));

    // One row, a factor too small for a pixel, a table read at its end: nothing breaks.
    Image line(4, 1, 16, 0);
    line.SetPixel(0, 0, 1);
    MemoryPage lined = PageOf(16, 6, 1);
    const float tiny[] = {0.1f};
    // A factor of 0.1 on a 4-pixel row yields no pixel, so the page stays black.
    EXPECT_EQ(line.PutImageScale(&lined, 0, 0, tiny, 0.0f, 1), 1);
    EXPECT_EQ(Row(lined, 0), (std::vector<uint32_t>(6, 0)));
    EXPECT_EQ(line.PutImageScale(&lined, -1, 0, table, 1.0f, 2), 1);
    EXPECT_EQ(Row(lined, 0), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(lined.GuardIntact());

    LogViewer viewer;
    EXPECT_EQ(line.PutImageScale(nullptr, 0, 0, table, 0.0f, 2), 0);
    EXPECT_TRUE(viewer.Contains("Image.PutImageScale pPage = NULL."));
    MemoryPage deep = PageOf(24, 4, 1);
    // A 16-bit image on a 24-bit page is refused as the wrong depth. Images on pages of matching
    // 8, 24 or 32 bits are not drawn at all and answer 0.
    EXPECT_EQ(line.PutImageScale(&deep, 0, 0, table, 0.0f, 2), 0);
    EXPECT_TRUE(viewer.Contains("Image.PutImageScale Wrong Depth."));
    for (uint8_t depth : {8, 24, 32}) {
        Image other(2, 1, depth, 0);
        MemoryPage same = PageOf(depth, 2, 1);
        EXPECT_EQ(other.PutImageScale(&same, 0, 0, table, 0.0f, 2), 0);
        EXPECT_TRUE(
            viewer.Contains("Status: Image.PutImageScale " + std::to_string(depth) + " Bit gibt's noch nicht."));
    }
}

TEST(ImagePut, GrabbingTakesTheOverlapAndRelabelsFifteenAndSixteen)
{
    MemoryPage page = PageOf(15, 3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            page.PutPixel(x, y, 0x10 * (y + 1) + x);
    Image image(2, 2, 16, 0);
    // The 2x2 image at (-1, 1) overlaps only page pixel (0, 1), value 0x20, which lands at image
    // (1, 0); the parts off the page stay 0. The image's depth 16 is relabelled 15 to match the
    // page.
    ASSERT_EQ(image.GetImage(&page, -1, 1), 1);
    EXPECT_EQ(image.GetDepth(), 15);
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    EXPECT_EQ(image.GetPixel(1, 0), 0x20u);
    EXPECT_EQ(image.GetPixel(1, 1), 0u);
    // An area with no overlap, whether right or left of the page, answers 0.
    EXPECT_EQ(image.GetImage(&page, 3, 0), 0);
    EXPECT_EQ(image.GetImage(&page, -2, 0), 0);

    Image fresh;
    // GetNewImage sizes the image itself. From (1, 0), pixel (0, 0) is the page's 0x11 and pixel
    // (1, 1) is the page's 0x22.
    ASSERT_EQ(fresh.GetNewImage(&page, 1, 0, 2, 2), 1);
    EXPECT_EQ(fresh.GetDepth(), 15);
    EXPECT_EQ(fresh.GetPixel(0, 0), 0x11u);
    EXPECT_EQ(fresh.GetPixel(1, 1), 0x22u);

    LogViewer viewer;
    Image deep(1, 1, 24, 0);
    // A 24-bit image is not relabelled to fit a 15-bit page; the grab is refused.
    EXPECT_EQ(deep.GetImage(&page, 0, 0), 0);
    EXPECT_TRUE(viewer.Contains("Image::GetImage Depth 24 is not equal to actual screen."));
    EXPECT_EQ(fresh.GetNewImage(nullptr, 0, 0, 1, 1), 0);
    EXPECT_TRUE(viewer.Contains("Fehler: Image.GetNewImage No ActualPage."));
}
