// The golden scenes, as the level and the GUI draw.
#include "GoldenScenes.h"

#include "app/Mesh.h"

#include <utility>

namespace {
// A checker of two colours, n x n texels.
std::vector<uint32_t> Checker(int n, uint32_t a, uint32_t b)
{
    // Texels are pushed row by row, and each colour covers 2 by 2 blocks: (x / 2 + y / 2) & 1
    // picks a at (0, 0) and (1, 1) and b at (2, 0), so an 8 by 8 checker has 4 by 4 squares.
    std::vector<uint32_t> texels;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            texels.push_back(((x / 2 + y / 2) & 1) ? b : a);
    return texels;
}
}  // namespace

const std::vector<GoldenScenes::tScene>& GoldenScenes::Scenes()
{
    // Built once, on the first call; each name is paired with the member function that draws its
    // scene, in this order.
    static const std::vector<tScene> scenes = {
        {"lit_cube", &GoldenScenes::LitTexturedCube},
        {"translucent_floor", &GoldenScenes::TranslucentPassOverAnOpaqueFloor},
        {"crossing_triangles", &GoldenScenes::CrossingTrianglesByDepth},
        {"text", &GoldenScenes::TextInTheGuiAndDisplayFonts},
        {"gui_frame", &GoldenScenes::GuiFrameClippedByAViewport},
    };
    return scenes;
}

void GoldenScenes::Camera(const vector3& eye)
{
    // The 3D scenes go through Camera, which sets both lights, the material and linear filtering
    // along with the view.
    LookAt(eye, vector3(0, 0, 1));
    // The one tLight is filled for slot 0, then refilled with dimmer colours and the opposite x
    // and y direction for slot 1. Each slot is enabled by the third argument of RS_LIGHT_ENABLE.
    tLight light;
    light.type = KRenderer::LIGHT_DIRECTIONAL;
    light.diffuse = 0xFFCCCCCCu;
    light.ambient = 0xFF333333u;
    light.direction = vector3(0.5f, -0.5f, -0.5f);
    renderer.SetLight(0, &light);
    renderer.SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, 0);
    light.diffuse = 0xFF808080u;
    light.ambient = 0xFF212121u;
    light.direction = vector3(-0.5f, 0.5f, -0.5f);
    renderer.SetLight(1, &light);
    renderer.SetRenderState(KRenderer::RS_LIGHT_ENABLE, 0, 1);
    tMaterial material;
    material.word[1] = 0xFF808080u;
    renderer.SetMaterial(&material);
    // Linear filtering for both minifying and magnifying, shared by every scene that calls Camera.
    renderer.SetRenderState(KRenderer::RS_MIN_FILTER, KRenderer::FILTER_LINEAR, 0);
    renderer.SetRenderState(KRenderer::RS_MAG_FILTER, KRenderer::FILTER_LINEAR, 0);
}

void GoldenScenes::LitTexturedCube()
{
    Camera(vector3(2.2f, -3.0f, 2.4f));
    KMesh cube;
    float s = 0.8f;
    vector3 p[8];
    // Bit 0 of i picks the x sign, bit 1 the y sign and bit 2 the z sign: i = 6 is (-s, s, s).
    for (int i = 0; i < 8; ++i)
        p[i] = vector3((i & 1) ? s : -s, (i & 2) ? s : -s, (i & 4) ? s : -s);
    // Each face as the level builds quads (top left, top right, bottom left, bottom right),
    // turned so that its normal points out of the cube.
    int faces[6][4] = {{6, 7, 4, 5}, {2, 3, 6, 7}, {4, 5, 0, 1}, {5, 7, 1, 3}, {6, 4, 2, 0}, {0, 1, 2, 3}};
    for (auto& f : faces) {
        vector3 a = p[f[0]], b = p[f[1]], c = p[f[2]], d = p[f[3]];
        // a and d are opposite corners, so a + d points from the cube's centre at the origin
        // through the face centre, and a negative dot with the normal means the face looks inward.
        // For the top face {6, 7, 4, 5} the normal is (0, 0, -4s^2) against a + d = (0, 0, 2s), so
        // the corners are swapped; this mirrors the quad and turns its normal outward.
        if ((b - a).Cross(c - a).Dot(a + d) < 0.0f)
            std::swap(a, b), std::swap(c, d);
        // UVs run from 0 to 1 on each face, so every face shows the whole checker.
        cube.AddQuadUV(a, 0, 0, b, 1, 0, c, 0, 1, d, 1, 1);
    }
    cube.CalculateFaceNormals();
    KVertexBuffer* buffer = renderer.CreateVertexBuffer(&cube, KRenderer::VERTEX_FORMAT_LEVEL);
    renderer.SetTexture(0, MakeTexture(8, 8, Checker(8, 0xFFE0A040u, 0xFF4060C0u)));
    renderer.DrawVertexBuffer(buffer, 0, 0);
}

