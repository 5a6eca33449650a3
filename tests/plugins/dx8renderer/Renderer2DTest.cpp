/*
 * Tests KRenderer's 2D calls against the fixture's frame: solid and gradient fills, viewport
 * clipping, calls outside a scene or with null or foreign pointers, image sections drawn at their
 * own size, stretched, mirrored and turned, quads in flat and textured mode, and lines. Each test
 * starts the fixture at a small size and draws. It then reads back single pixels with Pixel, or
 * the whole frame with Mask, in which '#' marks each pixel the drawing reached.
 */
#include "RendererFixture.h"

#include <functional>

namespace {
// Colours are 32-bit with alpha in the top byte, so every one of these is fully opaque.
const tColor kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
const tColor kBlack = 0xFF000000u;
}  // namespace

using Renderer2D = RendererFixture;

// In row 1 the four corner colours go red at the left and blue at the right, so the pixels between
// the ends must be neither pure colour.
TEST_F(Renderer2D, ASingleColourAndThreeZerosIsASolidFillFourColoursAGradient)
{
    Start(4, 2);
    renderer.FillRect(0, 0, 4, 1, kRed, 0, 0, 0, 0.0f);
    renderer.FillRect(0, 1, 4, 1, kRed, kBlue, kRed, kBlue, 0.0f);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(x, 0), kRed) << x;
    EXPECT_EQ(Pixel(0, 1), kRed);
    EXPECT_EQ(Pixel(3, 1), kBlue);
    EXPECT_NE(Pixel(1, 1), kRed);
    EXPECT_NE(Pixel(1, 1), kBlue);
}

// Worked rows: the rectangle covers columns 1 to 4 and rows 1 to 3. "right part" starts at x 3 and
// keeps columns 3 and 4. "beyond the screen" starts at (2, 2) and keeps columns 2 to 4 and rows 2
// and 3. A zero width or height keeps nothing.
TEST_F(Renderer2D, TheViewportClipsTwoDimensionalDrawingWithoutMovingIt)
{
    struct Case {
        const char* name;
        tViewport viewport;
        const char* mask;
    } cases[] = {
        {"whole screen", {0, 0, 8, 6, 0, 1}, "........\n.####...\n.####...\n.####...\n........\n........\n"},
        {"right part", {3, 0, 5, 6, 0, 1}, "........\n...##...\n...##...\n...##...\n........\n........\n"},
        {"beyond the screen", {2, 2, 100, 100, 0, 1}, "........\n........\n..###...\n..###...\n........\n........\n"},
        {"zero width", {2, 2, 0, 4, 0, 1}, "........\n........\n........\n........\n........\n........\n"},
        {"zero height", {0, 3, 8, 0, 0, 1}, "........\n........\n........\n........\n........\n........\n"},
    };
    for (const Case& c : cases) {
        // A fresh 8 by 6 frame for each case, so the mask shows only this case's fill.
        Start();
        renderer.SetViewport(&c.viewport);
        renderer.FillRect(1, 1, 4, 3, kWhite, 0, 0, 0, 0.0f);
        EXPECT_EQ(Mask(), c.mask) << c.name;
        tViewport back;
        // GetViewport returns the pointer it was given and reports the viewport as it was set,
        // even a width of 100 past the screen.
        EXPECT_EQ(renderer.GetViewport(&back), &back);
        EXPECT_EQ(back.X, c.viewport.X) << c.name;
        EXPECT_EQ(back.Width, c.viewport.Width) << c.name;
    }
}

