/*
 * Tests what the renderer makes from an asset project when it starts: textures for images and
 * image sections, fonts, and vertex buffers with bounds for meshes, all reached through the
 * loader's assets, with error lines for the entries it cannot make. The fixture writes a TGA
 * image, two OBJ files and a project file into its temporary folder. It loads the project and
 * registers the loader as the AssetLoader service, and the tests then expect the objects to appear
 * once Start has run. Further tests draw filtered atlas sections and check that ReleaseAssets, and
 * Release alone, detach every object.
 */
#include "RendererFixture.h"

#include "app/AssetImage.h"
#include "app/AssetLoader.h"
#include "app/Mesh.h"
#include "math/BoundingBox.h"
#include "support/LogViewer.h"

using Kelvra::Asset::ASSET_FONT;
using Kelvra::Asset::ASSET_IMAGE;
using Kelvra::Asset::ASSET_IMAGESECTION;
using Kelvra::Asset::ASSET_MESH;
using Kelvra::Asset::KAssetImage;
using Kelvra::Asset::KAssetLoader;

namespace {
// Three red vertices, giving the bounds x -0.5 to 0.5, y up to 0.5 and z up to 0.25 that the first
// test checks.
const char* const kPellet =
    "v -0.5 -0.5 0 1 0 0\nv 0.5 -0.5 0 1 0 0\nv 0 0.5 0.25 1 0 0\n"
    "f 1 2 3\n";
}  // namespace

// A project with one good entry of each kind and one that cannot be made.
class RendererAssetObjects : public RendererFixture {
protected:
    void SetUp() override
    {
        files.Write("gfx/.keep", "");
        // A 2 by 1 image: red texel at x 0, green texel at x 1.
        WriteTestTga(files.PathOf("gfx/tiles.tga"), 2, 1, {0xFFFF0000u, 0xFF00FF00u});
        files.Write("mesh/pellet.obj", kPellet);
        // A comment and no faces, so this mesh cannot be made.
        files.Write("mesh/empty.obj", "# nothing\n");
        // The good entries are Tiles, the sections Floor.Earth (texel 1, 0, the green one), Whole
        // and Beyond (2 wide from x 1, reaching past the image), the GUI font and the Pellet mesh.
        // The entries that cannot be made are Lost (no such file), Orphan (a section of Lost),
        // Stray (an unknown image), Huge (font size 99999) and Empty.
        files.Write("project.xml",
                    std::string(
                        "<AssetProject>\n"
                        "<AssetGroup Type=\"Image\"><Image Name=\"Tiles\" File=\"gfx/tiles.tga\"/>"
                        "<Image Name=\"Lost\" File=\"gfx/lost.tga\"/></AssetGroup>\n"
                        "<AssetGroup Type=\"ImageSection\">"
                        "<Section Name=\"Floor.Earth\" Image=\"Tiles\" X=\"1\" Y=\"0\" Width=\"1\" Height=\"1\"/>"
                        "<Section Name=\"Whole\" Image=\"Tiles\"/>"
                        "<Section Name=\"Beyond\" Image=\"Tiles\" X=\"1\" Y=\"0\" Width=\"2\" Height=\"1\"/>"
                        "<Section Name=\"Orphan\" Image=\"Lost\"/>"
                        "<Section Name=\"Stray\" Image=\"Nowhere\"/></AssetGroup>\n"
                        "<AssetGroup Type=\"Font\"><Font Name=\"GUI\" File=\"") +
                        TestFontFile() + "\" Size=\"13\"/><Font Name=\"Huge\" File=\"" + TestFontFile() +
                        "\" Size=\"99999\"/></AssetGroup>\n"
                        "<AssetGroup Type=\"Mesh\"><Mesh Name=\"Pellet\" File=\"mesh/pellet.obj\"/>"
                        "<Mesh Name=\"Empty\" File=\"mesh/empty.obj\"/></AssetGroup>\n"
                        "</AssetProject>\n");
        // If the project does not load, the assertion in SetUp ends the test before its body runs.
        ASSERT_TRUE(loader.LoadProject(files.PathOf("project.xml").c_str()));
        services.SetService("AssetLoader", &loader);
    }
    // The renderer is released while the loader is still the registered service; the last test
    // shows Release detaching objects from the loader's assets.
    void TearDown() override
    {
        renderer.Release();
        services.RemoveService("AssetLoader");
    }

