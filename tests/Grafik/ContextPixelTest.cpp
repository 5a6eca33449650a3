/*
 * Checks ContextDescriptor's single-pixel work across pixel depths: mapping a colour to the stored
 * value and back, clipping of writes and reads, bit and byte layout, row size and pitch, and clip
 * rectangles. Contexts come from the fixtures' Make or from CreateData and SetData directly.
 * Empty, memoryless, alpha-only and cleared contexts are expected to ignore writes and read 0.
 * Further tests cover copying from ImageData, depth conversion, and the log lines for an
 * unsupported depth. The last two attach views to a MemoryPage, with clip, origin and palette
 * taken from it when attaching.
 */
#include "Grafik/ContextFixtures.h"
#include "Grafik/GFXPage.h"
#include "Grafik/MemoryPage.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;
using namespace contexts;

TEST(ContextPixels, MapStoreAndReadBackAtEveryDepth)
{
    // colour -> stored value -> colour read back; paletted depths use the grey ramp.
    struct Case {
        int depth;
        // For the 16-bit row, red 0xFF, green 0x80 and blue 0x40 keep 5, 6 and 5 bits: (31 << 11)
        // + (32 << 5) + 8 = 0xFC08. They read back as v * 255 / max truncated: 31 gives 0xFF, 32 *
        // 255 / 63 gives 0x81, and 8 * 255 / 31 gives 0x41.
        tColor colour;
        uint32_t stored;
        tColor read;
    } cases[] = {
        {1, 0x00FFFFFF, 1, 0x00FFFFFF},           {1, 0x00202020, 0, 0x00000000},
        {4, 0x00222222, 2, 0x00222222},           {8, 0x00808080, 128, 0x00808080},
        {15, 0xFFFFFFFF, 0x7FFF, 0x00FFFFFF},     {15, 0x00FF0000, 0x7C00, 0x00FF0000},
        {16, 0x00FF8040, 0xFC08, 0x00FF8141},     {24, 0x12345678, 0x345678, 0x00345678},
        {32, 0x12345678, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases) {
        // (4, 2) is the last pixel of the 5x3 context.
        auto cd = Make(c.depth, 5, 3);
        EXPECT_EQ(cd->MapColor(c.colour), c.stored) << c.depth;
        cd->PutPixel(4, 2, c.colour);
        EXPECT_EQ(cd->GetDirectPixel(4, 2), c.stored) << c.depth;
        EXPECT_EQ(cd->GetPixel(4, 2), c.read) << c.depth;
    }
}

TEST(ContextPixels, ClippedOnEveryEdgeAtEveryDepth)
{
    for (int depth : AllDepths()) {
        auto cd = Make(depth, 10, 8);
        // The clip is inclusive: x 2..6, y 3..5.
        cd->SetClipRect(2, 3, 6, 5);
        tColor white = 0x00FFFFFF;
        // Each point lies just outside one edge of the clip or outside the buffer, so none may be
        // written.
        for (auto [x, y] : {std::pair{1, 4}, {7, 4}, {4, 2}, {4, 6}, {-1, 0}, {10, 0}, {0, 8}, {0, -1}})
            cd->PutPixel(x, y, white);
        for (uint32_t v : Snapshot(*cd))
            EXPECT_EQ(v, 0u) << depth;
        cd->PutPixel(2, 3, white);
        cd->PutPixel(6, 5, white);
        EXPECT_EQ(cd->GetDirectPixel(2, 3), MaxStored(depth) & cd->MapColor(white)) << depth;
        EXPECT_NE(cd->GetDirectPixel(6, 5), 0u) << depth;
        // Reads outside the clip yield 0 even where a pixel is set.
        cd->SetClipRect(0, 0, 1, 1);
        EXPECT_EQ(cd->GetPixel(6, 5), 0u);
    }
}

TEST(ContextPixels, SubBytePixelLayout)
{
    auto one = Make(1, 16, 1);
    // Bits go most significant first: pixel 0 is bit 7 of byte 0, and pixel 9 is bit 6 of byte 1
    // (0x40). Of the value 5 only the low bit is kept.
    one->PutDirectPixel(0, 0, 1);
    one->PutDirectPixel(9, 0, 5);
    EXPECT_EQ(one->GetData()[0], 0x80);
    EXPECT_EQ(one->GetData()[1], 0x40);
    one->PutDirectPixel(0, 0, 0);
    EXPECT_EQ(one->GetData()[0], 0x00);

    auto four = Make(4, 6, 1);
    // Pixel 2 is the high nibble of byte 1 and pixel 3 the low one.
    four->PutDirectPixel(2, 0, 0xA);
    four->PutDirectPixel(3, 0, 0x5);
    EXPECT_EQ(four->GetData()[1], 0xA5);
    four->PutDirectPixel(3, 0, 0x17);  // only its own nibble changes
    EXPECT_EQ(four->GetData()[1], 0xA7);
}

TEST(ContextPixels, RowLengthAndPitchPerDepth)
{
    struct Case {
        int depth, width, row;
    } cases[] = {{1, 9, 2}, {1, 8, 1}, {4, 3, 2}, {8, 3, 3}, {15, 3, 6}, {16, 3, 6}, {24, 3, 9}, {32, 3, 12}};
    for (const Case& c : cases) {
        auto cd = Make(c.depth, c.width, 2);
        EXPECT_EQ(cd->GetRowSize(), c.row) << c.depth;
        EXPECT_EQ(cd->GetPitch(), c.row) << c.depth;
    }
    ContextDescriptor padded;
    // With pitch 12 and a row size of 9, row 1 starts at byte 12, whose first byte holds the
    // colour's low byte 0xEF.
    padded.CreateData(3, 2, R8G8B8, 12);
    EXPECT_EQ(padded.GetPitch(), 12);
    padded.PutPixel(0, 1, 0x00ABCDEF);
    EXPECT_EQ(padded.GetData()[12], 0xEF);
    // A pitch below the row length would overlap rows: the row length stands.
    ContextDescriptor tight;
    tight.CreateData(3, 2, R8G8B8, 4);
    EXPECT_EQ(tight.GetPitch(), 9);
}

TEST(ContextPixels, SetClipRectTable)
{
    struct Case {
        int l, t, r, b;
        int el, et, er, eb;
    } cases[] = {
        {5, 5, 2, 2, 0, 0, 2, 2},
        {-1, 3, 20, 30, 0, 3, 9, 9},
        {1, 2, 3, 4, 1, 2, 3, 4},
        {10, 10, 10, 10, 0, 0, 9, 9},
    };
    for (const Case& c : cases) {
        auto cd = Make(8, 10, 10);
        cd->SetClipRect(c.l, c.t, c.r, c.b);
        EXPECT_EQ(cd->GetClipLeft(), c.el);
        EXPECT_EQ(cd->GetClipTop(), c.et);
        EXPECT_EQ(cd->GetClipRight(), c.er);
        EXPECT_EQ(cd->GetClipBottom(), c.eb);
    }
}

TEST(ContextPixels, EmptyAndPalettelessContexts)
{
    ContextDescriptor empty;
    EXPECT_TRUE(empty.IsDisabled());
    // Drawing on an empty context must do nothing and must read back 0.
    empty.PutPixel(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(empty.GetPixel(0, 0), 0u);
    empty.HLine(0, 10, 0, 1);
    empty.FillBox(0, 0, 5, 5, 1);

    // An alpha-only buffer works with the 8-bit routines but has no palette to look in.
    ContextDescriptor alpha;
    alpha.CreateData(2, 2, A8);
    alpha.PutDirectPixel(0, 0, 200);
    EXPECT_EQ(alpha.GetPixel(0, 0), 0u);
    EXPECT_EQ(alpha.MapColor(0x00FFFFFF), 0u);

    // A view without memory stays disabled, and every read of it gives 0.
    ContextDescriptor view;
    // Memory is null and pitch is 0, so the view has a size but no pixels.
    view.SetData(4, 4, 0, X8R8G8B8, nullptr);
    EXPECT_TRUE(view.IsDisabled());
    view.PutPixel(1, 1, 1);
    view.FillBox(0, 0, 4, 4, 1);
    view.PutDirectPixel(1, 1, 1);
    EXPECT_EQ(view.GetDirectPixel(1, 1), 0u);
    EXPECT_EQ(view.ImageData::GetPixel(1, 1), 0u);
    EXPECT_EQ(ImageData(view).GetPixel(1, 1), 0u);
}

TEST(ContextPixels, ClearLeavesAnEmptyContext)
{
    auto cd = Make(32, 4, 4);
    // Clear must drop the data, size, format and clip. The putPixel routine is expected to be
    // cleared while copyAreaAlpha stays set.
    cd->Clear();
    EXPECT_EQ(cd->GetData(), nullptr);
    EXPECT_EQ(cd->GetWidth(), 0);
    EXPECT_EQ(cd->GetFormat(), PF_NONE);
    EXPECT_EQ(cd->GetClipRight(), -1);
    EXPECT_NE(cd->Routines().copyAreaAlpha, nullptr);
    EXPECT_EQ(cd->Routines().putPixel, nullptr);
}

TEST(ContextPixels, CopiesFromImageData)
{
    ImageData source;
    source.CreateData(3, 2, P8, 8);
    // With pitch 8, byte 8 + 2 is pixel (2, 1); its palette entry 77 is set to 1, 2, 3.
    source.GetData()[8 + 2] = 77;
    source.GetPalette()->SetColor(77, 1, 2, 3);
    // The pointer constructor keeps the source's pitch of 8; the reference constructor is checked
    // only through its pixels.
    ContextDescriptor blockCopy(&source);
    EXPECT_EQ(blockCopy.GetPitch(), 8);
    EXPECT_EQ(blockCopy.GetDirectPixel(2, 1), 77u);
    EXPECT_EQ(blockCopy.GetPixel(2, 1), 0x00010203u);
    ContextDescriptor rowCopy(source);
    EXPECT_EQ(rowCopy.GetDirectPixel(2, 1), 77u);
    EXPECT_EQ(rowCopy.GetPixel(2, 1), 0x00010203u);
    ContextDescriptor assigned;
    assigned = source;
    EXPECT_FALSE(assigned.IsDisabled());
    EXPECT_EQ(assigned.GetDirectPixel(2, 1), 77u);
    EXPECT_NE(assigned.Routines().putPixel, nullptr);
}

TEST(ContextPixels, ConvertSelfToAndConvertTo)
{
    auto cd = Make(15, 2, 2);
    cd->PutPixel(1, 1, 0x00FF0000);
    // The clip shrinks to one pixel before conversion, and the converted context and its copy must
    // keep it.
    cd->SetClipRect(1, 1, 1, 1);
    ASSERT_TRUE(cd->ConvertSelfToDepth(32));
    EXPECT_EQ(cd->GetDepth(), 32);
    EXPECT_EQ(cd->GetClipLeft(), 1);  // the clip stays
    EXPECT_EQ(cd->GetPixel(1, 1) & 0xFFFFFF, 0x00FF0000u);
    std::unique_ptr<ContextDescriptor> copy(cd->ConvertToDepth(24));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetDirectPixel(1, 1), 0xFF0000u);
    EXPECT_EQ(copy->GetClipRight(), 1);

    LogViewer viewer;
    // P2 is not converted; the call returns null and the log must hold the ConvertInto failure.
    EXPECT_EQ(cd->ConvertTo(P2), nullptr);
    EXPECT_TRUE(viewer.Contains("ContextDescriptor::ConvertTo: ConvertInto failed")) << viewer.Last();
}

TEST(ContextPixels, DirectPixelsAtAnUnsupportedDepthLog)
{
    LogViewer viewer;
    uint8_t bytes[4] = {};
    ContextDescriptor cd;
    // A 2-bit context has no direct pixel support: the write is dropped, the read gives 0, and
    // each call logs one line.
    cd.SetData(4, 1, 1, P2, bytes);
    cd.PutDirectPixel(0, 0, 1);
    EXPECT_EQ(cd.GetDirectPixel(0, 0), 0u);
    EXPECT_TRUE(viewer.Contains("ContextDescriptor::PutDirectPixel unsupported depth 2\n"));
    EXPECT_TRUE(viewer.Contains("ContextDescriptor::GetDirectPixel unsupported depth 2\n"));
}

TEST(ContextPixels, AttachToAPage)
{
    MemoryPage page(10, 6, 32);
    page.SetClip(1, 1, 8, 4);
    ContextDescriptor view(&page, nullptr);
    EXPECT_EQ(view.GetPitch(), page.GetPitch());
    EXPECT_EQ(view.GetClipLeft(), 1);
    EXPECT_EQ(view.GetClipBottom(), 4);
    view.PutPixel(2, 3, 0x01020304);
    EXPECT_EQ(page.GetPixel(2, 3), 0x01020304u);

    // With an origin the view starts there and is cut at the page's edges.
    page.SetOrigin(4, 2);
    ContextDescriptor moved;
    auto owned = Make(8, 3, 3);  // owned pixels are released on attaching
    moved = *owned;
    ASSERT_TRUE(moved.Attach2(&page, nullptr));
    EXPECT_FALSE(moved.IsDisabled());
    EXPECT_EQ(moved.GetWidth(), 6);
    EXPECT_EQ(moved.GetHeight(), 4);
    EXPECT_EQ(moved.GetClipLeft(), 0);
    EXPECT_EQ(moved.GetClipRight(), 4);
    EXPECT_EQ(moved.GetClipBottom(), 2);
    moved.FillBox(-5, -5, 50, 50, 0xFFFFFFFF);
    int set = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            if (page.GetPixel(x - 4, y - 2) == 0xFFFFFFFF) {
                ++set;
                EXPECT_TRUE(x >= 4 && x <= 8 && y >= 2 && y <= 4) << x << "," << y;
            }
    EXPECT_EQ(set, 5 * 3);

    // A view that ends before the page's clip begins is disabled (views partly off the page
    // are ContextPageView's).
    page.SetOrigin(-20, 0);
    // With origin (-20, 0) the view ends before the page clip begins, so it has nothing to draw
    // on.
    ContextDescriptor outside(&page, nullptr);
    EXPECT_TRUE(outside.IsDisabled());
    page.PutPixel(1, 1, 5, true);
    outside.PutDirectPixel(1, 1, 7);  // a disabled view reaches no page pixel
    EXPECT_EQ(page.GetPixel(21, 1), 5u);
    EXPECT_EQ(outside.GetDirectPixel(1, 1), 0u);
    EXPECT_TRUE(page.GuardIntact());
    // Attaching to a null page must fail.
    EXPECT_FALSE(outside.Attach2(nullptr, nullptr));
}

TEST(ContextPixels, AttachKeepsACopyOfThePalette)
{
    MemoryPage page(4, 1, 8);
    Palette palette;
    palette.SetColor(3, 9, 8, 7);
    ContextDescriptor view(&page, &palette);
    // The view made its palette copy when attaching, so this later change does not reach it: it
    // still reads 9, 8, 7.
    palette.SetColor(3, 0, 0, 0);
    page.PutPixel(0, 0, 3);
    EXPECT_EQ(view.GetPixel(0, 0), 0x00090807u);
}
