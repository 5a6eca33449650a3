// The application's asset accessors and its spline and animation objects.
#include "app/AssetAccessors.h"

#include "app/AssetImage.h"
#include "core/Environment.h"
#include "core/FindService.h"
#include "core/Log.h"
#include "text/StringConversion.h"
#include "text/XMLElement.h"
#include "text/XMLIterator.h"

#include <algorithm>
#include <cstdint>

using namespace Kelvra::Asset;

// Each accessor keeps one static instance of these messages, so the lookup code stays shared and
// only the wording differs.
struct CAssetAccessors::LookupTexts {
    const char* noLoader;  // null: nothing is logged without a loader
    const char* notFound;  // takes the name
    bool errorChannel;
};

// The locator is fixed here, but the loader is looked up on every call, so a loader registered
// after construction is still found.
CAssetAccessors::CAssetAccessors(QV::IEnvironment* env) : locator(env ? env : QV::Service::Environment::Instance())
{
}

CAssetAccessors::~CAssetAccessors()
{
    // Detaches the spline and animation objects before they are deleted, so the loader keeps no
    // pointer to a destroyed object.
    ReleaseAssetObjects();
}

IAssetLoader* CAssetAccessors::Loader() const
{
    return QV::FindService<IAssetLoader>(locator, "AssetLoader");
}

KAsset* CAssetAccessors::Find(int type, const std::string& name, const LookupTexts& texts)
{
    // Only the two animation accessors set errorChannel, so only their messages go to LogError.
    bool (*log)(const char*, ...) = texts.errorChannel ? LogError : Log;
    IAssetLoader* loader = Loader();
    if (!loader) {
        // Section passes a null noLoader, so a missing loader is silent there and only gives the
        // neutral value.
        if (texts.noLoader)
            log("%s", texts.noLoader);
        return nullptr;
    }
    KAsset* asset = loader->GetAsset(type, name.c_str());
    // The notFound text is a format with the name as its only argument. An entry that exists but
    // has no object attached also lands here, because GetAsset returns null for both cases.
    if (!asset)
        log(texts.notFound, name.c_str());
    return asset;
}

KTexture* CAssetAccessors::Texture(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::Texture No AssetLoader found",
                                      "KFrameApp::Texture Texture %s not found", false};
    KAsset* asset = Find(ASSET_IMAGE, name, texts);
    // The cast relies on every type-1 object being a KAssetImage; no property is asked.
    return asset ? static_cast<KAssetImage*>(asset)->texture : nullptr;
}

tImageSection CAssetAccessors::Section(const std::string& name)
{
    static const LookupTexts texts = {nullptr, "KFrameApp::Section Section (%s) not found", false};
    KAsset* asset = Find(ASSET_IMAGESECTION, name, texts);
    const tImageSection* section = asset ? static_cast<const tImageSection*>(asset->GetProperty("Section")) : nullptr;
    // The section is copied out, so a missing asset or property gives a default tImageSection.
    return section ? *section : tImageSection();
}

tSoundHandle CAssetAccessors::Sound(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::Sound No AssetLoader found", "KFrameApp::Sound Sound %s not found",
                                      false};
    KAsset* asset = Find(ASSET_SOUND, name, texts);
    // The property's pointer value is itself the sound handle, so it is cast back rather than
    // dereferenced; a missing asset gives 0.
    return asset ? reinterpret_cast<tSoundHandle>(asset->GetProperty("Sound")) : 0;
}

KFont* CAssetAccessors::Font(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::Font No AssetLoader found", "KFrameApp::Font Font %s not found",
                                      false};
    KAsset* asset = Find(ASSET_FONT, name, texts);
    return asset ? static_cast<KFont*>(asset->GetProperty("Font")) : nullptr;
}

KVertexBuffer* CAssetAccessors::VertexBuffer(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::VertexBuffer No AssetLoader found",
                                      "KFrameApp::VertexBuffer VertexBuffer %s not found", false};
    KAsset* asset = Find(ASSET_MESH, name, texts);
    return asset ? static_cast<KVertexBuffer*>(asset->GetProperty("VertexBuffer")) : nullptr;
}

Mesh::IMesh* CAssetAccessors::Mesh(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::Mesh No AssetLoader found", "KFrameApp::Mesh Mesh %s not found",
                                      false};
    // VertexBuffer, Mesh and MeshBounds all read the same mesh entry and differ only in the
    // property they ask for.
    KAsset* asset = Find(ASSET_MESH, name, texts);
    return asset ? static_cast<Mesh::IMesh*>(asset->GetProperty("Mesh")) : nullptr;
}

tBoundingBox CAssetAccessors::MeshBounds(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::MeshBounds No AssetLoader found",
                                      "KFrameApp::MeshBounds MeshBounds %s not found", false};
    KAsset* asset = Find(ASSET_MESH, name, texts);
    const tBoundingBox* box = asset ? static_cast<const tBoundingBox*>(asset->GetProperty("BoundingBox")) : nullptr;
    return box ? *box : tBoundingBox();
}

tSpline CAssetAccessors::Spline(const std::string& name)
{
    static const LookupTexts texts = {"KFrameApp::Spline No AssetLoader found", "KFrameApp::Spline Spline %s not found",
                                      false};
    KAsset* asset = Find(ASSET_SPLINE, name, texts);
    const tSpline* spline = asset ? static_cast<const tSpline*>(asset->GetProperty("Spline")) : nullptr;
    return spline ? *spline : tSpline();
}

