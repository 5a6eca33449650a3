/*
 * Tests the pixel and texture primitives: R5G6B5 packing and unpacking, FrameBuffer::BlendPixel,
 * the sizes FrameBuffer and Texture accept, and Texture::Sample with nearest or bilinear
 * filtering, wrapping or clamping, and a colour key. Sample reports channels on a 0 to 255 float
 * scale, which is the scale the expected values use.
 */
#include "raster/FrameBuffer.h"
#include "raster/Texture.h"

#include <gtest/gtest.h>

using namespace Raster;

TEST(RasterPixel, PacksAndUnpacksR5G6B5AtTheExtremes)
{
    struct Case {
        tColor argb;
        uint16_t packed;
    } cases[] = {
        {0xFF000000u, 0x0000}, {0xFFFFFFFFu, 0xFFFF}, {0xFFFF0000u, 0xF800},
        {0xFF00FF00u, 0x07E0}, {0xFF0000FFu, 0x001F}, {0xFF808080u, 0x8410},
    };
    for (const Case& c : cases) {
        // Grey 0x80 packs as 128>>3 = 16 shifted by 11 (0x8000), plus 128>>2 = 32 shifted by 5
        // (0x400), plus 16 (0x10), which gives 0x8410.
        EXPECT_EQ(Pack565(FromArgb(c.argb)), c.packed) << std::hex << c.argb;
        // Full channels come back full, so white stays white through a blend.
        Rgba back = Unpack565(c.packed);
        EXPECT_EQ(Pack565(back), c.packed);
    }
    // Unpacking has to stretch 31 and 63 to exactly 255, not to 248 or 252. Otherwise packed white
    // would not come back as 0xFFFFFFFF.
    EXPECT_EQ(ToArgb(Unpack565(0xFFFF)), 0xFFFFFFFFu);
}

TEST(RasterPixel, BlendPixelMixesByAlphaAndSkipsTransparent)
{
    FrameBuffer fb;
    ASSERT_TRUE(fb.Create(3, 1));
    fb.ClearColour(0x001F);                      // blue
    fb.BlendPixel(0, 0, FromArgb(0xFFFF0000u));  // opaque red replaces
    fb.BlendPixel(1, 0, FromArgb(0x80FF0000u));  // half red over blue
    fb.BlendPixel(2, 0, FromArgb(0x00FF0000u));  // transparent: nothing
    EXPECT_EQ(fb.Pixel(0, 0), 0xF800);
    EXPECT_EQ(fb.Pixel(1, 0), (16 << 11) | 15);  // r 128 -> 16, b 127 -> 15
    EXPECT_EQ(fb.Pixel(2, 0), 0x001F);
}

TEST(RasterPixel, BuffersRejectSizesTheyCannotHold)
{
    struct Case {
        int w, h;
        bool ok;
    } cases[] = {{1, 1, true},  {640, 480, true}, {0, 5, false},
                 {5, 0, false}, {-3, 4, false},   {1 << 20, 1 << 20, false}};
    // A size of 2^20 by 2^20 is 2^40 pixels, and both types reject it, as they do zero and
    // negative sides.
    for (const Case& c : cases) {
        FrameBuffer fb;
        Texture t;
        EXPECT_EQ(fb.Create(c.w, c.h), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(t.Create(c.w, c.h), c.ok) << c.w << "x" << c.h;
        if (!c.ok) {
            // A failed Create leaves the object with width 0.
            EXPECT_EQ(fb.Width(), 0);
            EXPECT_EQ(t.Width(), 0);
        }
    }
}

TEST(RasterTexture, SamplesNearestBilinearWrappedAndClamped)
{
    Texture t;
    ASSERT_TRUE(t.Create(2, 1));
    t.SetTexel(0, 0, 0xFF000000u);
    t.SetTexel(1, 0, 0xFFFFFFFFu);
    struct Case {
        float u;
        bool bilinear, wrap;
        float red;
    } cases[] = {
        {0.25f, false, true, 0.0f},    {0.75f, false, true, 255.0f},  {1.25f, false, true, 0.0f},
        {-0.25f, false, true, 255.0f}, {1.25f, false, false, 255.0f}, {-0.25f, false, false, 0.0f},
        {0.5f, true, true, 128.0f},    {0.25f, true, true, 0.0f},     {0.0f, true, true, 128.0f},
        {0.0f, true, false, 0.0f},     {1.0f, true, false, 255.0f},
    };
    // The texel centres sit at u 0.25 (black) and u 0.75 (white). Wrapping maps 1.25 to 0.25 and
    // -0.25 to 0.75, while clamping pins them to the right and left edges. Bilinear at u 0 is
    // halfway between a wrapped-in white and black, giving 128, and clamped it is pure black.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(t.Sample(c.u, 0.5f, c.bilinear, c.wrap).r, c.red)
            << "u " << c.u << " bilinear " << c.bilinear << " wrap " << c.wrap;
}

TEST(RasterTexture, ColourKeyedTexelsAreTransparentBlack)
{
    Texture t;
    ASSERT_TRUE(t.Create(2, 1));
    t.SetTexel(0, 0, 0xFFFF00FFu);
    t.SetTexel(1, 0, 0xFF00FF00u);
    // The key's alpha is not compared.
    Rgba keyed = t.Sample(0.25f, 0.5f, false, true, true, 0x00FF00FFu);
    // A keyed texel gives zero colour as well as zero alpha.
    EXPECT_EQ(keyed.a, 0.0f);
    EXPECT_EQ(keyed.r, 0.0f);
    EXPECT_EQ(t.Sample(0.75f, 0.5f, false, true, true, 0x00FF00FFu).a, 255.0f);
    // Filtering next to a keyed texel fades to transparent instead of picking up its colour.
    Rgba edge = t.Sample(0.5f, 0.5f, true, false, true, 0xFFFF00FFu);
    // Clamped bilinear sampling at u 0.5 mixes the keyed texel (0 everywhere) with opaque green,
    // which yields alpha 128. Red stays 0, which shows that the magenta's red was not picked up.
    EXPECT_FLOAT_EQ(edge.a, 128.0f);
    EXPECT_FLOAT_EQ(edge.r, 0.0f);
}