    // Returns null both for a section that was never made and for an asset without a Section
    // property.
    tImageSection* Section(const char* name)
    {
        Kelvra::Asset::KAsset* asset = loader.GetAsset(ASSET_IMAGESECTION, name);
        return asset ? static_cast<tImageSection*>(asset->GetProperty("Section")) : nullptr;
    }

    KAssetLoader loader;
};

TEST_F(RendererAssetObjects, InitializeMakesEveryObjectItCanAndLogsTheRest)
{
    // Created before Start so that it captures every error line Start writes.
    LogViewer viewer;
    Start(4, 4);
    auto* image = static_cast<KAssetImage*>(loader.GetAsset(ASSET_IMAGE, "Tiles"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->texture, nullptr);
    EXPECT_EQ(image->texture->width, 2);
    EXPECT_EQ(image->texture->height, 1);
    EXPECT_EQ(image->texture->format, 7);  // 32-bit with alpha

    Kelvra::Asset::KAsset* sectionAsset = loader.GetAsset(ASSET_IMAGESECTION, "Floor.Earth");
    ASSERT_NE(sectionAsset, nullptr);
    auto* section = static_cast<tImageSection*>(sectionAsset->GetProperty("section"));  // any letter case
    ASSERT_NE(section, nullptr);
    // A part of an image has a texture of its own, holding that part; the whole image, or a
    // rectangle reaching beyond it, has the image's.
    ASSERT_NE(section->texture, nullptr);
    // Worked: Floor.Earth is 1 by 1 at (1, 0), so it gets its own 1 by 1 texture rather than the 2
    // by 1 image's.
    EXPECT_NE(section->texture, image->texture);
    EXPECT_EQ(section->texture->width, 1);
    EXPECT_EQ(section->texture->height, 1);
    EXPECT_EQ(section->texture->format, 7);
    EXPECT_EQ(section->width, 1);
    EXPECT_EQ(section->height, 1);
    for (const char* whole : {"Whole", "Beyond"}) {
        ASSERT_NE(Section(whole), nullptr) << whole;
        EXPECT_EQ(Section(whole)->texture, image->texture) << whole;
    }
    // Beyond keeps the width it was given, 2, even though the image ends after one texel.
    EXPECT_EQ(Section("Beyond")->width, 2);
    renderer.DrawSection(0, 0, section, 0xFFFFFFFFu, -1, -1, -1, 0.0f);
    EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
    // The section is one texel wide: green at x 0, and black where it ends at x 1.
    EXPECT_EQ(Pixel(1, 0), 0xFF000000u);

    Kelvra::Asset::KAsset* fontAsset = loader.GetAsset(ASSET_FONT, "GUI");
    ASSERT_NE(fontAsset, nullptr);
    auto* font = static_cast<KFont*>(fontAsset->GetProperty("Font"));
    ASSERT_NE(font, nullptr);
    // A width above 10 pixels for three letters is taken as a sign that the glyphs really loaded.
    EXPECT_GT(font->GetTextWidth("GUI"), 10);

    Kelvra::Asset::KAsset* mesh = loader.GetAsset(ASSET_MESH, "Pellet");
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->GetProperty("VertexBuffer"), nullptr);
    // The mesh asset exposes a vertex buffer and bounds but no Mesh object.
    EXPECT_EQ(mesh->GetProperty("Mesh"), nullptr);
    auto* bounds = static_cast<tBoundingBox*>(mesh->GetProperty("BoundingBox"));
    ASSERT_NE(bounds, nullptr);
    EXPECT_FLOAT_EQ(bounds->min.x, -0.5f);
    EXPECT_FLOAT_EQ(bounds->max.y, 0.5f);
    EXPECT_FLOAT_EQ(bounds->max.z, 0.25f);

    // Each of the five entries that could not be made is absent rather than half made.
    for (auto [type, name] : {std::pair<int, const char*>{ASSET_IMAGE, "Lost"},
                              {ASSET_IMAGESECTION, "Orphan"},
                              {ASSET_IMAGESECTION, "Stray"},
                              {ASSET_FONT, "Huge"},
                              {ASSET_MESH, "Empty"}}) {
        EXPECT_EQ(loader.GetAsset(type, name), nullptr) << name;
    }
    // One line a fault: the image that did not load stands for its sections too.
    const std::vector<std::string>& lines = viewer.Lines();
    // Five entries fail but four lines are written, because Orphan does not log a line of its own.
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    // Only the start of the line is fixed; the loader's reason follows it and is not checked.
    EXPECT_EQ(lines[0].find("[Error]dx8renderer: image Lost: cannot load "), 0u) << lines[0];
    EXPECT_EQ(lines[1], "[Error]dx8renderer: section Stray: no image \"Nowhere\"\n");
    EXPECT_EQ(lines[2].find("[Error]dx8renderer: font Huge: "), 0u) << lines[2];
    EXPECT_EQ(lines[3].find("[Error]dx8renderer: mesh Empty: "), 0u) << lines[3];
}

