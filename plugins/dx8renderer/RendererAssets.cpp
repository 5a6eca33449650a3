// Making, attaching and releasing the renderer's asset objects.
#include "RendererAssets.h"

#include "MeshVertices.h"
#include "SoftwareRenderer.h"

#include "app/AssetImage.h"
#include "app/IAssetLoader.h"
#include "core/FindService.h"
#include "core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <strings.h>

using Kelvra::Asset::IAssetLoader;
using Kelvra::Asset::KAsset;
using Kelvra::Asset::KAssetImage;

namespace {

// The asset keeps its own copy of the section, and GetProperty hands out a pointer into it, valid
// as long as the asset.
class SectionAsset : public KAsset {
public:
    explicit SectionAsset(const tImageSection& s) : section(s) {}
    void* GetProperty(const char* name) override
    {
        // Names match without regard to case; any other name, or null, gives null.
        return name && strcasecmp(name, "Section") == 0 ? &section : nullptr;
    }
    tImageSection section;
};

class FontAsset : public KAsset {
public:
    explicit FontAsset(KFont* f) : font(f) {}
    // The asset only points at the font; Release destroys it through the renderer.
    void* GetProperty(const char* name) override { return name && strcasecmp(name, "Font") == 0 ? font : nullptr; }
    KFont* font;
};

class MeshAsset : public KAsset {
public:
    MeshAsset(KVertexBuffer* b, const tBoundingBox& box) : buffer(b), bounds(box) {}
    void* GetProperty(const char* name) override
    {
        if (!name)
            return nullptr;
        if (strcasecmp(name, "VertexBuffer") == 0)
            return buffer;
        if (strcasecmp(name, "BoundingBox") == 0)
            return &bounds;
        return nullptr;  // "Mesh": the triangles live only in the vertex buffer
    }
    KVertexBuffer* buffer;
    tBoundingBox bounds;
};

// A whole decimal number in int range; fallback for empty or malformed text.
int IntAttribute(const char* text, int fallback)
{
    if (!text || !*text)
        return fallback;
    // errno is cleared so that an ERANGE can only come from this strtol.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Trailing characters reject text such as "12px", and the bounds exclude INT_MIN:
    // "-2147483648" gives the fallback.
    if (errno != 0 || *end != 0 || value < -0x7FFFFFFFL || value > 0x7FFFFFFFL)
        return fallback;
    return int(value);
}

std::string FilePath(const std::string& folder, const char* file)
{
    std::string name = file ? file : "";
    // An empty name stays empty and an absolute one is kept; any other is joined directly to the
    // folder, which must end in a separator.
    if (name.empty() || name[0] == '/')
        return name;
    return folder + name;
}

}  // namespace

