#include "RasterFixtures.h"

#include "raster/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace Raster;
using namespace RasterTest;

namespace {

Vertex At(float x, float y, float z, tColor colour = 0xFFFFFFFFu, float u = 0.0f, float v = 0.0f)
{
    Vertex vx;
    vx.position = vector3(x, y, z);
    vx.normal = vector3(0.0f, 0.0f, -1.0f);
    vx.colour = colour;
    vx.u = u;
    vx.v = v;
    return vx;
}

// Clip space equals the input: x, y in -1..1 span the viewport, z is the depth.
struct RasterFlat : ::testing::Test {
    void Init(int w, int h)
    {
        ASSERT_TRUE(fb.Create(w, h));
        raster.reset(new Rasterizer(fb));
        matrix4 identity;
        identity.Identity();
        raster->SetTransforms(identity, identity, identity);
        raster->State().lighting = false;
    }
    // A projection with w = the input z, so x and y shrink with distance, at the constant depth given.
    void Perspective(float depth)
    {
        matrix4 projection, identity;
        identity.Identity();
        std::memset(projection.m, 0, sizeof projection.m);
        projection(0, 0) = 1.0f;
        projection(1, 1) = 1.0f;
        projection(2, 2) = depth;
        projection(2, 3) = 1.0f;
        raster->SetTransforms(identity, identity, projection);
    }
    // Two triangles covering the rectangle; z runs from zLeft to zRight.
    void Quad(float x0, float y0, float x1, float y1, float zLeft, float zRight, tColor c)
    {
        raster->DrawTriangle(At(x0, y0, zLeft, c), At(x1, y0, zRight, c), At(x0, y1, zLeft, c));
        raster->DrawTriangle(At(x1, y0, zRight, c), At(x1, y1, zRight, c), At(x0, y1, zLeft, c));
    }
    FrameBuffer fb;
    std::unique_ptr<Rasterizer> raster;
};

}  // namespace

TEST_F(RasterFlat, TriangleCoversPixelCentresByTheTopLeftRule)
{
    Init(4, 4);
    // Screen corners (0,0), (4,0), (0,4): centres on the long edge belong to the other half.
    raster->DrawTriangle(At(-1, 1, 0.5f), At(1, 1, 0.5f), At(-1, -1, 0.5f));
    EXPECT_EQ(Mask(fb),
              "###.\n"
              "##..\n"
              "#...\n"
              "....\n");
    // The winding does not matter.
    fb.ClearColour(0);
    fb.ClearDepth(1.0f);
    raster->DrawTriangle(At(-1, 1, 0.5f), At(-1, -1, 0.5f), At(1, 1, 0.5f));
    EXPECT_EQ(Mask(fb), "###.\n##..\n#...\n....\n");
}

TEST_F(RasterFlat, TrianglesSharingAnEdgeBlendEachPixelOnce)
{
    // Half-white over black: a pixel left out stays black, one drawn twice comes out lighter.
    struct Rect {
        float x0, y0, x1, y1;
    };
    struct Case {
        const char* name;
        int width, height;
        std::vector<Rect> quads;  // each two triangles split along its diagonal
    } cases[] = {
        {"along a diagonal", 5, 3, {{-1, 1, 1, -1}}},
        {"down the centres of column 2", 5, 3, {{-1, 1, 0, -1}, {0, 1, 1, -1}}},
        {"between columns 1 and 2", 4, 3, {{-1, 1, 0, -1}, {0, 1, 1, -1}}},
        {"along the centres of row 1", 5, 3, {{-1, 1, 1, 0}, {-1, 0, 1, -1}}},
    };
    for (const Case& c : cases) {
        Init(c.width, c.height);
        raster->State().blend = true;
        for (const Rect& r : c.quads)
            Quad(r.x0, r.y0, r.x1, r.y1, 0.5f, 0.5f, 0x80FFFFFFu);
        for (int y = 0; y < fb.Height(); ++y)
            for (int x = 0; x < fb.Width(); ++x)
                EXPECT_EQ(fb.Pixel(x, y), (16 << 11) | (32 << 5) | 16) << c.name << ": " << x << "," << y;
    }
}

