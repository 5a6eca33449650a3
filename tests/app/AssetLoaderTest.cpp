// KAssetLoader: the asset project read from XML, entries by type, name and index, attached
// objects, ReleaseAll; and the application-data start-up that loads the project.
#include "app/AppData.h"
#include "app/AssetLoader.h"
#include "support/TempFolder.h"
#include "plat/environment.h"
#include "plat/testhooks.h"
#include "support/LogViewer.h"
#include "support/WideName.h"
#include "text/StringConversion.h"
#include "win/AppPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace Kelvra::Asset;

namespace {

// An object to attach; the loader never owns or deletes it.
class StubAsset : public KAsset {
public:
    // Never answers a property, because these tests only check which object sits at which entry.
    void* GetProperty(const char*) override { return nullptr; }
};

class AssetLoaderTest : public ::testing::Test {
protected:
    // Writes a project file and loads it into the loader under test.
    bool Load(const std::string& text, const std::string& file = "test.assetproject")
    {
        folder.Write(file, text);
        return loader.LoadProject(folder.PathOf(file).c_str());
    }
    std::string NameAt(int type, unsigned index)
    {
        return loader.GetAssetDefinition(type, index) ? loader.GetAssetAttribute(type, index, "Name") : "<none>";
    }

    TempFolder folder;
    KAssetLoader loader;
};

// The Image group has three entries under different element names; lower-case "image", "Movie" and
// the plain Group element must be skipped; the Sound group has two entries without a Name.
const char* const kProject = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AssetProject>
  <AssetGroup Type="Image">
    <Image Name="B" File="b.tga"/>
    <Image Name="A" File="a.tga"/>
    <Anything Name="a" File="lower.tga"/>
  </AssetGroup>
  <AssetGroup Type="image">
    <Image Name="Skipped" File="x.tga"/>
  </AssetGroup>
  <AssetGroup Type="Movie">
    <Movie Name="Skipped"/>
  </AssetGroup>
  <Group Type="Sound">
    <Sound Name="NotAGroup"/>
  </Group>
  <AssetGroup Type="Spline">
    <Spline Name="Path"><Point X="1" Y="2"/><Point X="3" Y="4"/></Spline>
  </AssetGroup>
  <AssetGroup Type="Sound">
    <Sound File="first.wav"/>
    <Sound File="second.wav"/>
  </AssetGroup>
</AssetProject>
)";

}  // namespace

TEST(AssetType, GroupTypesMapToTheirCodesExactly)
{
    const struct {
        const char* name;
        int code;
    } cases[] = {{"Image", 1}, {"ImageSection", 2}, {"Animation", 3}, {"Sound", 4}, {"Font", 5},
                 {"Text", 6},  {"Mesh", 7},         {"Spline", 8},    {"image", 0}, {"MESH", 0},
                 {"", 0},      {"Image ", 0},       {"Sprite", 0}};
    // Matching is exact and case-sensitive, with no trimming: codes 1 to 8 for the eight known
    // names, and 0 for anything else, including the empty string.
    for (const auto& c : cases)
        EXPECT_EQ(AssetTypeFromName(c.name), c.code) << '"' << c.name << '"';
}

TEST_F(AssetLoaderTest, GroupsAreReadByTypeAndAssetsKeptInNameOrder)
{
    ASSERT_TRUE(Load(kProject));

    // Byte order, not file order: "A" < "B" < "a"; any element name counts as an asset.
    ASSERT_EQ(loader.GetAssetCount(ASSET_IMAGE), 3u);
    EXPECT_EQ(NameAt(ASSET_IMAGE, 0), "A");
    EXPECT_EQ(NameAt(ASSET_IMAGE, 1), "B");
    EXPECT_EQ(NameAt(ASSET_IMAGE, 2), "a");
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_IMAGE, 2, "File"), "lower.tga");

    // Lower-case "image", an unknown type and a child that is no "AssetGroup" add nothing.
    EXPECT_EQ(loader.GetAssetCount(ASSET_SOUND), 1u);
    EXPECT_EQ(loader.GetAssetCount(ASSET_TEXT), 0u);
    EXPECT_EQ(loader.GetAssetCount(ASSET_NONE), 0u);

    // Without "Name" the key is ""; the second such asset replaces the first.
    EXPECT_EQ(NameAt(ASSET_SOUND, 0), "");
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_SOUND, 0, "File"), "second.wav");
}