void GoldenScenes::TranslucentPassOverAnOpaqueFloor()
{
    Camera(vector3(0.0f, -3.5f, 3.0f));
    KMesh floor, glass;
    // North (-y) is the top of a face, as in the maze: the floor faces up, the glass the camera.
    floor.AddQuadUV(vector3(-2, -2, 0), 0, 0, vector3(2, -2, 0), 4, 0, vector3(-2, 2, 0), 0, 4, vector3(2, 2, 0), 4, 4);
    floor.CalculateFaceNormals();
    // The glass stands upright in the plane y = 0, 2 wide and 1.5 high, between the camera at y =
    // -3.5 and the far half of the floor.
    glass.AddQuad(vector3(1, 0, 1.5f), vector3(-1, 0, 1.5f), vector3(1, 0, 0), vector3(-1, 0, 0));
    glass.CalculateFaceNormals();
    KVertexBuffer* floorBuffer = renderer.CreateVertexBuffer(&floor, KRenderer::VERTEX_FORMAT_LEVEL);
    KVertexBuffer* glassBuffer = renderer.CreateVertexBuffer(&glass, KRenderer::VERTEX_FORMAT_LEVEL);
    renderer.SetTexture(0, MakeTexture(8, 8, Checker(8, 0xFFB0B0B0u, 0xFF505050u)));
    // The opaque floor is drawn first, so the translucent glass has its pixels to blend over.
    renderer.DrawVertexBuffer(floorBuffer, 0, 0);
    // The level's translucent batches.
    tMaterial translucent;
    translucent.word[0] = 0x80FFFFFFu;
    translucent.word[1] = 0x80808080u;
    translucent.word[2] = 0x19191919u;
    renderer.SetMaterial(&translucent);
    renderer.SetRenderMode(KRenderer::MODE_TRANSLUCENT);
    renderer.SetRenderState(KRenderer::RS_BLEND, 1, 0);
    // While the glass draws, blending is on and depth writes are off, so it leaves no depth of its
    // own.
    renderer.SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_OFF, 0);
    renderer.SetTexture(0, MakeTexture(1, 1, {0xFF40A0FFu}));
    renderer.DrawVertexBuffer(glassBuffer, 0, 0);
    // Blend and depth write go back to their opaque settings, so nothing drawn afterwards inherits
    // them.
    renderer.SetRenderState(KRenderer::RS_BLEND, 0, 0);
    renderer.SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_ON, 0);
}

void GoldenScenes::CrossingTrianglesByDepth()
{
    Camera(vector3(0.0f, -4.0f, 0.5f));
    // With lighting off and flat mode, the triangles show their vertex colours.
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    renderer.SetRenderMode(KRenderer::MODE_FLAT);
    // Two triangles leaning through each other: each is in front over half of the other.
    std::vector<Raster::Vertex> red(3), blue(3);
    // Red runs from (-1.5, -1) to (1.5, 1) and blue from (-1.5, 1) to (1.5, -1), both at z = -1
    // and both rising to the shared apex (0, 0, 1.5). Seen from y = -4, red's left end and blue's
    // right end are the nearer ones, so only per-pixel depth gives the right overlap.
    red[0].position = vector3(-1.5f, -1.0f, -1.0f);
    red[1].position = vector3(1.5f, 1.0f, -1.0f);
    red[2].position = vector3(0.0f, 0.0f, 1.5f);
    blue[0].position = vector3(-1.5f, 1.0f, -1.0f);
    blue[1].position = vector3(1.5f, -1.0f, -1.0f);
    blue[2].position = vector3(0.0f, 0.0f, 1.5f);
    for (Raster::Vertex& v : red)
        v.colour = 0xFFE03030u;
    for (Raster::Vertex& v : blue)
        v.colour = 0xFF3050E0u;
    // Only blue's apex is green.
    blue[2].colour = 0xFF30E050u;
    // Red is drawn first, so where blue still shows in front comes from depth, not from the order
    // of the calls.
    renderer.DrawVertexBuffer(renderer.CreateVertexBuffer(red), 0, 0);
    renderer.DrawVertexBuffer(renderer.CreateVertexBuffer(blue), 0, 0);
}

