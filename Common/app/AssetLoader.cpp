// The asset loader: reading the asset project and looking entries up.
#include "app/AssetLoader.h"

#include "core/Log.h"
#include "text/XML.h"
#include "text/XMLIterator.h"

#include <iterator>

using QV::Strings::XMLElement;

namespace Kelvra::Asset {

// The type number is the name's position plus one: Image is 1, Mesh is 7 and Spline is 8. The
// match is exact and case-sensitive, and any other name gives ASSET_NONE.
int AssetTypeFromName(const std::string& typeName)
{
    static const char* const names[] = {"Image", "ImageSection", "Animation", "Sound",
                                        "Font",  "Text",         "Mesh",      "Spline"};
    for (int i = 0; i < 8; ++i) {
        if (typeName == names[i])
            return i + 1;
    }
    return ASSET_NONE;
}

KAssetLoader* KAssetLoader::Instance()
{
    // Made on the first call and destroyed at process exit. Its destructor then runs ReleaseAll.
    static KAssetLoader loader;
    return &loader;
}

KAssetLoader::~KAssetLoader()
{
    ReleaseAll();
}

bool KAssetLoader::LoadProject(const char* path)
{
    XML document(false);
    // A null path fails before anything is read, and the table is left as it is.
    if (!path || !document.Load(path))
        return false;
    XMLElement* project = document.FindElement("AssetProject");
    if (!project)
        return false;
    // The cursor is reset before any names are added, because a new name sorted before the
    // cursor's entry would shift the indices it remembers.
    cursor.type = -1;
    // A second project adds to the table rather than replacing it.
    AddGroups(project);
    return true;
}

void KAssetLoader::AddGroups(XMLElement* project)
{
    for (XMLIterator group(project->FirstChild()); *group; group = group.NextSibling()) {
        if ((*group)->GetName() != "AssetGroup")
            continue;
        int type = AssetTypeFromName((*group)->GetAttribute("Type"));
        if (type == ASSET_NONE)
            continue;
        NameTable& names = table[type];
        for (XMLIterator asset((*group)->FirstChild()); *asset; asset = asset.NextSibling()) {
            // operator[] creates the entry for a new name. A repeated name within a type replaces
            // the earlier definition and detaches its object.
            Entry& entry = names[(*asset)->GetAttribute("Name")];
            // A deep copy, because the document is destroyed when LoadProject returns.
            entry.definition.reset((*asset)->Clone(true));
            entry.asset = nullptr;
        }
    }
}

void KAssetLoader::ReleaseAll()
{
    for (auto& [type, names] : table) {
        for (auto& [name, entry] : names) {
            // It only logs: the loader does not own the objects, so clearing the table deletes
            // just the definitions.
            if (entry.asset)
                LogError("Asset %s is still allocated!", name.c_str());
        }
    }
    table.clear();
    cursor.type = -1;
}

KAssetLoader::Entry* KAssetLoader::EntryAt(int type, unsigned index)
{
    auto names = table.find(type);
    if (names == table.end() || index >= names->second.size())
        return nullptr;
    // A forward request steps on from the last entry: from index 3, index 5 takes two steps. A
    // backward request or another type walks from the start, so index 2 takes two steps from
    // begin.
    if (cursor.type == type && cursor.index <= index) {
        std::advance(cursor.position, index - cursor.index);
    } else {
        cursor.type = type;
        cursor.position = std::next(names->second.begin(), index);
    }
    cursor.index = index;
    return &cursor.position->second;
}

KAsset* KAssetLoader::GetAssetByIndex(int type, unsigned index)
{
    Entry* entry = EntryAt(type, index);
    return entry ? entry->asset : nullptr;
}

KAsset* KAssetLoader::GetAsset(int type, const char* name)
{
    auto names = table.find(type);
    if (names == table.end() || !name)
        return nullptr;
    // Lookup by name is an exact byte comparison within the type.
    auto entry = names->second.find(name);
    return entry == names->second.end() ? nullptr : entry->second.asset;
}

unsigned KAssetLoader::GetAssetCount(int type)
{
    auto names = table.find(type);
    return names == table.end() ? 0 : static_cast<unsigned>(names->second.size());
}

XMLElement* KAssetLoader::GetAssetDefinition(int type, unsigned index)
{
    Entry* entry = EntryAt(type, index);
    return entry ? entry->definition.get() : nullptr;
}

void KAssetLoader::SetAsset(int type, unsigned index, KAsset* asset)
{
    // An unknown type or an out-of-range index is ignored silently.
    if (Entry* entry = EntryAt(type, index))
        entry->asset = asset;
}

const char* KAssetLoader::GetAssetAttribute(int type, unsigned index, const char* attribute)
{
    // Shared by every caller: the text stays valid until the next call.
    static std::string value;
    Entry* entry = EntryAt(type, index);
    // A missing entry or a null attribute name gives "".
    value = (entry && attribute) ? entry->definition->GetAttribute(attribute) : std::string();
    return value.c_str();
}

}  // namespace Kelvra::Asset