void RendererAssets::Build(QV::IEnvironment* services, SoftwareRenderer& renderer, const std::string& folder)
{
    // Without an asset loader nothing is made or attached. Images go first because sections find
    // their image's texture through the loader.
    IAssetLoader* loader = QV::FindService<IAssetLoader>(services, "AssetLoader");
    if (!loader)
        return;
    using namespace Kelvra::Asset;
    // The loader is given the raw object before the entry that owns it moves into attached; moving
    // the unique_ptr leaves that pointer valid.
    auto attach = [&](int type, unsigned index, Attached entry) {
        entry.type = type;
        entry.index = index;
        loader->SetAsset(type, index, entry.object.get());
        attached.push_back(std::move(entry));
    };
    auto name = [&](int type, unsigned i) { return loader->GetAssetAttribute(type, i, "Name"); };

    // Images that were named but did not load: their one line also stands for their sections.
    std::set<std::string> failedImages;
    // The count is asked again at each step of every loop here.
    for (unsigned i = 0; i < loader->GetAssetCount(ASSET_IMAGE); ++i) {
        std::string path = FilePath(folder, loader->GetAssetAttribute(ASSET_IMAGE, i, "File"));
        KTexture* texture = renderer.LoadTexture(path);
        if (!texture) {
            LogError("dx8renderer: image %s: cannot load \"%s\"", name(ASSET_IMAGE, i), path.c_str());
            // The failed image's name is kept so that its sections do not log a second error.
            failedImages.insert(name(ASSET_IMAGE, i));
            continue;
        }
        Attached entry;
        entry.object = std::make_unique<KAssetImage>(texture);
        entry.texture = texture;
        attach(ASSET_IMAGE, i, std::move(entry));
    }

    for (unsigned i = 0; i < loader->GetAssetCount(ASSET_IMAGESECTION); ++i) {
        std::string image = loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "Image");
        KAsset* imageAsset = loader->GetAsset(ASSET_IMAGE, image.c_str());
        tTextureHeader* texture = imageAsset ? static_cast<KAssetImage*>(imageAsset)->texture : nullptr;
        if (!texture) {
            // A section whose image already failed is skipped silently.
            if (!failedImages.count(image))
                LogError("dx8renderer: section %s: no image \"%s\"", name(ASSET_IMAGESECTION, i), image.c_str());
            continue;
        }
        int x = IntAttribute(loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "X"), 0);
        int y = IntAttribute(loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "Y"), 0);
        int w = IntAttribute(loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "Width"), -1);
        int h = IntAttribute(loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "Height"), -1);
        int flags = IntAttribute(loader->GetAssetAttribute(ASSET_IMAGESECTION, i, "Flags"), 0);
        // Missing Width or Height give -1, which passes this check; only sizes below -1 are
        // refused.
        if (w < -1 || h < -1) {
            LogError("dx8renderer: section %s: negative size", name(ASSET_IMAGESECTION, i));
            continue;
        }
        Attached entry;
        tImageSection section(texture, x, y, w, h, flags);
        // A part of its image gets a copy of that part: the 3D filter, which wraps, then never
        // reaches into the neighbouring pictures of an atlas, and the part tiles with itself.
        bool part = x > 0 || y > 0 || section.width < texture->width || section.height < texture->height;
        // When the copy fails, the section keeps the shared image texture, and entry.texture stays
        // null, so Release never destroys the image's texture through the section.
        KTexture* own = part ? renderer.CopyTexture(texture, x, y, section.width, section.height) : nullptr;
        if (own) {
            section = tImageSection(own, 0, 0, section.width, section.height, flags);
            entry.texture = own;
        }
        entry.object = std::make_unique<SectionAsset>(section);
        attach(ASSET_IMAGESECTION, i, std::move(entry));
    }

    for (unsigned i = 0; i < loader->GetAssetCount(ASSET_FONT); ++i) {
        std::string path = FilePath(folder, loader->GetAssetAttribute(ASSET_FONT, i, "File"));
        // A missing or malformed Size gives 0, passed to LoadFont as is.
        int size = IntAttribute(loader->GetAssetAttribute(ASSET_FONT, i, "Size"), 0);
        KFont* font = renderer.LoadFont(path, size);
        if (!font) {
            LogError("dx8renderer: font %s: cannot load \"%s\" at size %d", name(ASSET_FONT, i), path.c_str(), size);
            continue;
        }
        Attached entry;
        entry.object = std::make_unique<FontAsset>(font);
        entry.font = font;
        attach(ASSET_FONT, i, std::move(entry));
    }

    for (unsigned i = 0; i < loader->GetAssetCount(ASSET_MESH); ++i) {
        std::string path = FilePath(folder, loader->GetAssetAttribute(ASSET_MESH, i, "File"));
        Renderer::ObjMesh mesh;
        std::string error;
        if (!Renderer::ReadObjFile(path, mesh, error)) {
            LogError("dx8renderer: mesh %s: \"%s\": %s", name(ASSET_MESH, i), path.c_str(), error.c_str());
            continue;
        }
        // Only the vertices are moved out; mesh.bounds stays intact for the asset.
        KVertexBuffer* buffer = renderer.CreateVertexBuffer(std::move(mesh.vertices));
        Attached entry;
        entry.object = std::make_unique<MeshAsset>(buffer, mesh.bounds);
        entry.buffer = buffer;
        attach(ASSET_MESH, i, std::move(entry));
    }
}

void RendererAssets::Release(QV::IEnvironment* services, SoftwareRenderer& renderer)
{
    IAssetLoader* loader = QV::FindService<IAssetLoader>(services, "AssetLoader");
    // Sections point into images: they go first, in the reverse order of making.
    for (auto it = attached.rbegin(); it != attached.rend(); ++it) {
        // The loader slot is cleared only while it still holds this object, so an asset set there
        // since then is left in place.
        if (loader && loader->GetAssetByIndex(it->type, it->index) == it->object.get())
            loader->SetAsset(it->type, it->index, nullptr);
        // The asset object goes before the texture, font or buffer it points at.
        it->object.reset();
        if (it->texture)
            renderer.DestroyTexture(it->texture);
        if (it->font)
            renderer.DestroyFont(it->font);
        if (it->buffer)
            renderer.DestroyVertexBuffer(it->buffer);
    }
    // Clearing the list makes a second Release do nothing and lets Build run again.
    attached.clear();
}