TEST_F(Renderer2D, CallsOutsideASceneOrWithMissingArgumentsDrawNothing)
{
    tPoint a(0, 0), b(7, 5);
    // The address of a tPoint, which the renderer never handed out as a font; drawing text with it
    // must leave the frame as it was.
    KFont* stranger = reinterpret_cast<KFont*>(&a);  // not a font of the renderer
    std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"FillRect", [&] { renderer.FillRect(0, 0, 8, 6, kWhite, 0, 0, 0, 0.0f); }},
        {"DrawLine", [&] { renderer.DrawLine(&a, &b, kWhite, 0, 0.0f); }},
        {"DrawQuad", [&] { renderer.DrawQuad(0, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0, 0, kWhite, 0, 0, 0, 0.0f); }},
        {"Clear", [&] { renderer.Clear(1, 1); }},
    };
    // Before Initialize, then after EndScene: nothing at all happens.
    for (auto& [name, call] : calls)
        call();
    // The scene is filled red and then ended, so every call in the list runs after EndScene and
    // must leave the red pixel alone.
    Start();
    renderer.FillRect(0, 0, 8, 6, kRed, 0, 0, 0, 0.0f);
    renderer.EndScene();
    for (auto& [name, call] : calls) {
        call();
        EXPECT_EQ(Pixel(3, 3), kRed) << name;
    }

    // Inside the scene, null or foreign objects draw nothing either.
    ASSERT_TRUE(renderer.BeginScene());
    // Snapshot of the frame; every call below must leave it unchanged.
    std::string before = Mask();
    // A default tImageSection is drawn below both at its own size and at an explicit 8 by 6, and
    // neither may draw.
    tImageSection empty;
    renderer.DrawLine(nullptr, &b, kWhite, 0, 0.0f);
    renderer.DrawLine(&a, nullptr, kWhite, 0, 0.0f);
    renderer.DrawText(nullptr, 0, 0, "text", kWhite, 0.0f);
    renderer.DrawText(stranger, 0, 0, "text", kWhite, 0.0f);
    renderer.DrawTextScaled(nullptr, 0, 0, "text", 2.0f, 2.0f, kWhite, 0, 0, 0, 0.0f);
    renderer.DrawSection(0, 0, nullptr, kWhite, -1, -1, -1, 0.0f);
    renderer.DrawSection(0, 0, &empty, kWhite, 8, 6, -1, 0.0f);
    renderer.DrawVertexBuffer(nullptr, 0, 0);
    // A tPoint posing as a vertex buffer, both drawn and destroyed, must change nothing.
    renderer.DrawVertexBuffer(reinterpret_cast<KVertexBuffer*>(&a), 0, 0);
    renderer.DestroyVertexBuffer(reinterpret_cast<KVertexBuffer*>(&a));
    renderer.DrawBox(nullptr, nullptr, kWhite);
    EXPECT_EQ(renderer.CreateVertexBuffer(nullptr, KRenderer::VERTEX_FORMAT_LEVEL), nullptr);
    renderer.SetViewport(nullptr);
    renderer.SetTransform(0, nullptr);
    renderer.SetLight(0, nullptr);
    renderer.SetMaterial(nullptr);
    EXPECT_EQ(renderer.GetViewport(nullptr), nullptr);
    EXPECT_EQ(Mask(), before);
}