TEST_F(RasterFlat, CrossingTrianglesAreResolvedByDepthInEitherOrder)
{
    for (int redFirst = 0; redFirst < 2; ++redFirst) {
        Init(8, 1);
        fb.ClearDepth(1.0f);
        // Red runs from near (left) to far (right), green the other way: they cross mid-screen.
        if (redFirst)
            Quad(-1, 1, 1, -1, 0.1f, 0.9f, 0xFFFF0000u);
        Quad(-1, 1, 1, -1, 0.9f, 0.1f, 0xFF00FF00u);
        if (!redFirst)
            Quad(-1, 1, 1, -1, 0.1f, 0.9f, 0xFFFF0000u);
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(fb.Pixel(x, 0), x < 4 ? kRed : kGreen) << "x " << x << " red first " << redFirst;
    }
}

TEST_F(RasterFlat, DepthStatesSwitchTestAndWriteApart)
{
    struct Case {
        bool test, write;
        uint16_t afterFar;    // a far green quad drawn over a near red one
        uint16_t afterThird;  // then a blue quad between them
    } cases[] = {
        {true, true, kRed, kRed},      // green hidden, blue hidden behind red's depth
        {true, false, kGreen, kBlue},  // nothing wrote depth: every draw passes the clear
        {false, true, kGreen, kBlue},  // no test: each draw wins, and none writes depth
    };
    for (const Case& c : cases) {
        Init(2, 2);
        fb.ClearDepth(1.0f);
        raster->State().depthTest = c.test;
        raster->State().depthWrite = c.write;
        Quad(-1, 1, 1, -1, 0.2f, 0.2f, 0xFFFF0000u);
        Quad(-1, 1, 1, -1, 0.8f, 0.8f, 0xFF00FF00u);
        EXPECT_EQ(fb.Pixel(1, 1), c.afterFar) << c.test << c.write;
        raster->State().depthTest = true;
        raster->State().depthWrite = false;
        Quad(-1, 1, 1, -1, 0.5f, 0.5f, 0xFF0000FFu);
        EXPECT_EQ(fb.Pixel(1, 1), c.afterThird) << c.test << c.write;
    }
}

TEST_F(RasterFlat, ClipsAgainstEveryPlaneAndTheViewport)
{
    struct Case {
        const char* name;
        float x0, y0, x1, y1, zLeft, zRight;
        const char* mask;  // 8x6 buffer, viewport (2, 1) 4x4
    } cases[] = {
        {"huge", -9, 9, 9, -9, 0.5f, 0.5f, "........\n..####..\n..####..\n..####..\n..####..\n........\n"},
        {"left", -3, 1, 0, -1, 0.5f, 0.5f, "........\n..##....\n..##....\n..##....\n..##....\n........\n"},
        {"right", 0, 1, 3, -1, 0.5f, 0.5f, "........\n....##..\n....##..\n....##..\n....##..\n........\n"},
        {"top", -1, 3, 1, 0, 0.5f, 0.5f, "........\n..####..\n..####..\n........\n........\n........\n"},
        {"bottom", -1, 0, 1, -3, 0.5f, 0.5f, "........\n........\n........\n..####..\n..####..\n........\n"},
        {"near", -1, 1, 1, -1, -0.5f, 0.5f, "........\n....##..\n....##..\n....##..\n....##..\n........\n"},
        {"far", -1, 1, 1, -1, 0.5f, 1.5f, "........\n..##....\n..##....\n..##....\n..##....\n........\n"},
        {"behind", -1, 1, 1, -1, -0.5f, -0.1f, "........\n........\n........\n........\n........\n........\n"},
    };
    for (const Case& c : cases) {
        Init(8, 6);
        fb.ClearDepth(1.0f);
        tViewport vp;
        vp.X = 2;
        vp.Y = 1;
        vp.Width = 4;
        vp.Height = 4;
        raster->SetViewport(vp);
        Quad(c.x0, c.y0, c.x1, c.y1, c.zLeft, c.zRight, 0xFFFFFFFFu);
        EXPECT_EQ(Mask(fb), c.mask) << c.name;
    }
}

