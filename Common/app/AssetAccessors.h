// CAssetAccessors: the application's view of its assets. Looks an asset up by type and name
// through the "AssetLoader" service and hands out the part callers need (a texture, an image
// section, a font, ...), logging and giving a neutral value when something is missing. It also
// makes, owns and releases the spline and animation objects and keeps the animation list.
// The application class derives from it.
//
// What the plug-ins' asset objects must give, by type:
//   1 Image         a KAssetImage (app/AssetImage.h): the texture is read from its first member
//   2 ImageSection  "Section": a pointer to a tImageSection
//   4 Sound         "Sound": the sound handle itself, as the pointer value
//   5 Font          "Font": the KFont pointer
//   7 Mesh          "VertexBuffer": the renderer's vertex buffer pointer; "Mesh": a Mesh::IMesh
//                   pointer (may be null); "BoundingBox": a pointer to a tBoundingBox
// A missing property gives the accessor's neutral value.
#pragma once

#include "app/Animation.h"
#include "app/FrameAssets.h"
#include "app/IAssetLoader.h"
#include "app/IMesh.h"
#include "app/KRenderer.h"
#include "app/KSound.h"
#include "math/BoundingBox.h"
#include "math/ImageSection.h"

#include <memory>
#include <string>
#include <vector>

namespace QV {
class IEnvironment;
}

class CAssetAccessors {
public:
    // A null locator means the process-wide one.
    explicit CAssetAccessors(QV::IEnvironment* locator = nullptr);
    virtual ~CAssetAccessors();
    CAssetAccessors(const CAssetAccessors&) = delete;
    CAssetAccessors& operator=(const CAssetAccessors&) = delete;

    KTexture* Texture(const std::string& name);
    tImageSection Section(const std::string& name);
    tSoundHandle Sound(const std::string& name);
    KFont* Font(const std::string& name);
    KVertexBuffer* VertexBuffer(const std::string& name);
    Mesh::IMesh* Mesh(const std::string& name);
    tBoundingBox MeshBounds(const std::string& name);
    tSpline Spline(const std::string& name);
    tAnimationFrames Animation(const std::string& name);
    tAnimationPos AnimationPos(const std::string& name);

    // Appends a copy to the animation list; the index is the animation's id.
    int AddAnimation(const tAnimationFrames& frames);
    // The section name of the position's frame (the first frame for a frame index beyond the
    // animation); "" for an unknown or empty animation.
    std::string AnimationFrameSection(const tAnimationPos& pos);
    tImageSection AnimationSection(const tAnimationPos& pos);

    // Makes a spline object for every "Spline" entry and an animation object for every
    // "Animation" entry and attaches them to the loader's entries.
    void BuildAssetObjects();
    // Detaches and deletes the objects BuildAssetObjects made.
    void ReleaseAssetObjects();

private:
    Kelvra::Asset::IAssetLoader* Loader() const;
    struct LookupTexts;
    // The named asset of a type; logs the lookup's texts when the loader or the asset is
    // missing.
    Kelvra::Asset::KAsset* Find(int type, const std::string& name, const LookupTexts& texts);
    // Detaches every entry of the type that holds one of the objects made here.
    void DetachOwn(Kelvra::Asset::IAssetLoader* loader, int type);
    bool IsOwn(const Kelvra::Asset::KAsset* asset) const;

    QV::IEnvironment* locator;
    std::vector<tAnimationFrames> animations;
    std::vector<std::unique_ptr<Kelvra::Asset::KAsset>> ownObjects;
};
