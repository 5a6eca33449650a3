// KAssetLoader: the process-wide asset loader. One table from asset type to (name -> entry);
// an entry owns a deep copy of the asset's XML definition and points at the asset object
// attached to it. Names are kept in byte order, and an asset's index is its place in that
// order within its type.
#pragma once

#include "app/IAssetLoader.h"
#include "text/XMLElement.h"

#include <map>
#include <memory>
#include <string>

namespace Kelvra::Asset {

class KAssetLoader : public IAssetLoader {
public:
    static KAssetLoader* Instance();

    KAssetLoader() = default;
    ~KAssetLoader() override;
    KAssetLoader(const KAssetLoader&) = delete;
    KAssetLoader& operator=(const KAssetLoader&) = delete;

    bool LoadProject(const char* path) override;
    void ReleaseAll() override;
    KAsset* GetAssetByIndex(int type, unsigned index) override;
    KAsset* GetAsset(int type, const char* name) override;
    unsigned GetAssetCount(int type) override;
    QV::Strings::XMLElement* GetAssetDefinition(int type, unsigned index) override;
    void SetAsset(int type, unsigned index, KAsset* asset) override;
    const char* GetAssetAttribute(int type, unsigned index, const char* attribute) override;

private:
    struct Entry {
        std::unique_ptr<QV::Strings::XMLElement> definition;
        KAsset* asset = nullptr;
    };
    typedef std::map<std::string, Entry> NameTable;

    // Reads the groups of a project element into the table.
    void AddGroups(QV::Strings::XMLElement* project);
    // The index-th entry of a type; null when the type or the index is missing.
    Entry* EntryAt(int type, unsigned index);

    std::map<int, NameTable> table;
    // The entry EntryAt found last, so that a walk by index takes one step per entry. Any
    // change to the table forgets it.
    struct Cursor {
        int type = -1;
        unsigned index = 0;
        NameTable::iterator position;
    } cursor;
};

}  // namespace Kelvra::Asset
