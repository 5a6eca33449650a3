// Every asset the game ships, in one place: which file each one is, what makes it, and where
// the tile faces sit in the atlas. The generator writes the files from it and the asset
// project from the same tables, so the two never disagree.
#pragma once

#include "Canvas.h"
#include "MeshArt.h"

#include <cstdint>
#include <vector>

namespace AssetArt {

struct ImageAsset {
    const char* name;
    const char* file;
    Canvas (*paint)();  // null for the atlas, which is put together from the faces
};

// A tile face: a section of the atlas, in whole face-sized cells.
struct FaceAsset {
    const char* name;
    int32_t column, row;
    Canvas (*paint)();
};

struct MeshAsset {
    const char* name;
    const char* file;
    ArtMesh (*make)();
};

struct SoundAsset {
    const char* name;
    const char* file;
    std::vector<int16_t> (*make)();
};

// Fonts are the DejaVu TrueType files, copied by the build; Size is the pixel height.
struct FontAsset {
    const char* name;
    const char* file;
    int32_t size;
};

constexpr const char* kProjectFile = "pimbleland.assetproject";
constexpr const char* kAtlasName = "Tiles";
constexpr int32_t kAtlasColumns = 4, kAtlasRows = 2;

const std::vector<ImageAsset>& Images();  // the atlas first
const std::vector<FaceAsset>& Faces();
const std::vector<MeshAsset>& Meshes();
const std::vector<SoundAsset>& Sounds();
const std::vector<FontAsset>& Fonts();

// The atlas: every face painted into its cell, the unused cells transparent.
Canvas PaintAtlas();

}  // namespace AssetArt