tAnimationFrames CAssetAccessors::Animation(const std::string& name)
{
    static const LookupTexts texts = {"CKFrameApp2d::Animation Missing AssetLoader Service",
                                      "CKFrameApp2d::Animation Animation %s not found", true};
    KAsset* asset = Find(ASSET_ANIMATION, name, texts);
    const tAnimationFrames* frames = asset ? static_cast<const tAnimationFrames*>(asset->GetProperty("Animation"))
                                           : nullptr;
    return frames ? *frames : tAnimationFrames();
}

tAnimationPos CAssetAccessors::AnimationPos(const std::string& name)
{
    static const LookupTexts texts = {"CKFrameApp2d::AnimationPos Missing AssetLoader Service",
                                      "CKFrameApp2d::AnimationPos Animation %s not found", true};
    tAnimationPos pos;
    if (KAsset* asset = Find(ASSET_ANIMATION, name, texts))
        pos.animation = static_cast<int>(reinterpret_cast<intptr_t>(asset->GetProperty("AnimationID")));
    return pos;
}

int CAssetAccessors::AddAnimation(const tAnimationFrames& frames)
{
    // The list only grows: ReleaseAssetObjects leaves it as it is, so a second BuildAssetObjects
    // appends the animations again under new ids.
    animations.push_back(frames);
    return static_cast<int>(animations.size() - 1);
}

std::string CAssetAccessors::AnimationFrameSection(const tAnimationPos& pos)
{
    // A negative or past-the-end animation index gives "" rather than reading outside the list.
    if (pos.animation < 0 || static_cast<size_t>(pos.animation) >= animations.size())
        return std::string();
    const std::vector<tAnimationFrame>& frames = animations[pos.animation].frames;
    if (frames.empty())
        return std::string();
    // With 3 frames, a frame index of 5 falls back to frame 0's section, and a frame index of 2
    // gives the last frame's section.
    return frames[pos.frame < frames.size() ? pos.frame : 0].Section;
}

tImageSection CAssetAccessors::AnimationSection(const tAnimationPos& pos)
{
    // An unknown position gives "" here, which Section then looks up and reports as not found when
    // a loader exists.
    return Section(AnimationFrameSection(pos));
}

void CAssetAccessors::BuildAssetObjects()
{
    IAssetLoader* loader = Loader();
    if (!loader)
        return;
    // The count is read once, before the loop, so the walk by index uses the loader's cursor one
    // step per entry.
    for (unsigned i = 0, count = loader->GetAssetCount(ASSET_SPLINE); i < count; ++i) {
        auto object = std::make_unique<KAssetSpline>();
        // A definition that is no spline leaves the spline empty.
        object->spline.Load(loader->GetAssetDefinition(ASSET_SPLINE, i));
        // The loader holds only a raw pointer. Ownership stays in ownObjects, which is why
        // ReleaseAssetObjects detaches these entries before it deletes the objects.
        loader->SetAsset(ASSET_SPLINE, i, object.get());
        ownObjects.push_back(std::move(object));
    }
    for (unsigned i = 0, count = loader->GetAssetCount(ASSET_ANIMATION); i < count; ++i) {
        auto object = std::make_unique<KAssetAnimation>();
        const QV::Strings::XMLElement* definition = loader->GetAssetDefinition(ASSET_ANIMATION, i);
        for (XMLIterator child(definition->FirstChild()); *child; child = child.NextSibling()) {
            // Children other than "Frame" elements are skipped, and frames keep their document
            // order.
            if ((*child)->GetName() != "Frame")
                continue;
            tAnimationFrame frame;
            frame.Section = (*child)->GetAttribute("Section");
            frame.Length = StringToFloat((*child)->GetAttribute("Length"));
            object->frames.frames.push_back(frame);
        }
        // The frames are copied into the application's list, so the object and the list each hold
        // their own copy. The list index becomes the object's id.
        object->id = AddAnimation(object->frames);
        loader->SetAsset(ASSET_ANIMATION, i, object.get());
        ownObjects.push_back(std::move(object));
    }
}

bool CAssetAccessors::IsOwn(const KAsset* asset) const
{
    // A linear search over the objects made here; it compares pointers only.
    return std::any_of(ownObjects.begin(), ownObjects.end(),
                       [asset](const std::unique_ptr<KAsset>& own) { return own.get() == asset; });
}

void CAssetAccessors::DetachOwn(IAssetLoader* loader, int type)
{
    for (unsigned i = 0, count = loader->GetAssetCount(type); i < count; ++i) {
        KAsset* asset = loader->GetAssetByIndex(type, i);
        // Only entries still holding one of these objects are cleared, so an object another part
        // of the program attached in the meantime is left in place.
        if (asset && IsOwn(asset))
            loader->SetAsset(type, i, nullptr);
    }
}

void CAssetAccessors::ReleaseAssetObjects()
{
    // Without a loader there is nothing to detach, but the objects are still deleted below.
    if (IAssetLoader* loader = Loader()) {
        DetachOwn(loader, ASSET_SPLINE);
        DetachOwn(loader, ASSET_ANIMATION);
    }
    // Deleting comes last, after the loader's entries no longer point at these objects.
    ownObjects.clear();
}