// Two faces of one atlas section side by side, magnified and filtered as the level draws them,
// meeting on the frame's centre column: no texel of the atlas's other picture shows, at that
// edge or at any other.
TEST_F(RendererAssetObjects, FilteredSectionsShowNoTexelOfTheirNeighbours)
{
    Start(32, 24);
    LookAt(vector3(0, 0, -5), vector3(0, 1, 0));
    renderer.SetRenderState(KRenderer::RS_LIGHTING_OFF, 1, 0);
    // Linear filtering in both directions, the case in which a texel's neighbours could bleed into
    // a sampled edge.
    renderer.SetRenderState(KRenderer::RS_MIN_FILTER, KRenderer::FILTER_LINEAR, 0);
    renderer.SetRenderState(KRenderer::RS_MAG_FILTER, KRenderer::FILTER_LINEAR, 0);
    renderer.SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
    const tImageSection* green = Section("Floor.Earth");
    ASSERT_NE(green, nullptr);
    KMesh mesh;
    // Each quad covers one half of x -1 to 1 and is mapped onto the green section, so the seam
    // between them lies at x 0.
    mesh.AddQuadSection(vector3(-1, 1, 0), vector3(0, 1, 0), vector3(-1, -1, 0), vector3(0, -1, 0), green);
    mesh.AddQuadSection(vector3(0, 1, 0), vector3(1, 1, 0), vector3(0, -1, 0), vector3(1, -1, 0), green);
    mesh.CalculateFaceNormals();
    KVertexBuffer* faces = renderer.CreateVertexBuffer(&mesh, KRenderer::VERTEX_FORMAT_LEVEL);
    renderer.SetTexture(0, green->texture);
    renderer.DrawVertexBuffer(faces, 0, 0);
    // Columns 15 and 16 sit on either side of the seam, and both must be pure green.
    EXPECT_EQ(Pixel(15, 12), 0xFF00FF00u);
    EXPECT_EQ(Pixel(16, 12), 0xFF00FF00u);
    int covered = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            if (Pixel(x, y) != 0xFF000000u) {
                ++covered;
                // Every pixel the quads reached must be exactly green; any mix with the red texel
                // would fail here.
                EXPECT_EQ(Pixel(x, y), 0xFF00FF00u) << x << "," << y;
            }
    // Guards against passing with nothing drawn at all.
    EXPECT_GT(covered, 40);
    renderer.DestroyVertexBuffer(faces);
}

TEST_F(RendererAssetObjects, ReleaseAssetsDetachesEverythingSoReleaseAllHasNothingToReport)
{
    Start(4, 4);
    ASSERT_NE(loader.GetAsset(ASSET_IMAGE, "Tiles"), nullptr);
    // Reset alone keeps the objects, as the font lookup that follows shows.
    renderer.Reset();  // keeps the objects
    EXPECT_NE(loader.GetAsset(ASSET_FONT, "GUI"), nullptr);
    renderer.ReleaseAssets();
    for (auto [type, name] : {std::pair<int, const char*>{ASSET_IMAGE, "Tiles"},
                              {ASSET_IMAGESECTION, "Floor.Earth"},
                              {ASSET_FONT, "GUI"},
                              {ASSET_MESH, "Pellet"}})
        EXPECT_EQ(loader.GetAsset(type, name), nullptr) << name;
    // Created only now, so only what ReleaseAll logs is checked.
    LogViewer viewer;
    loader.ReleaseAll();
    EXPECT_FALSE(viewer.Contains("still allocated"));
}

TEST_F(RendererAssetObjects, ReleaseAloneAlsoDetachesTheObjects)
{
    Start(4, 4);
    renderer.Release();
    // Release alone has detached the mesh, just as ReleaseAssets does.
    EXPECT_EQ(loader.GetAsset(ASSET_MESH, "Pellet"), nullptr);
    // A second round makes them again.
    Start(4, 4);
    // Starting again makes the objects again from the same project.
    EXPECT_NE(loader.GetAsset(ASSET_MESH, "Pellet"), nullptr);
}
