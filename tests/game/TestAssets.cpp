// Test assets for the game.
#include "game/TestAssets.h"

#include "app/AssetImage.h"
#include "core/Environment.h"
#include "math/BoundingBox.h"

using namespace Kelvra::Asset;

namespace {

// Gives the loader its asset slots by type and Name. Attach fills only slots listed here, so an
// object attached under a name missing from this project is never found.
const char* const Project = R"(<AssetProject>
  <AssetGroup Type="Image">
    <Image Name="Ghost.Orange"/><Image Name="Ghost.Red"/><Image Name="Ghost.Pink"/>
    <Image Name="Ghost.Cyan"/><Image Name="Ghost.Blue"/><Image Name="Ghost.Eaten"/>
  </AssetGroup>
  <AssetGroup Type="ImageSection">
    <Section Name="Floor.Earth"/><Section Name="Floor.Brick"/><Section Name="Floor.Glass"/>
    <Section Name="Floor.Water"/><Section Name="Floor.GhostEarth"/>
  </AssetGroup>
  <AssetGroup Type="Font"><Font Name="GUI"/><Font Name="Display"/></AssetGroup>
  <AssetGroup Type="Sound"><Sound Name="EatDot"/><Sound Name="EatGhost"/></AssetGroup>
  <AssetGroup Type="Mesh">
    <Mesh Name="Pimbly"/><Mesh Name="Ghost"/><Mesh Name="Pellet"/><Mesh Name="PowerPellet"/>
  </AssetGroup>
</AssetProject>)";

}  // namespace

// A plug-in's asset object: named parts.
class TestAssets::Object : public KAsset {
public:
    // Looks a part up by name with find, so an unknown name gives nullptr and adds no entry.
    void* GetProperty(const char* name) override
    {
        auto part = parts.find(name);
        return part == parts.end() ? nullptr : part->second;
    }
    std::map<std::string, void*> parts;
    // The "BoundingBox" part points at this member, so the box lives exactly as long as its
    // object.
    tBoundingBox box;
};

TestAssets::TestAssets()
{
    // The project must be written and loaded before any Attach, because Attach searches the loaded
    // slots by Name.
    folder.Write("game.assetproject", Project);
    loader.LoadProject(folder.PathOf("game.assetproject").c_str());
    for (const char* mesh : {"Pimbly", "Ghost", "Pellet", "PowerPellet"}) {
        auto object = std::make_unique<Object>();
        // Two opposite corners make each mesh's box span -0.3 to 0.3 on every axis.
        object->box.AddPoint(vector3(-0.3f, -0.3f, -0.3f));
        object->box.AddPoint(vector3(0.3f, 0.3f, 0.3f));
        // Parts point at members of the object and at entries of this class's maps. Map entries
        // keep their addresses when other keys are inserted, so these pointers stay valid.
        object->parts["BoundingBox"] = &object->box;
        object->parts["VertexBuffer"] = BufferOf(mesh);
        Attach(ASSET_MESH, mesh, object.get());
        objects.push_back(std::move(object));
    }
    for (const char* image : {"Ghost.Orange", "Ghost.Red", "Ghost.Pink", "Ghost.Cyan", "Ghost.Blue", "Ghost.Eaten"}) {
        auto object = std::make_unique<KAssetImage>(TextureOf(image));
        Attach(ASSET_IMAGE, image, object.get());
        objects.push_back(std::move(object));
    }
    // Each row gives a section name, the texture it draws from and its u and v range.
    // "Floor.GhostEarth" shares "Tiles.Earth" with "Floor.Earth" but uses v from 0.25 to 0.5.
    const struct {
        const char* name;
        const char* texture;
        float u0, u1, v0, v1;
    } sectionTable[] = {
        {"Floor.Earth", "Tiles.Earth", 0.0f, 0.25f, 0.0f, 0.25f},
        {"Floor.Brick", "Tiles.Brick", 0.25f, 0.5f, 0.0f, 0.25f},
        {"Floor.Glass", "Tiles.Glass", 0.5f, 0.75f, 0.0f, 0.25f},
        {"Floor.Water", "Tiles.Water", 0.75f, 1.0f, 0.0f, 0.25f},
        {"Floor.GhostEarth", "Tiles.Earth", 0.0f, 0.25f, 0.25f, 0.5f},
    };
    for (const auto& row : sectionTable) {
        tImageSection& section = sections[row.name];
        section.texture = TextureOf(row.texture);
        section.u0 = row.u0;
        section.u1 = row.u1;
        section.v0 = row.v0;
        section.v1 = row.v1;
        auto object = std::make_unique<Object>();
        object->parts["Section"] = &section;
        Attach(ASSET_IMAGESECTION, row.name, object.get());
        objects.push_back(std::move(object));
    }
    for (const char* name : {"GUI", "Display"}) {
        auto object = std::make_unique<Object>();
        object->parts["Font"] = FontOf(name);
        Attach(ASSET_FONT, name, object.get());
        objects.push_back(std::move(object));
    }
    tSoundHandle handle = 0;
    for (const char* name : {"EatDot", "EatGhost"}) {
        auto object = std::make_unique<Object>();
        // Handles start at 1 through the pre-increment. Each is stored in the part as a
        // pointer-sized value and mapped back to its name for Played.
        object->parts["Sound"] = reinterpret_cast<void*>(++handle);
        soundNames[handle] = name;
        Attach(ASSET_SOUND, name, object.get());
        objects.push_back(std::move(object));
    }
    QV::Service::Environment::Instance()->SetService("AssetLoader", &loader);
    QV::Service::Environment::Instance()->SetService("Sound", &sound);
}

// Members are destroyed in reverse order, so objects goes before loader. Every slot of each type
// from ASSET_IMAGE to ASSET_SPLINE is emptied first, so the loader keeps no pointer to them.
TestAssets::~TestAssets()
{
    QV::Service::Environment::Instance()->RemoveService("Sound");
    QV::Service::Environment::Instance()->RemoveService("AssetLoader");
    for (int type = ASSET_IMAGE; type <= ASSET_SPLINE; ++type)
        for (unsigned i = 0; i < loader.GetAssetCount(type); ++i)
            loader.SetAsset(type, i, nullptr);
}

// Sets the object on each slot of that type whose Name matches: on none when the name is absent,
// on several when it repeats.
void TestAssets::Attach(int type, const std::string& name, KAsset* object)
{
    for (unsigned i = 0; i < loader.GetAssetCount(type); ++i)
        if (name == loader.GetAssetAttribute(type, i, "Name"))
            loader.SetAsset(type, i, object);
}

// The int in the map is only there to supply an address, so each mesh name gets its own distinct
// buffer pointer for comparisons.
KVertexBuffer* TestAssets::BufferOf(const std::string& mesh)
{
    return reinterpret_cast<KVertexBuffer*>(&buffers[mesh]);
}

KTexture* TestAssets::TextureOf(const std::string& image)
{
    return &textures[image];
}

KFont* TestAssets::FontOf(const std::string& name)
{
    return &fonts[name];
}

// Maps each played handle back to its name, in play order; a handle this class never gave out
// reads "?".
std::vector<std::string> TestAssets::Played() const
{
    std::vector<std::string> names;
    for (tSoundHandle handle : sound.played) {
        auto found = soundNames.find(handle);
        names.push_back(found == soundNames.end() ? "?" : found->second);
    }
    return names;
}
