// The asset project from the catalog: one group per type, images before their sections.
#include "ProjectText.h"

#include "AssetCatalog.h"
#include "TileArt.h"

#include "text/XMLElement.h"

#include <memory>

using QV::Strings::XMLElement;

namespace AssetArt {

namespace {

// Creates a group element with new and attaches it to the project. The pointer is returned so the
// caller can keep adding assets after it is attached.
XMLElement* Group(XMLElement& project, const char* type)
{
    XMLElement* group = new XMLElement("AssetGroup");
    group->SetAttribute("Type", type);
    project.AddChild(group);
    return group;
}

// Appends one asset element with its Name set and returns it, so the caller can add further
// attributes.
XMLElement* Asset(XMLElement* group, const char* element, const char* name)
{
    XMLElement* asset = new XMLElement(element);
    asset->SetAttribute("Name", name);
    group->AddChild(asset);
    return asset;
}

}  // namespace

std::string ProjectText()
{
    // The root lives on the stack. Groups appear in the order created: Image, ImageSection, Font,
    // Mesh, Sound.
    XMLElement project("AssetProject");

    XMLElement* images = Group(project, "Image");
    // Entries follow catalog order, so the atlas image is listed before the sections that point
    // into it.
    for (const ImageAsset& image : Images())
        Asset(images, "Image", image.name)->SetAttribute("File", image.file);

    XMLElement* sections = Group(project, "ImageSection");
    for (const FaceAsset& face : Faces()) {
        XMLElement* section = Asset(sections, "Section", face.name);
        // Every section names the atlas image. Its rectangle is its cell scaled by the face size:
        // column 2, row 1 gives X = 128, Y = 64, 64 by 64.
        section->SetAttribute("Image", kAtlasName);
        section->SetAttribute("X", std::to_string(face.column * kFaceSize));
        section->SetAttribute("Y", std::to_string(face.row * kFaceSize));
        section->SetAttribute("Width", std::to_string(kFaceSize));
        section->SetAttribute("Height", std::to_string(kFaceSize));
    }

    XMLElement* fonts = Group(project, "Font");
    for (const FontAsset& font : Fonts()) {
        XMLElement* element = Asset(fonts, "Font", font.name);
        element->SetAttribute("File", font.file);
        element->SetAttribute("Size", std::to_string(font.size));
    }

    XMLElement* meshes = Group(project, "Mesh");
    for (const MeshAsset& mesh : Meshes())
        Asset(meshes, "Mesh", mesh.name)->SetAttribute("File", mesh.file);

    XMLElement* sounds = Group(project, "Sound");
    for (const SoundAsset& sound : Sounds())
        Asset(sounds, "Sound", sound.name)->SetAttribute("File", sound.file);

    // Serialises the whole tree, with every group and asset added above, into one text document.
    return project.ToDocument(2);
}

}  // namespace AssetArt