void GoldenScenes::TextInTheGuiAndDisplayFonts()
{
    // The display font is read from a fixed system path; if either font fails to load, the scene
    // stops at the ASSERT.
    KFont* gui = renderer.LoadFont(TestFontFile(), 13);
    KFont* display = renderer.LoadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 28);
    ASSERT_TRUE(gui && display);
    renderer.SetRenderMode(KRenderer::MODE_BLEND_TEXTURED);
    // The GUI string mixes bytes above 0x7F with y, g and a comma, which reach below the baseline.
    renderer.DrawText(gui, 3, 3, "GUI \xC4\xD6\xDC yg,", 0xFFFFFFFFu, 0.0f);
    renderer.DrawText(display, 3, 21, "SC 10", 0xFF000000u, 0.0f);  // shadow
    // The same text, one pixel left of and above the black copy, is drawn in yellow over it,
    // leaving the shadow at the lower right.
    renderer.DrawText(display, 2, 20, "SC 10", 0xFFFFE040u, 0.0f);
    renderer.DrawTextScaled(gui, 3, 52, "x2", 2.0f, 1.0f, 0x80FF8080u, 0, 0, 0, 0.0f);
}

void GoldenScenes::GuiFrameClippedByAViewport()
{
    // Depth is off, so the 2D draws below cover each other in call order.
    renderer.SetRenderState(KRenderer::RS_DEPTH_OFF, 1, 0);
    // The gradient background is drawn before the viewport is set, so it fills the whole image
    // uncut.
    renderer.FillRect(0, 0, kWidth, kHeight, 0xFF404050u, 0xFF8080A0u, 0xFF404050u, 0xFF8080A0u, 0.0f);
    tViewport clip{10, 8, 70, 50, 0.0f, 1.0f};
    // Everything drawn after this is clipped to the viewport.
    renderer.SetViewport(&clip);
    // A frame of sections, one texture: the corner piece mirrored and turned around the box.
    KTexture* pieces = MakeTexture(4, 4,
                                   {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,  //
                                    0xFFFFFFFFu, 0xFFC0C0C0u, 0xFFC0C0C0u, 0xFFC0C0C0u,  //
                                    0xFFFFFFFFu, 0xFFC0C0C0u, 0x00000000u, 0x00000000u,  //
                                    0xFFFFFFFFu, 0xFFC0C0C0u, 0x00000000u, 0x00000000u});
    // The one section covers the whole texture; each DrawSection below reuses it with another
    // position, tint, size arguments or transform argument.
    tImageSection corner(pieces, 0, 0, 4, 4, 0);
    renderer.SetRenderMode(KRenderer::MODE_ALPHA_TEXTURED);
    renderer.DrawSection(4, 4, &corner, 0xFFFFFFFFu, -1, -1, -1, 0.0f);  // cut by the viewport
    renderer.DrawSection(60, 12, &corner, 0xFFFFFFFFu, -1, -1, tImageSection::MIRROR_H, 0.0f);
    renderer.DrawSection(14, 40, &corner, 0xFFFF8080u, -1, -1, 3, 0.0f);
    renderer.DrawSection(20, 14, &corner, 0xFFFFFFFFu, 30, 12, -1, 0.0f);
    renderer.SetRenderMode(KRenderer::MODE_FLAT);
    // A light square, with two black lines drawn corner to corner crossing it.
    renderer.FillRect(30, 30, 12, 12, 0xFFF0F0F0u, 0, 0, 0, 0.0f);
    tPoint a(31, 31), b(40, 40), c(40, 31), d(31, 40);
    renderer.DrawLine(&a, &b, 0xFF000000u, 0, 0.0f);
    renderer.DrawLine(&c, &d, 0xFF000000u, 0, 0.0f);
    tPoint far1(-1000, 20), far2(2000, 60);
    renderer.DrawLine(&far1, &far2, 0xFFFFFF00u, 0, 0.0f);          // clipped on both sides
    renderer.FillRect(50, 45, 40, 20, 0x8000FF00u, 0, 0, 0, 0.0f);  // half transparent, cut
}
