// KAssetImage: the shape every image asset object has (asset type 1). The renderer makes
// them; the frame reads the texture straight from the first member, asking no property.
#pragma once

#include "app/Asset.h"
#include "math/TextureHeader.h"

namespace Kelvra::Asset {

class KAssetImage : public KAsset {
public:
    explicit KAssetImage(tTextureHeader* tex = nullptr) : texture(tex) {}
    void* GetProperty(const char*) override { return nullptr; }

    tTextureHeader* texture;  // first member; owned by whoever made the object
};

}  // namespace Kelvra::Asset