TEST_F(AssetLoaderTest, DefinitionsAreDeepCopiesThatOutliveTheDocument)
{
    // The project file is deleted right after loading, so everything read below must come from the
    // loader's own copy.
    ASSERT_TRUE(Load(kProject));
    std::filesystem::remove(folder.PathOf("test.assetproject"));

    QV::Strings::XMLElement* spline = loader.GetAssetDefinition(ASSET_SPLINE, 0);
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->GetName(), "Spline");
    // The copy is its own root, and its first child points back to the copy rather than into the
    // deleted document.
    EXPECT_EQ(spline->GetParent(), nullptr);
    ASSERT_EQ(spline->GetChildCount(), 2u);
    EXPECT_EQ(spline->FirstChild()->GetAttribute("X"), "1");
    EXPECT_EQ(spline->FirstChild()->GetParent(), spline);
}

TEST_F(AssetLoaderTest, IndexAndNameLookupsMissCleanly)
{
    ASSERT_TRUE(Load(kProject));
    // Only index 1, which is "B" in name order, gets an object.
    StubAsset object;
    loader.SetAsset(ASSET_IMAGE, 1, &object);

    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, "B"), &object);
    EXPECT_EQ(loader.GetAssetByIndex(ASSET_IMAGE, 1), &object);
    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, "b"), nullptr);  // case matters
    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, "A"), nullptr);  // entry without object
    EXPECT_EQ(loader.GetAsset(ASSET_FONT, "B"), nullptr);   // type without entries
    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, nullptr), nullptr);

    // One past the end and a missing type: null, "", no change.
    EXPECT_EQ(loader.GetAssetByIndex(ASSET_IMAGE, 3), nullptr);
    EXPECT_EQ(loader.GetAssetDefinition(ASSET_IMAGE, 3), nullptr);
    EXPECT_EQ(loader.GetAssetDefinition(ASSET_MESH, 0), nullptr);
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_IMAGE, 3, "Name"), "");
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_TEXT, 0, "Name"), "");
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_IMAGE, 0, "NoSuchAttribute"), "");
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_IMAGE, 0, nullptr), "");
    // An index one past the end and a type without entries: SetAsset must change nothing and add
    // no entry, as the loop and the count confirm.
    loader.SetAsset(ASSET_IMAGE, 3, &object);
    loader.SetAsset(ASSET_MESH, 0, &object);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(loader.GetAssetByIndex(ASSET_IMAGE, i), i == 1 ? &object : nullptr) << i;
    EXPECT_EQ(loader.GetAssetCount(ASSET_MESH), 0u);

    // Detaches the object before the stack object goes out of scope.
    loader.SetAsset(ASSET_IMAGE, 1, nullptr);
}

TEST_F(AssetLoaderTest, ASecondProjectAddsAndReplacesWithObjectsDetached)
{
    // After the first project, "A" holds object a and "B" holds object b.
    ASSERT_TRUE(Load(kProject));
    StubAsset a, b;
    loader.SetAsset(ASSET_IMAGE, 0, &a);
    loader.SetAsset(ASSET_IMAGE, 1, &b);

    // The second project redefines "A" and adds "C"; since 'C' sorts before 'a', the order becomes
    // A, B, C, a.
    ASSERT_TRUE(Load(R"(<AssetProject><AssetGroup Type="Image"><Image Name="A" File="new.tga"/>
                        <Image Name="C"/></AssetGroup></AssetProject>)",
                     "second.assetproject"));
    ASSERT_EQ(loader.GetAssetCount(ASSET_IMAGE), 4u);
    EXPECT_STREQ(loader.GetAssetAttribute(ASSET_IMAGE, 0, "File"), "new.tga");
    // Replacing the definition of "A" drops its object, while "B" keeps b; the Spline group of the
    // first project also stays.
    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, "A"), nullptr);
    EXPECT_EQ(loader.GetAsset(ASSET_IMAGE, "B"), &b);
    EXPECT_EQ(NameAt(ASSET_IMAGE, 2), "C");
    EXPECT_EQ(loader.GetAssetCount(ASSET_SPLINE), 1u);

    loader.SetAsset(ASSET_IMAGE, 1, nullptr);
}

