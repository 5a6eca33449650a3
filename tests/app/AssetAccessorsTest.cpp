// The application's asset accessors: the part each hands out, and the message and neutral
// value when the loader or the asset is missing.
#include "app/AssetAccessors.h"
#include "app/AssetImage.h"
#include "app/AssetLoader.h"
#include "app/Mesh.h"
#include "core/Environment.h"
#include "support/TempFolder.h"
#include "support/FakeFont.h"
#include "support/LogViewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Kelvra::Asset;

namespace {

// An asset object of a plug-in: a fixed set of named parts.
class PropertyAsset : public KAsset {
public:
    // Returns the part stored under name, or null for any name not in the map, which is how the
    // accessors see an object that lacks a property.
    void* GetProperty(const char* name) override
    {
        auto part = parts.find(name);
        return part == parts.end() ? nullptr : part->second;
    }
    // Property name to pointer; the map does not own the pointers, and the tests point them at
    // locals.
    std::map<std::string, void*> parts;
};

// One entry for each asset kind the tests use; "Bare" is the section that later gets an object
// without parts, and animation "Blink" has one frame naming section "Floor.Earth".
const char* const kProject = R"(<AssetProject>
  <AssetGroup Type="Image"><Image Name="Ghost.Red"/></AssetGroup>
  <AssetGroup Type="ImageSection"><Section Name="Floor.Earth"/><Section Name="Bare"/></AssetGroup>
  <AssetGroup Type="Sound"><Sound Name="EatDot"/></AssetGroup>
  <AssetGroup Type="Font"><Font Name="GUI"/></AssetGroup>
  <AssetGroup Type="Mesh"><Mesh Name="Pimbly"/></AssetGroup>
  <AssetGroup Type="Animation"><Animation Name="Blink"><Frame Section="Floor.Earth"/></Animation></AssetGroup>
</AssetProject>)";

// Each test gets a loader filled from kProject and registered as "AssetLoader" in a private
// Environment, with the accessors built on that Environment; member order makes assets the last
// constructed and the first destroyed.
class AssetAccessorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("p.assetproject", kProject);
        ASSERT_TRUE(loader.LoadProject(folder.PathOf("p.assetproject").c_str()));
        locator.SetService("AssetLoader", &loader);
    }
    // Releases the accessors' built objects first, then detaches every object of every type,
    // because the tests attach stack locals that die with the test, and only then removes the
    // service.
    void TearDown() override
    {
        assets.ReleaseAssetObjects();
        for (int type = ASSET_IMAGE; type <= ASSET_SPLINE; ++type) {
            for (unsigned i = 0; i < loader.GetAssetCount(type); ++i)
                loader.SetAsset(type, i, nullptr);
        }
        locator.RemoveService("AssetLoader");
    }
    // Attaches object to each entry of type whose Name attribute equals name; a name with no entry
    // attaches nothing.
    void Attach(int type, const char* name, KAsset* object)
    {
        for (unsigned i = 0; i < loader.GetAssetCount(type); ++i) {
            if (std::string(loader.GetAssetAttribute(type, i, "Name")) == name)
                loader.SetAsset(type, i, object);
        }
    }

    TempFolder folder;
    KAssetLoader loader;
    QV::Service::Environment locator;
    CAssetAccessors assets{&locator};
};

}  // namespace

