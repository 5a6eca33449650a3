#include "RendererFixture.h"

#include "app/Mesh.h"

#include <cmath>

namespace {
const tColor kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// The camera looks from (0, 0, -5) at the origin; quads lie across the view at depth z.
class Renderer3D : public RendererFixture {
protected:
    void SetUp() override
    {
        Start(32, 24);
        LookAt(vector3(0, 0, -5), vector3(0, 1, 0));
        tLight light;
        light.type = KRenderer::LIGHT_DIRECTIONAL;
        light.diffuse = 0xFF808080u;
        light.ambient = 0xFF202020u;
        light.direction = vector3(0, 0, 1);  // travelling away from the camera, onto the quads
        renderer.SetLight(0, &light);
        renderer.SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, 0);
    }

    // A quad from (-s, -s) to (s, s) at depth z facing the camera, as the level builds meshes.
    KVertexBuffer* Quad(float z, float s = 1.0f)
    {
        KMesh mesh;
        mesh.AddQuad(vector3(-s, s, z), vector3(s, s, z), vector3(-s, -s, z), vector3(s, -s, z));
        mesh.CalculateFaceNormals();
        return renderer.CreateVertexBuffer(&mesh, KRenderer::VERTEX_FORMAT_LEVEL);
    }
    // Colour of every triangle of the buffer (the level's meshes carry no colour: white).
    void Tint(KVertexBuffer* buffer, tColor colour)
    {
        renderer.Frame();  // what the threads have recorded draws with the old colours
        std::vector<Raster::Vertex> vertices = buffer->triangles.Vertices();
        for (Raster::Vertex& v : vertices)
            v.colour = colour;
        buffer->triangles = Raster::TriangleBuffer(std::move(vertices));
    }
};
}  // namespace

TEST_F(Renderer3D, LightingTakesTheLightsAmbientAndTheMaterial)
{
    KVertexBuffer* quad = Quad(0.0f);
    ASSERT_NE(quad, nullptr);
    ASSERT_EQ(quad->triangles.Vertices().size(), 6u);
    struct Case {
        const char* name;
        bool lightingOff;
        tColor ambientReflectance;
        tColor expected;  // at the centre
    } cases[] = {
        {"lit", false, 0xFFFFFFFFu, 0xFF9CA29Cu},           // 0x80 diffuse + 0x20 ambient
        {"half ambient", false, 0xFF808080u, 0xFF949294u},  // 0x80 + 0x10
        {"unlit", true, 0xFFFFFFFFu, kWhite},
    };
    for (const Case& c : cases) {
        renderer.Clear(1, 1);
        renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, c.lightingOff ? 1 : 0, 0);
        tMaterial material;
        material.word[1] = c.ambientReflectance;
        renderer.SetMaterial(&material);
        renderer.DrawVertexBuffer(quad, 0, 0);
        EXPECT_EQ(Pixel(16, 12), c.expected) << c.name;
        EXPECT_EQ(Pixel(0, 0), kBlack) << c.name;
    }
}

TEST_F(Renderer3D, DepthAndBlendingFollowTheRenderStates)
{
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    KVertexBuffer* nearQuad = Quad(0.0f);
    KVertexBuffer* farQuad = Quad(1.0f, 6.0f);  // beyond the screen
    Tint(nearQuad, 0xFFFF0000u);
    Tint(farQuad, 0xFF0000FFu);
    tMaterial translucent;
    translucent.word[0] = 0x80FFFFFFu;

    struct Case {
        const char* name;
        bool depthOff, blendNear, depthWriteOff;
        tColor centre;
    } cases[] = {
        {"depth test keeps the near quad", false, false, false, 0xFFFF0000u},
        {"depth off paints in order", true, false, false, 0xFF0000FFu},
        // The near quad blends over black at half strength, and without its depth the far
        // quad then covers it.
        {"translucent without depth writes", false, true, true, 0xFF0000FFu},
        {"translucent with depth writes", false, true, false, 0xFF840000u},
    };
    for (const Case& c : cases) {
        renderer.Clear(1, 1);
        renderer.SetRenderState(KRenderer::RS_DEPTH_OFF, c.depthOff ? 1 : 0, 0);
        renderer.SetRenderState(KRenderer::RS_BLEND, c.blendNear ? 1 : 0, 0);
        renderer.SetRenderState(KRenderer::RS_DEPTH_WRITE,
                                c.depthWriteOff ? KRenderer::DEPTH_WRITE_OFF : KRenderer::DEPTH_WRITE_ON, 0);
        renderer.SetMaterial(&translucent);
        renderer.DrawVertexBuffer(nearQuad, 0, 0);
        renderer.SetRenderState(KRenderer::RS_BLEND, 0, 0);
        renderer.SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_ON, 0);
        renderer.DrawVertexBuffer(farQuad, 0, 0);
        EXPECT_EQ(Pixel(16, 12), c.centre) << c.name;
        EXPECT_EQ(Pixel(1, 1), 0xFF0000FFu) << c.name << ": the far quad reaches past the near one";
    }
}

