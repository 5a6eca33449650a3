// KAsset: the base of every asset object, the run-time form of an asset project entry.
// Objects are made by the application frame (splines, animations) or by the plug-ins (images,
// sections, sounds, fonts, meshes) and attached to the asset loader's entries.
#pragma once

namespace Kelvra::Asset {

class KAsset {
public:
    // Reserved query; no caller reads it, and the frame's own kinds answer false.
    virtual bool Query() const { return false; }
    // A named part of the asset; null for a name the kind does not know.
    virtual void* GetProperty(const char* name) = 0;
    virtual ~KAsset() {}
};

}  // namespace Kelvra::Asset