TEST_F(AssetAccessorsTest, EachAccessorHandsOutItsPartOfTheObject)
{
    // One object per asset kind, each exposing the part its accessor asks for: the image wraps the
    // texture header, and the others are PropertyAssets keyed by property name.
    tTextureHeader texture;
    KAssetImage image(&texture);
    Attach(ASSET_IMAGE, "Ghost.Red", &image);

    tImageSection section(&texture, 1, 2, 3, 4, tImageSection::MIRROR_H);
    PropertyAsset sectionObject;
    sectionObject.parts["Section"] = &section;
    Attach(ASSET_IMAGESECTION, "Floor.Earth", &sectionObject);

    FakeFont fontObject;
    int vertexBuffer = 0;
    PropertyAsset sound, font;
    sound.parts["Sound"] = reinterpret_cast<void*>(intptr_t(17));  // the handle is the value itself
    font.parts["Font"] = &fontObject;
    Attach(ASSET_SOUND, "EatDot", &sound);
    Attach(ASSET_FONT, "GUI", &font);

    KMesh mesh;
    tBoundingBox box;
    // A box from z 0 to 2, so the copy MeshBounds returns can be told apart from the inverted box
    // given for a missing mesh.
    box.Set(-0.5f, -0.5f, 0.0f, 1.0f, 1.0f, 2.0f);
    PropertyAsset meshObject;
    meshObject.parts = {{"VertexBuffer", &vertexBuffer}, {"Mesh", &mesh}, {"BoundingBox", &box}};
    Attach(ASSET_MESH, "Pimbly", &meshObject);

    // While every object is present, no lookup below may log anything.
    LogViewer viewer;
    EXPECT_EQ(assets.Texture("Ghost.Red"), &texture);
    // Section returns a tImageSection by value, so its fields are compared rather than an address.
    tImageSection copy = assets.Section("Floor.Earth");
    EXPECT_EQ(copy.texture, &texture);
    EXPECT_EQ(copy.x, 1);
    EXPECT_EQ(copy.width, 3);
    EXPECT_EQ(copy.flags, tImageSection::MIRROR_H);
    EXPECT_EQ(assets.Sound("EatDot"), 17);
    EXPECT_EQ(assets.Font("GUI"), &fontObject);
    EXPECT_EQ(static_cast<void*>(assets.VertexBuffer("Pimbly")), &vertexBuffer);
    EXPECT_EQ(assets.Mesh("Pimbly"), &mesh);
    tBoundingBox bounds = assets.MeshBounds("Pimbly");
    EXPECT_EQ(bounds.min.z, 0.0f);
    EXPECT_EQ(bounds.max.z, 2.0f);
    EXPECT_TRUE(viewer.Lines().empty()) << viewer.Last();

    // The section of an animation frame, through the animation list.
    assets.BuildAssetObjects();
    // BuildAssetObjects runs after the section object is attached, so the one frame of "Blink"
    // resolves to "Floor.Earth" and reports its x of 1.
    EXPECT_EQ(assets.AnimationSection(assets.AnimationPos("Blink")).x, 1);
}

TEST_F(AssetAccessorsTest, MissingAssetsLogTheirNameAndGiveNeutralValues)
{
    // line is the exact log text expected; neutral calls the accessor and checks the value it
    // returns for a miss.
    struct Case {
        const char* line;
        std::function<bool(CAssetAccessors&)> neutral;
    };
    // The animation accessors log with an "[Error]" prefix and a different class name from the
    // others.
    const Case cases[] = {
        {"KFrameApp::Texture Texture Ghost.Blue not found",
         [](CAssetAccessors& a) { return !a.Texture("Ghost.Blue"); }},
        {"KFrameApp::Section Section (Floor.Lava) not found",
         [](CAssetAccessors& a) {
             tImageSection s = a.Section("Floor.Lava");
             return !s.texture && s.width == 0 && s.height == 0 && s.u1 == 0.0f;
         }},
        {"KFrameApp::Sound Sound EatGhost not found", [](CAssetAccessors& a) { return a.Sound("EatGhost") == 0; }},
        {"KFrameApp::Font Font Display not found", [](CAssetAccessors& a) { return !a.Font("Display"); }},
        {"KFrameApp::VertexBuffer VertexBuffer Ghost not found",
         [](CAssetAccessors& a) { return !a.VertexBuffer("Ghost"); }},
        {"KFrameApp::Mesh Mesh Ghost not found", [](CAssetAccessors& a) { return !a.Mesh("Ghost"); }},
        {"KFrameApp::MeshBounds MeshBounds Ghost not found",
         [](CAssetAccessors& a) {
             tBoundingBox b = a.MeshBounds("Ghost");
             // A missing mesh gives an inverted box, with min above max.
             return b.min.x > b.max.x;
         }},
        {"KFrameApp::Spline Spline Road not found", [](CAssetAccessors& a) { return a.Spline("Road").points.empty(); }},
        {"[Error]CKFrameApp2d::Animation Animation Walk not found",
         [](CAssetAccessors& a) {
             tAnimationFrames f = a.Animation("Walk");
             return f.frames.empty() && f.flag == 0;
         }},
        {"[Error]CKFrameApp2d::AnimationPos Animation Walk not found",
         [](CAssetAccessors& a) {
             tAnimationPos p = a.AnimationPos("Walk");
             return p.animation == 0 && p.frame == 0 && p.reserved == 0;
         }},
        // An entry without an object counts as missing.
        {"KFrameApp::Font Font GUI not found", [](CAssetAccessors& a) { return !a.Font("GUI"); }},
    };
    // A fresh LogViewer per case requires each miss to log exactly one line, ending in a newline.
    for (const Case& c : cases) {
        LogViewer viewer;
        EXPECT_TRUE(c.neutral(assets)) << c.line;
        EXPECT_EQ(viewer.Lines(), std::vector<std::string>{std::string(c.line) + "\n"});
    }
}