TEST_F(RasterFlat, ViewportsOfZeroAreaOrBeyondTheBufferAreSafe)
{
    Init(4, 4);
    tViewport vp;
    vp.X = 2;
    vp.Y = 2;
    vp.Width = 0;
    vp.Height = 4;
    raster->SetViewport(vp);
    Quad(-1, 1, 1, -1, 0.5f, 0.5f, 0xFFFFFFFFu);
    raster->DrawLine(vector3(-1, 0, 0.5f), vector3(1, 0, 0.5f), 0xFFFFFFFFu);
    EXPECT_EQ(Mask(fb), "....\n....\n....\n....\n");
    // A viewport reaching past the buffer draws only the part inside it.
    vp.Width = 100000;
    vp.Height = 100000;
    raster->SetViewport(vp);
    raster->DrawTriangle(At(-1, 1, 0.5f), At(1, 1, 0.5f), At(-1, -1, 0.5f));
    EXPECT_EQ(Mask(fb), "....\n....\n..##\n..##\n");
}

TEST_F(RasterFlat, TexturesArePerspectiveCorrect)
{
    Init(8, 1);
    Texture tex;
    ASSERT_TRUE(tex.Create(2, 1));
    tex.SetTexel(0, 0, 0xFF000000u);
    tex.SetTexel(1, 0, 0xFFFFFFFFu);
    raster->State().texture = &tex;
    // w = input z, depth a constant 0.5: the left edge lies at distance 1, the right at 3.
    Perspective(0.5f);
    Vertex a = At(-1, 1, 1, 0xFFFFFFFFu, 0, 0), b = At(3, 3, 3, 0xFFFFFFFFu, 1, 0);
    Vertex c = At(-1, -1, 1, 0xFFFFFFFFu, 0, 1), d = At(3, -3, 3, 0xFFFFFFFFu, 1, 1);
    raster->DrawTriangle(a, b, c);
    raster->DrawTriangle(b, d, c);
    // u = 0.5 is the world midpoint (x 1, z 2), which projects to x 0.5: pixel 6, not 4.
    EXPECT_EQ(Mask(fb), "......##\n");
}

TEST_F(RasterFlat, BilinearFilteringFollowsMinificationAndMagnification)
{
    Texture tex;
    ASSERT_TRUE(tex.Create(2, 1));
    tex.SetTexel(0, 0, 0xFF000000u);
    tex.SetTexel(1, 0, 0xFFFFFFFFu);
    struct Case {
        bool minLinear, magLinear;
        int width;  // 8 pixels magnify the 2 texels, 1 pixel minifies them
        bool grey;  // a pixel between the texels comes out grey
    } cases[] = {{false, true, 8, true}, {true, false, 8, false}, {true, false, 1, true}, {false, true, 1, false}};
    for (const Case& c : cases) {
        Init(c.width, 1);
        raster->State().texture = &tex;
        raster->State().bilinearMin = c.minLinear;
        raster->State().bilinearMag = c.magLinear;
        Vertex a = At(-1, 1, 0.5f, 0xFFFFFFFFu, 0, 0), b = At(1, 1, 0.5f, 0xFFFFFFFFu, 1, 0);
        Vertex cc = At(-1, -1, 0.5f, 0xFFFFFFFFu, 0, 1), d = At(1, -1, 0.5f, 0xFFFFFFFFu, 1, 1);
        raster->DrawTriangle(a, b, cc);
        raster->DrawTriangle(b, d, cc);
        uint16_t p = fb.Pixel(c.width / 2, 0);  // u 0.5625 or 0.5
        bool grey = p != 0x0000 && p != 0xFFFF;
        EXPECT_EQ(grey, c.grey) << c.minLinear << c.magLinear << " width " << c.width << " pixel " << p;
    }
}