TEST_F(Renderer3D, TexturesAreModulatedKeyedAndLeftOutInFlatMode)
{
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    renderer.SetRenderState(KRenderer::RS_COLOR_KEY, 0xFFFF00FFu, 0);
    KVertexBuffer* quad = Quad(0.0f);
    KTexture* green = MakeTexture(1, 1, {0xFF00FF00u});
    KTexture* key = MakeTexture(1, 1, {0xFFFF00FFu});
    ASSERT_TRUE(green && key);
    struct Case {
        const char* name;
        int mode;
        KTexture* texture;
        tColor centre;
    } cases[] = {
        {"textured", KRenderer::MODE_OPAQUE_TEXTURED, green, 0xFF00FF00u},
        {"flat mode has no texture", KRenderer::MODE_FLAT, green, kWhite},
        {"colour key", KRenderer::MODE_OPAQUE_TEXTURED, key, kBlack},
        {"no texture", KRenderer::MODE_OPAQUE_TEXTURED, nullptr, kWhite},
    };
    for (const Case& c : cases) {
        renderer.Clear(1, 1);
        renderer.SetRenderMode(c.mode);
        renderer.SetTexture(0, c.texture);
        renderer.DrawVertexBuffer(quad, 0, 0);
        EXPECT_EQ(Pixel(16, 12), c.centre) << c.name;
    }
    // A texture freed while set is no longer sampled.
    renderer.SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
    renderer.SetTexture(0, green);
    renderer.DestroyTexture(green);
    renderer.Clear(1, 1);
    renderer.DrawVertexBuffer(quad, 0, 0);
    EXPECT_EQ(Pixel(16, 12), kWhite);
}

TEST_F(Renderer3D, BuffersDrawTheirTrianglesByRangeAndOutliveReset)
{
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    KVertexBuffer* quad = Quad(0.0f);
    // Triangle 0 covers the top left half, triangle 1 the bottom right half.
    renderer.DrawVertexBuffer(quad, 1, 1);
    EXPECT_EQ(Pixel(18, 14), kWhite);
    EXPECT_EQ(Pixel(13, 9), kBlack);
    renderer.Reset();
    ASSERT_TRUE(renderer.BeginScene());
    renderer.DrawVertexBuffer(quad, 0, 1);
    EXPECT_EQ(Pixel(13, 9), kWhite);
    renderer.Clear(1, 1);
    renderer.DrawVertexBuffer(quad, 5, 0);  // past the end: nothing
    renderer.DrawVertexBuffer(quad, -1, 0);
    EXPECT_EQ(Pixel(16, 12), kBlack);
    renderer.DestroyVertexBuffer(quad);
    renderer.DrawVertexBuffer(quad, 0, 0);
    EXPECT_EQ(Pixel(16, 12), kBlack);
}

