/*
 * Tests of text drawn by the renderer. Each Latin-1 character drawn alone must ink only inside the
 * box its font measures. Text must start at its top-left in its colour and grow with scaling. The
 * console font must stop drawing after Reset while a loaded font keeps working, and unusable font
 * files or sizes must be refused. InkOf, the box of all non-black pixels, is what every check
 * measures.
 */
#include "RendererFixture.h"

#include <algorithm>

namespace {
const tColor kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The box of the pixels that are not black; empty (right < left) when there are none.
struct Ink {
    // A first inked pixel replaces the huge left and top, and with no ink, right stays -1 below
    // left.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
}  // namespace

class RendererText : public RendererFixture {
protected:
    Ink InkOf() const
    {
        Ink ink;
        // Black survives the 565 readback exactly, so even a faint anti-aliased pixel counts as
        // ink.
        for (int y = 0; y < renderer.Frame().Height(); ++y)
            for (int x = 0; x < renderer.Frame().Width(); ++x)
                if (Pixel(x, y) != kBlack) {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                }
        return ink;
    }
};

TEST_F(RendererText, EveryLatin1CharacterInksOnlyInsideItsMeasuredBox)
{
    Start(160, 80);
    KFont* font = renderer.LoadFont(TestFontFile(), 28);
    ASSERT_NE(font, nullptr);
    int lineHeight = font->GetTextHeight(nullptr);
    EXPECT_GE(lineHeight, 28);
    // Accented capitals and descenders measure the same as a null text, so the height belongs to
    // the font, not to the text.
    EXPECT_EQ(font->GetTextHeight("\xC4\xD6\xDC"
                                  "AOyg,"),
              lineHeight);
    const int x0 = 40, y0 = 20;
    // Code 0 is skipped because it would make an empty string.
    for (int c = 1; c < 256; ++c) {
        char text[2] = {char(c), 0};
        // The frame is cleared each round so the box holds only this character.
        renderer.Clear(1, 1);
        renderer.DrawText(font, x0, y0, text, kWhite, 0.0f);
        int width = font->GetTextWidth(text);
        Ink ink = InkOf();
        // Space, the controls and 0xA0 may draw nothing, but any ink they do draw must still fall
        // inside the box.
        bool printable = (c > 0x20 && c < 0x7F) || c > 0xA0;
        if (printable && c != 0xAD) {  // the soft hyphen may have no ink
            EXPECT_GE(ink.right, ink.left) << "no ink for " << c;
        }
        if (ink.right < ink.left)
            continue;
        EXPECT_GE(ink.left, x0) << c;
        // The right edge is exclusive: with x0 40 and a width of 10, ink may reach x 49.
        EXPECT_LT(ink.right, x0 + width) << c;
        EXPECT_GE(ink.top, y0) << c;
        EXPECT_LT(ink.bottom, y0 + lineHeight) << c;
    }
    // Controls have no width; a text measures the sum of its characters.
    EXPECT_EQ(font->GetTextWidth("\t\x01\x85"), 0);
    // The width of AV must equal A plus V, so no kerning is applied between characters.
    EXPECT_EQ(font->GetTextWidth("AV"), font->GetTextWidth("A") + font->GetTextWidth("V"));
    EXPECT_EQ(font->GetTextWidth(""), 0);
    EXPECT_EQ(font->GetTextWidth(nullptr), 0);
    EXPECT_EQ(font->GetCharSpacing(), 0);
}

TEST_F(RendererText, TextIsDrawnFromItsTopLeftInItsColourAndScaled)
{
    Start(200, 60);
    KFont* font = renderer.LoadFont(TestFontFile(), 13);
    ASSERT_NE(font, nullptr);
    const char* text = "SCORE 10";
    renderer.DrawText(font, 10, 5, text, 0xFFFF0000u, 0.0f);
    Ink plain = InkOf();
    EXPECT_GE(plain.left, 10);
    // The first ink may start up to two pixels in, leaving room for the glyph's side bearing.
    EXPECT_LE(plain.left, 12);
    EXPECT_LT(plain.right, 10 + font->GetTextWidth(text));
    EXPECT_GE(plain.right, 10 + font->GetTextWidth(text) - 3);
    bool red = false;
    for (int y = plain.top; y <= plain.bottom; ++y)
        for (int x = plain.left; x <= plain.right; ++x)
            red = red || Pixel(x, y) == 0xFFFF0000u;
    EXPECT_TRUE(red) << "no full-strength pixel of the text colour";
    // Anti-aliasing blends only red over black, so no pixel anywhere may have green or blue.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(Pixel(x, y) & 0x00FFFF, 0u) << "not red at " << x << "," << y;

    renderer.Clear(1, 1);
    renderer.DrawTextScaled(font, 10, 5, text, 2.0f, 2.0f, kWhite, 0, 0, 0, 0.0f);
    Ink scaled = InkOf();
    // Doubling is measured from the drawing origin, with 3 pixels allowed for rounding.
    EXPECT_NEAR(scaled.right - 10, 2 * (plain.right - 10), 3);
    EXPECT_NEAR(scaled.bottom - 5, 2 * (plain.bottom - 5), 3);
}

TEST_F(RendererText, DefaultFontsEndAtResetAssetFontsLiveOn)
{
    Start(100, 30);
    KFont* console = renderer.CreateDefaultFont();
    ASSERT_NE(console, nullptr);
    KFont* asset = renderer.LoadFont(TestFontFile(), 13);
    ASSERT_NE(asset, nullptr);
    EXPECT_GE(console->GetTextHeight(nullptr), 12);
    EXPECT_LE(console->GetTextHeight(nullptr), 14);  // the console steps 14 pixels a line
    renderer.Reset();
    ASSERT_TRUE(renderer.BeginScene());
    renderer.DrawText(console, 0, 0, "gone", kWhite, 0.0f);
    // A right of -1 means the console font drew nothing after Reset.
    EXPECT_EQ(InkOf().right, -1);
    renderer.DrawText(asset, 0, 0, "kept", kWhite, 0.0f);
    EXPECT_GT(InkOf().right, 0);
}

TEST_F(RendererText, FontsThatCannotBeMadeAreRefused)
{
    files.Write("broken.ttf", "not a font");
    EXPECT_EQ(renderer.LoadFont(files.PathOf("broken.ttf"), 13), nullptr);
    EXPECT_EQ(renderer.LoadFont(files.PathOf("missing.ttf"), 13), nullptr);
    // Sizes of 0 and 100000 must be refused even with a valid font file.
    EXPECT_EQ(renderer.LoadFont(TestFontFile(), 0), nullptr);
    EXPECT_EQ(renderer.LoadFont(TestFontFile(), 100000), nullptr);
}