TEST_F(Renderer2D, SectionsDrawTheirTexelsAtTheirOwnSizeFlippedAndTurned)
{
    // A 2 x 1 section of a 3 x 1 texture: red, green (blue stays outside).
    Start(4, 3);
    KTexture* texture = MakeTexture(3, 1, {kRed, kGreen, kBlue});
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 3);
    EXPECT_EQ(texture->height, 1);
    // The section starts at texel (0, 0) and is 2 by 1, so the blue texel lies outside it.
    tImageSection section(texture, 0, 0, 2, 1, 0);

    struct Case {
        const char* name;
        int width, height, flags;
        // Worked rows: width 4 doubles each texel. Turn 1 stands the 2 by 1 section upright as
        // green over red, and turn 3 as red over green. -1 keeps the section's own size and
        // applies no flags. Black shows where the section ends.
        std::vector<tColor> row0, column0;  // from the top left
    } cases[] = {
        {"own size", -1, -1, -1, {kRed, kGreen, kBlack}, {kRed, kBlack}},
        {"mirrored", -1, -1, tImageSection::MIRROR_H, {kGreen, kRed, kBlack}, {kGreen, kBlack}},
        {"stretched", 4, 1, -1, {kRed, kRed, kGreen, kGreen}, {kRed, kBlack}},
        {"quarter turn", -1, -1, 1, {kGreen, kBlack}, {kGreen, kRed, kBlack}},
        {"three quarters", -1, -1, 3, {kRed, kBlack}, {kRed, kGreen, kBlack}},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so pixels past the section read black, not the previous case.
        renderer.Clear(1, 1);
        renderer.DrawSection(0, 0, &section, kWhite, c.width, c.height, c.flags, 0.0f);
        for (size_t x = 0; x < c.row0.size(); ++x)
            EXPECT_EQ(Pixel(int(x), 0), c.row0[x]) << c.name << " x " << x;
        for (size_t y = 0; y < c.column0.size(); ++y)
            EXPECT_EQ(Pixel(0, int(y)), c.column0[y]) << c.name << " y " << y;
    }

    renderer.Clear(1, 1);
    // Drawn at (1, 1) with a grey tint: the tinted red texel lands there, and (0, 0) must stay
    // black, which shows the position is honoured.
    renderer.DrawSection(1, 1, &section, 0xFF808080u, -1, -1, -1, 0.0f);  // tinted, at its place
    EXPECT_EQ(Pixel(1, 1), 0xFF840000u);
    EXPECT_EQ(Pixel(0, 0), kBlack);
}

TEST_F(Renderer2D, QuadsAreSolidInFlatModeAndTexturedOtherwise)
{
    Start(2, 1);
    KTexture* texture = MakeTexture(2, 1, {kRed, kGreen});
    ASSERT_NE(texture, nullptr);
    renderer.SetTexture(0, texture);
    // Flat mode ignores the texture that is set and fills the quad with the given colour.
    renderer.SetRenderMode(KRenderer::MODE_FLAT);
    renderer.DrawQuad(0, 0, 2, 1, 0, 0, 1, 0, 0, 1, 1, 1, kBlue, 0, 0, 0, 0.0f);
    EXPECT_EQ(Pixel(0, 0), kBlue);
    EXPECT_EQ(Pixel(1, 0), kBlue);
    renderer.SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
    // White lets the texels through unchanged, and the texture coordinates span the quad, so each
    // pixel shows its own texel.
    renderer.DrawQuad(0, 0, 2, 1, 0, 0, 1, 0, 0, 1, 1, 1, kWhite, 0, 0, 0, 0.0f);
    EXPECT_EQ(Pixel(0, 0), kRed);
    EXPECT_EQ(Pixel(1, 0), kGreen);
    // Half-transparent colours blend over what is there, in any mode.
    renderer.SetTexture(0, nullptr);
    // Alpha 0x80 blue drawn over the red left pixel; with no texture set, the result must be a mix
    // rather than either colour.
    renderer.DrawQuad(0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x800000FFu, 0, 0, 0, 0.0f);
    EXPECT_EQ(Pixel(0, 0), 0xFF7B0084u);
}

TEST_F(Renderer2D, LinesDrawBothEndsInsideTheViewport)
{
    Start(4, 4);
    // The viewport is 4 wide but only 3 high, so row 3 lies outside it.
    tViewport clip{0, 0, 4, 3, 0.0f, 1.0f};
    renderer.SetViewport(&clip);
    tPoint a(0, 0), b(3, 3);
    renderer.DrawLine(&a, &b, kWhite, 0, 0.0f);
    // Worked: the diagonal from (0, 0) to (3, 3) lights (0, 0), (1, 1) and (2, 2), while (3, 3) in
    // row 3 is clipped away.
    EXPECT_EQ(Mask(), "#...\n.#..\n..#.\n....\n");
}
