// The tables of shipped assets.
#include "AssetCatalog.h"

#include "GhostArt.h"
#include "SoundArt.h"
#include "TileArt.h"

namespace AssetArt {

namespace {

// Each ghost skin is the same painter with a different RGB colour given as 0..255 bytes.
Canvas OrangeSkin()
{
    return PaintGhostSkin({255, 150, 40});
}
Canvas RedSkin()
{
    return PaintGhostSkin({232, 36, 36});
}
Canvas PinkSkin()
{
    return PaintGhostSkin({255, 132, 200});
}
Canvas CyanSkin()
{
    return PaintGhostSkin({48, 214, 232});
}

// Colour channels here are floats from 0 to 1.
const float kPelletColour[3] = {1.0f, 0.86f, 0.68f};
const float kPowerPelletColour[3] = {1.0f, 0.62f, 0.86f};

ArtMesh Pellet()
{
    return MakeBall(0.08f, kPelletColour);
}
// Differs from Pellet only in MakeBall's first argument, 0.2 against 0.08, and in its colour.
ArtMesh PowerPellet()
{
    return MakeBall(0.2f, kPowerPelletColour);
}

}  // namespace

// The table is a function-local static, built once on the first call and kept until the program
// ends, so the returned reference stays valid.
const std::vector<ImageAsset>& Images()
{
    // The atlas entry has no painter, unlike the six ghost skins.
    static const std::vector<ImageAsset> images = {
        {kAtlasName, "gfx/tiles.tga", nullptr},
        {"Ghost.Orange", "gfx/ghost_orange.tga", OrangeSkin},
        {"Ghost.Red", "gfx/ghost_red.tga", RedSkin},
        {"Ghost.Pink", "gfx/ghost_pink.tga", PinkSkin},
        {"Ghost.Cyan", "gfx/ghost_cyan.tga", CyanSkin},
        {"Ghost.Blue", "gfx/ghost_blue.tga", PaintFrightenedSkin},
        {"Ghost.Eaten", "gfx/ghost_eaten.tga", PaintEatenSkin},
    };
    return images;
}

const std::vector<FaceAsset>& Faces()
{
    // The two numbers are the face's column and row in the atlas; PaintAtlas places each face
    // there, so each pair must lie inside kAtlasColumns by kAtlasRows.
    static const std::vector<FaceAsset> faces = {
        {"Floor.Earth", 0, 0, PaintEarth}, {"Floor.GhostEarth", 1, 0, PaintGhostEarth},
        {"Floor.Glass", 2, 0, PaintGlass}, {"Floor.Brick", 3, 0, PaintBrick},
        {"Floor.Water", 0, 1, PaintWater},
    };
    return faces;
}

const std::vector<MeshAsset>& Meshes()
{
    static const std::vector<MeshAsset> meshes = {
        {"Pimbly", "mesh/pimbly.obj", MakePimbly},
        {"Ghost", "mesh/ghost.obj", MakeGhost},
        {"Pellet", "mesh/pellet.obj", Pellet},
        {"PowerPellet", "mesh/powerpellet.obj", PowerPellet},
    };
    return meshes;
}

const std::vector<SoundAsset>& Sounds()
{
    static const std::vector<SoundAsset> sounds = {
        {"EatDot", "sfx/eatdot.wav", SynthEatDot},
        {"EatGhost", "sfx/eatghost.wav", SynthEatGhost},
    };
    return sounds;
}

const std::vector<FontAsset>& Fonts()
{
    static const std::vector<FontAsset> fonts = {
        {"GUI", "fonts/DejaVuSans.ttf", 13},
        {"Display", "fonts/DejaVuSans-Bold.ttf", 28},
    };
    return fonts;
}

Canvas PaintAtlas()
{
    // Each face is painted and copied to column * kFaceSize, row * kFaceSize in table order;
    // Floor.Water, at column 0 and row 1, lands at (0, kFaceSize).
    Canvas atlas(kAtlasColumns * kFaceSize, kAtlasRows * kFaceSize);
    for (const FaceAsset& face : Faces())
        atlas.Blit(face.paint(), face.column * kFaceSize, face.row * kFaceSize);
    return atlas;
}

}  // namespace AssetArt