TEST_F(RasterFlat, ColourKeyDropsKeyedTexelsAndLeavesDepth)
{
    Init(2, 1);
    Texture tex;
    ASSERT_TRUE(tex.Create(2, 1));
    tex.SetTexel(0, 0, 0xFFFF00FFu);
    tex.SetTexel(1, 0, 0xFFFFFFFFu);
    fb.ClearColour(kBlue);
    fb.ClearDepth(1.0f);
    raster->State().texture = &tex;
    raster->State().colourKeyed = true;
    raster->State().colourKey = 0xFFFF00FFu;
    Vertex a = At(-1, 1, 0.2f, 0xFFFFFFFFu, 0, 0), b = At(1, 1, 0.2f, 0xFFFFFFFFu, 1, 0);
    Vertex c = At(-1, -1, 0.2f, 0xFFFFFFFFu, 0, 1), d = At(1, -1, 0.2f, 0xFFFFFFFFu, 1, 1);
    raster->DrawTriangle(a, b, c);
    raster->DrawTriangle(b, d, c);
    EXPECT_EQ(fb.Pixel(0, 0), kBlue);
    EXPECT_EQ(fb.Pixel(1, 0), kWhite);
    EXPECT_EQ(fb.Depth(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(fb.Depth(1, 0), 0.2f);
}

TEST_F(RasterFlat, LightsAddDiffuseAndAmbient)
{
    // Vertex normals face the viewer (0, 0, -1). Expected 565 values worked out per channel.
    matrix4 turned;
    turned.RotationAxis(vector3(0, 1, 0), float(M_PI));
    struct Case {
        const char* name;
        bool lighting;
        bool turnWorld;  // the world rotated half a turn: normals face away
        tColor vertex, ambientRefl;
        uint16_t expected;
    } cases[] = {
        {"unlit", false, false, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFF},
        // light 0: red 128 straight on; light 1 faces away, adds only its ambient blue 64
        {"lit", true, false, 0xFFFFFFFFu, 0xFFFFFFFFu, (16 << 11) | 8},
        {"vertex colour is the diffuse reflectance", true, false, 0xFF000000u, 0xFFFFFFFFu, 8},
        {"ambient reflectance scales ambient", true, false, 0xFFFFFFFFu, 0xFF000000u, 16 << 11},
        // light 0 now from behind, light 1 straight on: full green plus the ambient blue
        {"turned away", true, true, 0xFFFFFFFFu, 0xFFFFFFFFu, (63 << 5) | 8},
    };
    for (const Case& c : cases) {
        Init(2, 2);
        matrix4 identity;
        identity.Identity();
        // The view turns back what the world turns, so only the normals change.
        if (c.turnWorld)
            raster->SetTransforms(turned, turned, identity);
        else
            raster->SetTransforms(identity, identity, identity);
        RasterState& s = raster->State();
        s.lighting = c.lighting;
        s.ambientReflectance = c.ambientRefl;
        s.lights[0].enabled = true;
        s.lights[0].diffuse = 0xFF800000u;
        s.lights[0].direction = vector3(0, 0, 2);  // not unit: only the direction counts
        s.lights[1].enabled = true;
        s.lights[1].diffuse = 0xFF00FF00u;
        s.lights[1].ambient = 0xFF000040u;
        s.lights[1].direction = vector3(0, 0, -1);
        Quad(-1, 1, 1, -1, 0.5f, 0.5f, c.vertex);
        EXPECT_EQ(fb.Pixel(0, 0), c.expected) << c.name;
    }
}

TEST_F(RasterFlat, BlendingUsesVertexOrSurfaceAlpha)
{
    struct Case {
        bool blend;
        int surfaceAlpha;
        uint16_t expected;  // red drawn over blue
    } cases[] = {
        {false, -1, kRed},
        {true, -1, (16 << 11) | 15},  // vertex alpha 0x80
        {true, 255, kRed},
        {true, 0, kBlue},
    };
    for (const Case& c : cases) {
        Init(2, 2);
        fb.ClearColour(kBlue);
        fb.ClearDepth(1.0f);
        raster->State().blend = c.blend;
        raster->State().surfaceAlpha = c.surfaceAlpha;
        Quad(-1, 1, 1, -1, 0.5f, 0.5f, 0x80FF0000u);
        EXPECT_EQ(fb.Pixel(1, 0), c.expected) << c.blend << " " << c.surfaceAlpha;
    }
}

TEST_F(RasterFlat, LinesClipToTheNearPlaneAndViewport)
{
    Init(6, 3);
    tViewport vp;
    vp.X = 1;
    vp.Y = 0;
    vp.Width = 4;
    vp.Height = 3;
    raster->SetViewport(vp);
    // From behind the near plane, across the middle row, out past the right edge.
    raster->DrawLine(vector3(-3, 0, -1.0f), vector3(3, 0, 1.0f), 0xFFFFFFFFu);
    EXPECT_EQ(Mask(fb),
              "......\n"
              "...##.\n"
              "......\n");
}

// Opaque spans take eight pixels at a time (in AVX2 where the processor has it, else in two
// SSE2 halves), blended ones one by one: at full alpha they must draw the same pixels and
// depths, whatever the lanes, texture, filter, key, shading and span tails.
// (A key is tried with the nearest filter only: filtered next to a keyed texel, alpha fades.)
TEST_F(RasterFlat, EightAtATimeDrawsWhatOneAtATimeDrawsOnEitherLanes)
{
    Texture tex;
    ASSERT_TRUE(tex.Create(8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tex.SetTexel(x, y,
                         0xFF000000u | (uint32_t(x * 37 + y * 11) << 16) | (uint32_t(y * 29) << 8) |
                             uint32_t(x * y * 5));
    tex.SetTexel(3, 3, 0xFF00FF00u);
    struct Case {
        bool textured, bilinear, keyed, flat;
    } cases[] = {{true, true, false, false}, {true, false, false, false}, {true, false, true, false},
                 {true, false, true, true},  {true, true, false, true},   {false, false, false, false},
                 {false, false, false, true}};
    const LaneSet chosen = CurrentLaneSet();
    std::vector<LaneSet> laneSets = {LaneSet::Baseline};
    if (UseLaneSet(LaneSet::Avx2))
        laneSets.push_back(LaneSet::Avx2);
    for (LaneSet lanes : laneSets)
        for (const Case& c : cases) {
            ASSERT_TRUE(UseLaneSet(lanes));
            FrameBuffer frames[2];
            for (int pass = 0; pass < 2; ++pass) {
                Init(37, 23);
                Perspective(0.25f);
                fb.ClearDepth(1.0f);
                RasterState& s = raster->State();
                s.texture = c.textured ? &tex : nullptr;
                s.bilinearMin = s.bilinearMag = c.bilinear;
                s.colourKeyed = c.keyed;
                s.colourKey = 0xFF00FF00u;
                s.blend = pass == 1;
                tColor shade[4] = {0xFFFF8040u, 0xFF40FF80u, 0xFF8040FFu, 0xFFFFFFFFu};
                Vertex v[4] = {At(-1.2f, 1.1f, 1, shade[0], -0.3f, 0), At(2.9f, 2.7f, 3, shade[1], 2.2f, 0.1f),
                               At(-1.1f, -1.3f, 1, shade[2], 0, 1.7f), At(3.1f, -2.8f, 3, shade[3], 2.1f, 1.9f)};
                if (c.flat)
                    for (Vertex& x : v)
                        x.colour = 0xFFC08060u;
                raster->DrawTriangle(v[0], v[1], v[2]);
                raster->DrawTriangle(v[1], v[3], v[2]);
                frames[pass] = fb;
            }
            for (int y = 0; y < 23; ++y)
                for (int x = 0; x < 37; ++x) {
                    ASSERT_EQ(frames[0].Pixel(x, y), frames[1].Pixel(x, y))
                        << x << "," << y << " lanes " << int(lanes) << " textured " << c.textured << " bilinear "
                        << c.bilinear << " keyed " << c.keyed << " flat " << c.flat;
                    ASSERT_EQ(frames[0].Depth(x, y), frames[1].Depth(x, y)) << x << "," << y;
                }
            EXPECT_NE(Mask(frames[0]), Mask(FrameBuffer()));
        }
    UseLaneSet(chosen);
}