TEST_F(AssetLoaderTest, IndicesFollowNamesAddedBetweenWalks)
{
    ASSERT_TRUE(Load(kProject));
    EXPECT_EQ(NameAt(ASSET_IMAGE, 1), "B");  // a walk stands on "B"
    ASSERT_TRUE(Load(R"(<AssetProject><AssetGroup Type="Image"><Image Name="AB"/></AssetGroup></AssetProject>)",
                     "second.assetproject"));
    EXPECT_EQ(NameAt(ASSET_IMAGE, 2), "B");  // "AB" now stands before it
    // Walking indices 0 to 3 must give the merged order A, AB, B, a.
    const char* const expected[] = {"A", "AB", "B", "a"};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(NameAt(ASSET_IMAGE, i), expected[i]) << i;
    EXPECT_EQ(NameAt(ASSET_IMAGE, 2), "B");  // backwards after forwards
    EXPECT_EQ(NameAt(ASSET_IMAGE, 0), "A");
    EXPECT_EQ(NameAt(ASSET_IMAGE, 3), "a");
    EXPECT_EQ(NameAt(ASSET_SPLINE, 0), "Path");  // another type in between
    EXPECT_EQ(NameAt(ASSET_IMAGE, 3), "a");
    // ReleaseAll empties the table, so even index 0 finds no entry.
    loader.ReleaseAll();
    EXPECT_EQ(NameAt(ASSET_IMAGE, 0), "<none>");
}

TEST_F(AssetLoaderTest, UnreadableOrForeignFilesFailAndKeepTheTable)
{
    // Each failing load below must leave the table from kProject as it was.
    ASSERT_TRUE(Load(kProject));
    EXPECT_FALSE(loader.LoadProject(folder.PathOf("missing.assetproject").c_str()));
    EXPECT_FALSE(loader.LoadProject(nullptr));
    // A root not named AssetProject, an unclosed document and an empty file all fail.
    EXPECT_FALSE(Load("<Project><AssetGroup Type=\"Font\"><Font Name=\"GUI\"/></AssetGroup></Project>", "a"));
    EXPECT_FALSE(Load("<AssetProject><AssetGroup Type=\"Font\"><Font Name=\"GUI\"/></AssetGroup>", "b"));
    EXPECT_FALSE(Load("", "c"));
    EXPECT_EQ(loader.GetAssetCount(ASSET_FONT), 0u);
    EXPECT_EQ(loader.GetAssetCount(ASSET_IMAGE), 3u);

    // The project need not be the root, and a project of skipped groups still loads.
    EXPECT_TRUE(
        Load("<Pack><AssetProject><AssetGroup Type=\"Font\"><Font Name=\"GUI\"/></AssetGroup>"
             "</AssetProject></Pack>",
             "d"));
    EXPECT_EQ(loader.GetAssetCount(ASSET_FONT), 1u);
    EXPECT_TRUE(Load("<AssetProject><AssetGroup Type=\"fonts\"/></AssetProject>", "e"));
}

TEST_F(AssetLoaderTest, ReleaseAllReportsAttachedObjectsAndEmptiesTheTable)
{
    ASSERT_TRUE(Load(kProject));
    StubAsset image, sound;
    loader.SetAsset(ASSET_IMAGE, 2, &image);
    loader.SetAsset(ASSET_SOUND, 0, &sound);
    loader.SetAsset(ASSET_SPLINE, 0, &image);

    LogViewer viewer;
    // One error line per entry still holding an object; the sound entry's name is empty, hence the
    // double space in the second line.
    loader.ReleaseAll();
    // Types in code order, names in byte order; the objects are left to their makers.
    EXPECT_EQ(viewer.Lines(),
              (std::vector<std::string>{"[Error]Asset a is still allocated!\n", "[Error]Asset  is still allocated!\n",
                                        "[Error]Asset Path is still allocated!\n"}));
    // Type codes 0 through 8 all end up empty.
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(loader.GetAssetCount(type), 0u) << type;

    // With the table already empty, a second ReleaseAll has nothing to report.
    viewer.Clear();
    loader.ReleaseAll();
    EXPECT_TRUE(viewer.Lines().empty());
}

