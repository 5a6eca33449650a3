// The asset objects the renderer makes from the asset project: images (type 1, the texture
// first), sections (2, "Section"), fonts (5, "Font") and meshes (7, "VertexBuffer", "Mesh",
// "BoundingBox"). Definitions, with File relative to the program folder:
//   <Image Name="Tiles" File="gfx/tiles.tga"/>
//   <Section Name="Floor.Earth" Image="Tiles" X="0" Y="0" Width="64" Height="64" [Flags="0"]/>
//   <Font Name="GUI" File="fonts/DejaVuSans.ttf" Size="13"/>       (Size: pixel height)
//   <Mesh Name="Pimbly" File="mesh/pimbly.obj"/>
// A section that is a part of its image (a face of the tile atlas) gets a texture of its own
// holding that part, so that filtering never mixes in the atlas's neighbouring pictures.
// An entry that cannot be made is logged and left without an object.
#pragma once

#include "app/Asset.h"
#include "core/IService.h"

#include <memory>
#include <string>
#include <vector>

class SoftwareRenderer;
class KFont;
class KVertexBuffer;
struct tTextureHeader;

class RendererAssets {
public:
    // Makes and attaches the objects of the "AssetLoader" service's entries, images first.
    void Build(QV::IEnvironment* services, SoftwareRenderer& renderer, const std::string& folder);
    // Detaches every object (where the loader still holds it), frees what it holds, deletes it.
    void Release(QV::IEnvironment* services, SoftwareRenderer& renderer);
    size_t Count() const { return attached.size(); }

private:
    struct Attached {
        int type = 0;
        unsigned index = 0;
        std::unique_ptr<Kelvra::Asset::KAsset> object;
        tTextureHeader* texture = nullptr;
        KFont* font = nullptr;
        KVertexBuffer* buffer = nullptr;
    };

    std::vector<Attached> attached;
};
