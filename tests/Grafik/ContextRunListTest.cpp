/*
 * Tests drawing through a run list. Each destination row gets a record: a 16-bit byte count, then
 * run bytes saying which pixels to copy, leave, blend or treat as type 11. RunList builds such
 * lists and Source fills a 32-bit context with distinct pixels. Row prints a destination row as a
 * string against the source, so expectations read as patterns. The tests cover the run types with
 * and without a tint, blending through an 8-bit alpha image, clipping that shortens runs and skips
 * rows, lists cut short or missing, and the log line when the source cannot be converted.
 */
#include "Grafik/ContextFixtures.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

using namespace QV::Graphic;
using namespace contexts;

namespace {

typedef std::vector<uint8_t> Bytes;

// One row record per entry: the u16 count and the run bytes.
Bytes RunList(std::initializer_list<Bytes> rows)
{
    // Each row becomes a little-endian 16-bit byte count followed by its run bytes, so {0x03,
    // 0x82, 0x03} yields 03 00 03 82 03. An empty row yields a record with count 0 and no runs.
    Bytes list;
    for (const Bytes& row : rows) {
        list.push_back(static_cast<uint8_t>(row.size()));
        list.push_back(static_cast<uint8_t>(row.size() >> 8));
        list.insert(list.end(), row.begin(), row.end());
    }
    return list;
}

std::unique_ptr<ContextDescriptor> Source(int w, int h)
{
    // Every pixel gets a value whose top part (y + 1) * 0x100000 is never zero, so no source pixel
    // can equal the 0xEE fill that marks untouched destination pixels.
    auto cd = Make(32, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            cd->PutDirectPixel(x, y, 0x00100000u * (y + 1) + 0x10u * (x + 1));
    return cd;
}

// The destination row as 'S' (source copied), '.' (untouched) or '?' (anything else).
std::string Row(const ContextDescriptor& source, const ContextDescriptor& dest, int y, int shift = 0)
{
    std::string text;
    // With a shift, destination column x is compared with source column x + shift.
    for (int x = 0; x < dest.GetWidth(); ++x) {
        uint32_t d = dest.GetDirectPixel(x, y);
        text += d == 0xEE ? '.' : (d == source.GetDirectPixel(x + shift, y) ? 'S' : '?');
    }
    return text;
}

}  // namespace

TEST(ContextRunList, RunTable)
{
    // The cases show the run byte's top two bits choosing copy (00), leave (10), blended (01) or
    // the type-11 run, with the low six bits as the length. For example, 0x82 leaves 2 pixels and
    // 0xC4 is a type-11 run of 4.
    struct Case {
        const char* what;
        Bytes runs;
        std::string plain;
        std::string tinted;  // with the neutral-alpha tint 0xFFFFFFFE: drawn pixels show as '?'
    } cases[] = {
        {"copy, leave, copy", {0x03, 0x82, 0x03}, "SSS..SSS", "???..???"},
        {"0 is the whole width", {0x00}, "SSSSSSSS", "????????"},
        {"type 11 is transparent unless tinted", {0xC4, 0x04}, "....SSSS", "????????"},
        {"blended without alpha image copies", {0x45}, "SSSSS...", "?????..."},
        {"longer rows are cut", {0x06, 0x06}, "SSSSSSSS", "????????"},
        {"count 0 draws nothing", {}, "........", "........"},
    };
    // Each case draws the same 8x1 list twice, plainly and tinted, into fresh 0xEE-filled
    // destinations. A run byte of 0 covers the whole width, while a row count of 0 gives no runs
    // at all.
    for (const Case& c : cases) {
        auto source = Source(8, 1);
        Bytes list = RunList({c.runs});
        const uint8_t* p = list.data();
        auto dest = Make(32, 8, 1);
        dest->FillBox(0, 0, 8, 1, 0xEE);
        source->CopyAreaCompressed(0, 0, 8, 1, 0, 0, p, list.size(), nullptr, dest.get());
        EXPECT_EQ(Row(*source, *dest, 0), c.plain) << c.what;
        auto tinted = Make(32, 8, 1);
        tinted->FillBox(0, 0, 8, 1, 0xEE);
        source->CopyAreaCompressedTint(0, 0, 8, 1, 0, 0, p, list.size(), 0xFFFFFFFE, nullptr, tinted.get());
        EXPECT_EQ(Row(*source, *tinted, 0), c.tinted) << c.what;
    }
}

TEST(ContextRunList, BlendedRunsReadTheAlphaImage)
{
    auto source = Source(4, 1);
    auto alpha = Make(8, 4, 1);
    alpha->PutDirectPixel(0, 0, 0);
    alpha->PutDirectPixel(1, 0, 255);
    alpha->PutDirectPixel(2, 0, 128);
    Bytes list = RunList({{0x44}});
    const uint8_t* p = list.data();
    auto dest = Make(32, 4, 1);
    dest->FillBox(0, 0, 4, 1, 0xEE);
    source->CopyAreaCompressed(0, 0, 4, 1, 0, 0, p, list.size(), alpha.get(), dest.get());
    EXPECT_EQ(dest->GetDirectPixel(0, 0), 0xEEu);                         // alpha 0 keeps it
    EXPECT_EQ(dest->GetDirectPixel(1, 0), source->GetDirectPixel(1, 0));  // 255 copies
    // With alpha 128 each channel is (128 * s + 127 * d) / 255 over the 0xEE fill. Source pixel 2
    // is 0x00100030, so red gives 2048 / 255 = 8, green gives 0 and blue gives (6144 + 30226) /
    // 255 = 142, i.e. 0x0008008E.
    uint32_t s = source->GetDirectPixel(2, 0);
    uint32_t expected = ((128 * ((s >> 16) & 0xFF) + 127 * 0) / 255) << 16 |
                        ((128 * ((s >> 8) & 0xFF) + 127 * 0) / 255) << 8 | (128 * (s & 0xFF) + 127 * 0xEE) / 255;
    EXPECT_EQ(dest->GetDirectPixel(2, 0), expected);
}

TEST(ContextRunList, ClipsEatRunsAndSkipRows)
{
    auto source = Source(8, 3);
    // The expected rows show that the clip's right column 7 and bottom row 2 are both drawn.
    source->SetClipRect(2, 1, 7, 2);
    // Row 0 is above the clip and skipped by its count; rows 1 and 2 lose their first 2 pixels.
    Bytes list = RunList({{0x00}, {0x03, 0x82, 0x03}, {0x08}});
    const uint8_t* p = list.data();
    auto dest = Make(32, 8, 3);
    dest->FillBox(0, 0, 8, 3, 0xEE);
    source->CopyAreaCompressed(0, 0, 8, 3, 0, 0, p, list.size(), nullptr, dest.get());
    EXPECT_EQ(Row(*source, *dest, 0), "........");
    // The first copy run of 3 loses columns 0-1 to the clip and keeps column 2; the leave run and
    // the second copy run lie inside the clip and stay as they are.
    EXPECT_EQ(Row(*source, *dest, 1), "..S..SSS");
    EXPECT_EQ(Row(*source, *dest, 2), "..SSSSSS");

    // The alpha image is read from the run-list column, so from column 2 here.
    auto alpha = Make(8, 8, 3);
    alpha->FillBox(0, 0, 2, 3, 0x00FFFFFF);  // columns 0-1 opaque, the rest 0
    Bytes blended = RunList({{0x48}, {0x48}, {0x48}});
    const uint8_t* q = blended.data();
    auto faded = Make(32, 8, 3);
    faded->FillBox(0, 0, 8, 3, 0xEE);
    source->CopyAreaCompressed(0, 0, 8, 3, 0, 0, q, blended.size(), alpha.get(), faded.get());
    // Columns 2-7 carry alpha 0 and so keep the fill; none of them picks up the opaque alpha of
    // columns 0-1.
    EXPECT_EQ(Row(*source, *faded, 1), "........");
}

TEST(ContextRunList, ShortListsAreRefusedWithoutReadingPastThem)
{
    auto source = Source(6, 3);
    // A complete first row, then a record whose count promises more bytes than are left.
    Bytes list = RunList({{0x06}});
    // 200 is the low byte and 0 the high byte of row 1's count, and only one run byte follows it.
    list.push_back(200);
    list.push_back(0);
    list.push_back(0x06);
    // Copy into a block of exactly the list's size so that the sanitizer sees any overread.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[list.size()]);
    std::copy(list.begin(), list.end(), exact.get());
    const uint8_t* p = exact.get();
    auto dest = Make(32, 6, 3);
    dest->FillBox(0, 0, 6, 3, 0xEE);
    // The real list length is passed, so the refusal must come from comparing each count with the
    // bytes left.
    source->CopyAreaCompressed(0, 0, 6, 3, 0, 0, p, list.size(), nullptr, dest.get());
    EXPECT_EQ(Row(*source, *dest, 0), "SSSSSS");
    EXPECT_EQ(Row(*source, *dest, 1), "......");
    // Half a count, and no list at all.
    source->CopyAreaCompressed(0, 0, 6, 3, 0, 0, p, 1, nullptr, dest.get());
    const uint8_t* none = nullptr;
    source->CopyAreaCompressed(0, 0, 6, 3, 0, 0, none, 100, nullptr, dest.get());
    source->CopyAreaCompressedTint(0, 0, 6, 3, 0, 0, p, 1, 0x80808080, nullptr, dest.get());
    // Row 2 is never reached once row 1 is refused. The later calls, with a one-byte length or a
    // null pointer, plain or tinted, must not draw into it either.
    EXPECT_EQ(Row(*source, *dest, 2), "......");
}

TEST(ContextRunList, ConversionFailureIsLogged)
{
    LogViewer viewer;
    auto source = Make(16, 2, 1);
    auto dest = Make(32, 2, 1);
    Bytes list = RunList({{0x00}});
    const uint8_t* p = list.data();
    source->CopyAreaCompressed(0, 0, 2, 1, 0, 0, p, list.size(), nullptr, dest.get());
    // A 16-bit source drawn into a 32-bit destination is expected to fail its conversion step and
    // log it under CopyAreaCompressed; the formats appear as numbers.
    EXPECT_TRUE(viewer.Contains("ContextDescriptor::CopyAreaCompressed Conversion from 4 to 6 failed"));
}