// What lies outside the view costs nothing: a buffer whose box is outside draws and lights
// nothing, a run of triangles outside is skipped, and a triangle outside in a buffer that is
// drawn is dropped before it is lit (the lights are worked out once per colour and normal).
TEST_F(Renderer3D, WhatLiesOutsideTheViewIsNeitherDrawnNorLit)
{
    struct tQuad {
        float x, z;
        tColor colour;
    };
    struct Case {
        const char* name;
        std::vector<tQuad> quads;  // half a unit square, facing the camera
        uint64_t buffersCulled, runsCulled, trianglesCulled, verticesLit;
        bool drawn;
    } cases[] = {
        {"in view", {{0, 0, kWhite}}, 0, 0, 0, 1, true},
        {"behind the eye", {{0, -10, kWhite}}, 1, 0, 0, 0, false},
        {"beyond the far plane", {{0, 150, kWhite}}, 1, 0, 0, 0, false},
        {"beside the view", {{40, 0, kWhite}}, 1, 0, 0, 0, false},
        {"one in view, one beside", {{0, 0, kWhite}, {40, 0, 0xFFFF0000u}}, 0, 0, 2, 1, true},
        // 40 quads, 80 triangles in three runs: the first (x up to 45) partly in view.
        {"a long strip", {}, 0, 2, 28, 2, true},
    };
    for (int i = 0; i < 40; ++i)
        cases[5].quads.push_back({-1.0f + 3.0f * float(i), 0, 0xFF000000u | uint32_t(i + 1)});
    for (const Case& c : cases) {
        std::vector<Raster::Vertex> vertices;
        for (const tQuad& q : c.quads) {
            Raster::Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k].position = vector3(q.x + ((k & 1) ? 0.5f : -0.5f), (k & 2) ? -0.5f : 0.5f, q.z);
                v[k].normal = vector3(0, 0, -1);
                v[k].colour = q.colour;
            }
            for (int k : {0, 1, 2, 2, 1, 3})
                vertices.push_back(v[k]);
        }
        KVertexBuffer* buffer = renderer.CreateVertexBuffer(vertices);
        renderer.Clear(1, 1);
        Raster::DrawCounts before = renderer.Counts();
        renderer.DrawVertexBuffer(buffer, 0, 0);
        Raster::DrawCounts after = renderer.Counts();
        EXPECT_EQ(after.buffersCulled - before.buffersCulled, c.buffersCulled) << c.name;
        EXPECT_EQ(after.runsCulled - before.runsCulled, c.runsCulled) << c.name;
        EXPECT_EQ(after.trianglesCulled - before.trianglesCulled, c.trianglesCulled) << c.name;
        EXPECT_EQ(after.verticesLit - before.verticesLit, c.verticesLit) << c.name;
        EXPECT_EQ(Mask().find('#') != std::string::npos, c.drawn) << c.name;
        renderer.DestroyVertexBuffer(buffer);
    }
}

TEST_F(Renderer3D, BoxesAreTwelveUnlitEdges)
{
    renderer.SetRenderMode(KRenderer::MODE_FLAT);
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    vector3 low(-1, -1, 0), high(1, 1, 1);
    renderer.DrawBox(&low, &high, 0xFF00FF00u);
    EXPECT_EQ(Pixel(16, 12), kBlack);  // hollow
    int green = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            green += Pixel(x, y) == 0xFF00FF00u;
    EXPECT_GT(green, 40);
    // The front face's top edge (y = 1, z = 0) lies 4.2 pixels above the centre (row 12).
    EXPECT_TRUE(Pixel(16, 7) == 0xFF00FF00u || Pixel(16, 8) == 0xFF00FF00u);
}

TEST_F(Renderer3D, UnprojectGivesTheNearAndFarPlanePointsUnderAPixel)
{
    tViewport viewport;
    renderer.GetViewport(&viewport);
    matrix4 identity, view, projection;
    identity.Identity();
    view.LookAtLH(vector3(0, 0, -5), vector3(0, 0, 0), vector3(0, 1, 0));
    projection.PerspectiveFovLH(60.0f, 32.0f / 24.0f, 1.0f, 100.0f);
    vector3 nearPoint(16, 12, 0), farPoint(16, 12, 1);
    renderer.Unproject(&nearPoint, &viewport, &projection, &view, &identity);
    renderer.Unproject(&farPoint, &viewport, &projection, &view, &identity);
    EXPECT_NEAR(nearPoint.z, -4.0f, 1e-4);
    EXPECT_NEAR(farPoint.z, 95.0f, 1e-2);
    EXPECT_NEAR(nearPoint.x, 0.0f, 1e-4);
    EXPECT_NEAR(nearPoint.y, 0.0f, 1e-4);

    // A pixel off the centre lies on the ray through a drawn point: draw a tiny quad there.
    vector3 corner(24, 6, 0);
    renderer.Unproject(&corner, &viewport, &projection, &view, &identity);
    vector3 onQuad = corner + (corner - vector3(0, 0, -5)) * ((0.0f - corner.z) / (corner.z + 5.0f));
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    KMesh mesh;
    float d = 0.15f;
    mesh.AddQuad(vector3(onQuad.x - d, onQuad.y + d, 0), vector3(onQuad.x + d, onQuad.y + d, 0),
                 vector3(onQuad.x - d, onQuad.y - d, 0), vector3(onQuad.x + d, onQuad.y - d, 0));
    KVertexBuffer* dot = renderer.CreateVertexBuffer(&mesh, KRenderer::VERTEX_FORMAT_LEVEL);
    renderer.DrawVertexBuffer(dot, 0, 0);
    EXPECT_EQ(Pixel(24, 6), kWhite);
}