TEST_F(AssetAccessorsTest, AnObjectWithoutThePropertyGivesTheNeutralValue)
{
    // An attached object that answers null for every property: Section, VertexBuffer and
    // MeshBounds must fall back to the same neutral values as for a missing asset.
    PropertyAsset empty;
    Attach(ASSET_IMAGESECTION, "Bare", &empty);
    Attach(ASSET_MESH, "Pimbly", &empty);
    EXPECT_EQ(assets.Section("Bare").width, 0);
    EXPECT_EQ(assets.VertexBuffer("Pimbly"), nullptr);
    tBoundingBox box = assets.MeshBounds("Pimbly");
    EXPECT_GT(box.min.x, box.max.x);
}

TEST(AssetAccessorsWithoutLoader, LogTheMissingServiceExceptForSection)
{
    // An Environment with no "AssetLoader" service registered.
    QV::Service::Environment empty;
    CAssetAccessors assets(&empty);
    // Section, BuildAssetObjects and ReleaseAssetObjects log nothing without a loader, and the
    // animation accessors word the message differently from the rest.
    const struct {
        std::function<void()> call;
        const char* line;  // null: nothing is logged
    } cases[] = {
        {[&] { assets.Texture("A"); }, "KFrameApp::Texture No AssetLoader found"},
        {[&] { assets.Section("A"); }, nullptr},
        {[&] { assets.Sound("A"); }, "KFrameApp::Sound No AssetLoader found"},
        {[&] { assets.Font("A"); }, "KFrameApp::Font No AssetLoader found"},
        {[&] { assets.VertexBuffer("A"); }, "KFrameApp::VertexBuffer No AssetLoader found"},
        {[&] { assets.Mesh("A"); }, "KFrameApp::Mesh No AssetLoader found"},
        {[&] { assets.MeshBounds("A"); }, "KFrameApp::MeshBounds No AssetLoader found"},
        {[&] { assets.Spline("A"); }, "KFrameApp::Spline No AssetLoader found"},
        {[&] { assets.Animation("A"); }, "[Error]CKFrameApp2d::Animation Missing AssetLoader Service"},
        {[&] { assets.AnimationPos("A"); }, "[Error]CKFrameApp2d::AnimationPos Missing AssetLoader Service"},
        {[&] { assets.BuildAssetObjects(); }, nullptr},
        {[&] { assets.ReleaseAssetObjects(); }, nullptr},
    };
    for (const auto& c : cases) {
        LogViewer viewer;
        c.call();
        if (c.line)
            EXPECT_EQ(viewer.Lines(), std::vector<std::string>{std::string(c.line) + "\n"});
        else
            EXPECT_TRUE(viewer.Lines().empty()) << viewer.Last();
    }
}