TEST(AssetLoaderSingleton, IsOneObjectForTheProcess)
{
    // Repeated calls return the same non-null loader.
    EXPECT_EQ(KAssetLoader::Instance(), KAssetLoader::Instance());
    EXPECT_NE(KAssetLoader::Instance(), nullptr);
}

// InitAppData reads the project from the program folder, after creating the per-user data
// folder for a non-empty sub-folder name.
class AppDataTest : public ::testing::Test {
protected:
    // Points the per-user data folder at the temp folder's "data" and the registry at the temp
    // folder, then writes a one-font project into the program folder under a name holding the
    // process id, so that test processes running at once do not share the file.
    void SetUp() override
    {
        SetEnvironmentVariableA("XDG_DATA_HOME", home.PathOf("data").c_str());
        plat::test::UseRegistryIn(home.Folder().c_str());
        projectPath = AppPathString("qvtest-%d.assetproject", static_cast<int>(getpid()));
        // InitAppData takes the bare file name and looks it up in the program folder.
        projectFile = projectPath.substr(projectPath.find_last_of('/') + 1);
        FILE* out = std::fopen(projectPath.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("<AssetProject><AssetGroup Type=\"Font\"><Font Name=\"GUI\"/></AssetGroup></AssetProject>", out);
        std::fclose(out);
    }
    // Undoes SetUp in reverse order: deletes the project, empties the process-wide loader, clears
    // the remembered sub-folder name through a load that fails, then restores the registry and the
    // environment.
    void TearDown() override
    {
        std::remove(projectPath.c_str());
        KAssetLoader::Instance()->ReleaseAll();
        InitAppData(std::string("missing.assetproject"), std::string());  // forgets the sub-folder name
        plat::test::UseRegistryIn(nullptr);
        SetEnvironmentVariableA("XDG_DATA_HOME", nullptr);
    }

    TempFolder home;
    std::string projectPath;
    std::string projectFile;
};

TEST_F(AppDataTest, AnEmptySubFolderLoadsTheProjectFromTheProgramFolder)
{
    // An empty sub-folder name loads from the program folder without creating any data folder; a
    // missing project file makes InitAppData return false.
    EXPECT_TRUE(InitAppData(projectFile, std::string()));
    EXPECT_EQ(KAssetLoader::Instance()->GetAssetCount(ASSET_FONT), 1u);
    EXPECT_EQ(GetAppDataFolderName(), L"");
    EXPECT_FALSE(home.Exists("data"));
    EXPECT_FALSE(InitAppData(std::string("missing.assetproject"), std::string()));
}

TEST_F(AppDataTest, ASubFolderIsCreatedFirstAndNamesTheDataPaths)
{
    // The wide overload; the sub-folder is created under the data folder before the project is
    // loaded.
    EXPECT_TRUE(InitAppData(WideName(projectFile), std::wstring(L"Pimble")));
    EXPECT_TRUE(std::filesystem::is_directory(home.PathOf("data/Pimble")));
    EXPECT_EQ(GetAppDataFolderName(), L"Pimble");
    // Joined with the first separator of "\\/".
    std::string expected = home.PathOf("data") + "\\Pimble\\save.dat";
    EXPECT_EQ(GetUserDataPath(std::string("save.dat")), expected);
    // The wide overload gives the same path as the narrow one, converted.
    EXPECT_EQ(GetUserDataPath(std::wstring(L"save.dat")), StringToWString(expected));
    EXPECT_EQ(KAssetLoader::Instance()->GetAssetCount(ASSET_FONT), 1u);
}

TEST_F(AppDataTest, AFolderThatCannotBeMadeLoadsNothing)
{
    // A plain file named Blocked stands where the folder must go, so Blocked/Inner cannot be
    // created; InitAppData returns false and loads no project.
    home.Write("data/Blocked", "a file where the folder should go");
    EXPECT_FALSE(InitAppData(projectFile, std::string("Blocked/Inner")));
    EXPECT_EQ(KAssetLoader::Instance()->GetAssetCount(ASSET_FONT), 0u);
}
