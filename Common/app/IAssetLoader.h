// The asset loader's service interface ("AssetLoader"): asset definitions from the asset
// project, by type and name, each with the asset object attached to it. Plug-ins find it
// through the service locator and attach the objects they make with SetAsset.
#pragma once

#include "app/Asset.h"
#include "core/Service.h"

#include <string>

namespace QV::Strings {
class XMLElement;
}

namespace Kelvra::Asset {

// Asset type codes, named in the project by an "AssetGroup"'s "Type".
enum tAssetType {
    ASSET_NONE = 0,
    ASSET_IMAGE = 1,
    ASSET_IMAGESECTION = 2,
    ASSET_ANIMATION = 3,
    ASSET_SOUND = 4,
    ASSET_FONT = 5,
    ASSET_TEXT = 6,
    ASSET_MESH = 7,
    ASSET_SPLINE = 8
};

// The code of a "Type" value, compared exactly; ASSET_NONE for any other text.
int AssetTypeFromName(const std::string& typeName);

class IAssetLoader : public QV::Service::Service {
public:
    // Reads an asset project file; entries of earlier loads stay unless replaced.
    virtual bool LoadProject(const char* path) = 0;
    // Reports asset objects still attached, then drops every definition.
    virtual void ReleaseAll() = 0;
    virtual KAsset* GetAssetByIndex(int type, unsigned index) = 0;
    // Exact name lookup; null when the entry is missing or has no object.
    virtual KAsset* GetAsset(int type, const char* name) = 0;
    virtual unsigned GetAssetCount(int type) = 0;
    virtual QV::Strings::XMLElement* GetAssetDefinition(int type, unsigned index) = 0;
    // Attaches (or with null detaches) an object; the loader never owns it.
    virtual void SetAsset(int type, unsigned index, KAsset* asset) = 0;
    // The attribute's text ("" when absent), valid until the next call.
    virtual const char* GetAssetAttribute(int type, unsigned index, const char* attribute) = 0;
};

}  // namespace Kelvra::Asset
