// The assets the build writes into the program folder: the asset project names everything the
// game asks for, and every file it names reads back with the reader that will load it (the
// engine's TGA reader, ReadWav, an OBJ parser), with the sizes and properties the game relies
// on. The shipped stages load and use only faces the project defines.
#include "Level.h"

#include "app/AssetLoader.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageSet.h"
#include "dx8sound/core/WavFile.h"
#include "io/FileStream.h"

#include <gtest/gtest.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

using namespace Kelvra::Asset;
using QV::Graphic::ImageData;

namespace {

// The program folder with its trailing slash; every File attribute is appended to it.
const std::string kProgram = std::string(QV_PROGRAM_DIR) + "/";

class ShippedAssetsTest : public ::testing::Test {
protected:
    // The ASSERT ends the test at once if the project does not load, so every test body starts
    // with the loader holding the project.
    void SetUp() override { ASSERT_TRUE(loader.LoadProject((kProgram + "pimbleland.assetproject").c_str())); }

    // Name -> definition index of every asset of a type.
    std::map<std::string, unsigned> Names(int type)
    {
        std::map<std::string, unsigned> names;
        // A name that occurs twice keeps the index of its last definition.
        for (unsigned i = 0; i < loader.GetAssetCount(type); ++i)
            names[loader.GetAssetAttribute(type, i, "Name")] = i;
        return names;
    }
    std::string Attribute(int type, const std::string& name, const char* attribute)
    {
        auto names = Names(type);
        auto found = names.find(name);
        // A missing name gives an empty string, so a path built from it names only the folder and
        // the load that uses it fails.
        return found == names.end() ? "" : loader.GetAssetAttribute(type, found->second, attribute);
    }
    std::unique_ptr<ImageData> LoadImage(const std::string& name)
    {
        const std::string path = kProgram + Attribute(ASSET_IMAGE, name, "File");
        // The unique_ptr owns the loaded set; TakeImage hands image 0, 0 to the returned pointer,
        // which is null when the set could not be loaded.
        std::unique_ptr<tImageSet> set(ImageFormatManager::Instance()->LoadImageSet(path.c_str()));
        return std::unique_ptr<ImageData>(set ? set->TakeImage(0, 0) : nullptr);
    }

    KAssetLoader loader;
};

// low starts at the top of the alpha range and high at the bottom, so the first texel sets both;
// mean holds a running sum until AlphaOf divides it.
struct AlphaRange {
    uint32_t low = 255, high = 0;
    double mean = 0;
};

// Scans a w x h region from (x0, y0); e.g. texels with alpha 0, 0, 255, 255 give low 0, high 255
// and mean 127.5.
AlphaRange AlphaOf(const ImageData& image, int x0, int y0, int w, int h)
{
    AlphaRange r;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            // Alpha is the top byte of the ARGB value.
            const uint32_t a = image.GetPixelARGB(x, y) >> 24;
            r.low = std::min(r.low, a);
            r.high = std::max(r.high, a);
            r.mean += a;
        }
    r.mean /= double(w) * h;
    return r;
}

TEST_F(ShippedAssetsTest, ProjectNamesEveryAssetTheGameAsksFor)
{
    // Every name the game asks for, grouped by asset type; each must exist and no type may hold an
    // empty name.
    const std::map<int, std::set<std::string>> wanted = {
        {ASSET_FONT, {"GUI", "Display"}},
        {ASSET_SOUND, {"EatDot", "EatGhost"}},
        {ASSET_MESH, {"Pimbly", "Ghost", "Pellet", "PowerPellet"}},
        {ASSET_IMAGE, {"Tiles", "Ghost.Orange", "Ghost.Red", "Ghost.Pink", "Ghost.Cyan", "Ghost.Blue", "Ghost.Eaten"}},
        {ASSET_IMAGESECTION, {"Floor.Earth", "Floor.GhostEarth", "Floor.Glass", "Floor.Brick", "Floor.Water"}},
    };
    for (const auto& [type, names] : wanted) {
        auto present = Names(type);
        for (const std::string& name : names)
            EXPECT_TRUE(present.count(name)) << "type " << type << " lacks " << name;
        // An asset with an empty name would be found by every lookup of an unnamed face.
        EXPECT_FALSE(present.count("")) << "type " << type;
    }
    // The project defines no splines and no animations.
    EXPECT_EQ(loader.GetAssetCount(ASSET_SPLINE) + loader.GetAssetCount(ASSET_ANIMATION), 0u);
}

TEST_F(ShippedAssetsTest, EveryNamedFileIsInTheProgramFolder)
{
    for (int type : {ASSET_IMAGE, ASSET_SOUND, ASSET_FONT, ASSET_MESH})
        for (const auto& [name, index] : Names(type)) {
            const std::string file = loader.GetAssetAttribute(type, index, "File");
            // File attributes must use forward slashes, and each must name a regular file under
            // the program folder.
            EXPECT_EQ(file.find('\\'), std::string::npos) << name;
            EXPECT_TRUE(std::filesystem::is_regular_file(kProgram + file)) << name << ": " << file;
        }
    // Both fonts must be larger than size 8.
    for (const std::string font : {"GUI", "Display"})
        EXPECT_GT(std::atoi(Attribute(ASSET_FONT, font, "Size").c_str()), 8) << font;
}

TEST_F(ShippedAssetsTest, ImagesReadBackAsThirtyTwoBitWithTheirAlpha)
{
    for (const auto& [name, index] : Names(ASSET_IMAGE)) {
        std::unique_ptr<ImageData> image = LoadImage(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->GetFormat(), QV::Graphic::A8R8G8B8) << name;
        const int w = image->GetWidth(), h = image->GetHeight();
        // w & (w - 1) is zero only for a power of two: 64 & 63 = 0 passes, 48 & 47 = 32 fails.
        EXPECT_TRUE(w > 0 && (w & (w - 1)) == 0 && h > 0 && (h & (h - 1)) == 0) << name << " " << w << "x" << h;
        // Only the ghost images have an alpha rule; the others stop after the format and size
        // checks.
        if (name.rfind("Ghost.", 0) != 0)
            continue;
        const AlphaRange alpha = AlphaOf(*image, 0, 0, w, h);
        if (name == "Ghost.Eaten") {
            // Only the eyes: mostly clear, with some solid texels.
            EXPECT_EQ(alpha.low, 0u);
            EXPECT_EQ(alpha.high, 255u);
            EXPECT_LT(alpha.mean, 32.0);
        } else {
            // Every other ghost colour must be fully opaque throughout.
            EXPECT_EQ(alpha.low, 255u) << name;
        }
    }
}

TEST_F(ShippedAssetsTest, SectionsLieInTheirImageAndOnlyGlassAndWaterAreTranslucent)
{
    for (const auto& [name, index] : Names(ASSET_IMAGESECTION)) {
        const std::string imageName = loader.GetAssetAttribute(ASSET_IMAGESECTION, index, "Image");
        std::unique_ptr<ImageData> image = LoadImage(imageName);
        ASSERT_TRUE(image) << name << " on " << imageName;
        const int x = std::atoi(loader.GetAssetAttribute(ASSET_IMAGESECTION, index, "X"));
        const int y = std::atoi(loader.GetAssetAttribute(ASSET_IMAGESECTION, index, "Y"));
        const int w = std::atoi(loader.GetAssetAttribute(ASSET_IMAGESECTION, index, "Width"));
        const int h = std::atoi(loader.GetAssetAttribute(ASSET_IMAGESECTION, index, "Height"));
        // The section's X, Y, Width and Height attributes must form a non-empty rectangle inside
        // its image.
        ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= image->GetWidth() && y + h <= image->GetHeight())
            << name;
        const AlphaRange alpha = AlphaOf(*image, x, y, w, h);
        // The two translucent faces must be neither nearly clear anywhere (low above 64) nor
        // opaque on average (mean below 230); all others must be fully opaque.
        if (name == "Floor.Glass" || name == "Floor.Water") {
            EXPECT_GT(alpha.low, 64u) << name;
            EXPECT_LT(alpha.mean, 230.0) << name;
        } else {
            EXPECT_EQ(alpha.low, 255u) << name;
        }
    }
}

TEST_F(ShippedAssetsTest, SoundsAreShortMonoPcmThatStartAndEndInSilence)
{
    // Longest allowed length in seconds per sound; e.g. at 44100 Hz EatDot may have at most 6615
    // frames.
    const std::map<std::string, double> longest = {{"EatDot", 0.15}, {"EatGhost", 1.0}};
    for (const auto& [name, seconds] : longest) {
        QV::IO::FileStream file;
        ASSERT_TRUE(file.Open((kProgram + Attribute(ASSET_SOUND, name, "File")).c_str(), 1)) << name;
        tWavSound sound;
        std::string error;
        ASSERT_TRUE(ReadWav(&file, &sound, &error)) << name << ": " << error;
        EXPECT_EQ(sound.channels, 1) << name;
        ASSERT_GT(sound.FrameCount(), 0u) << name;
        // The length in seconds is frames divided by the sample rate.
        EXPECT_LE(double(sound.FrameCount()) / sound.sampleRate, seconds) << name;
        int peak = 0;
        for (int16_t s : sound.samples)
            peak = std::max(peak, std::abs(int(s)));
        // Audible, never clipped, and without a click at either end.
        EXPECT_GT(peak, 6000) << name;
        EXPECT_LT(peak, 32000) << name;
        EXPECT_LT(std::abs(int(sound.samples.front())), 600) << name;
        EXPECT_LT(std::abs(int(sound.samples.back())), 600) << name;
    }
}

// tinyobj's vertex attributes and shapes, kept together for one parsed file.
struct ParsedObj {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
};

// Bounds start inverted so the first vertex sets both low and high on each axis.
struct Box {
    float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
};

TEST_F(ShippedAssetsTest, MeshesParseAsColouredOutwardFacingObjOfTheRightSize)
{
    struct Expect {
        float minHalf, maxHalf;  // half-extent in x and y
        bool textured;
    };
    // Player and ghost boxes decide catching: a little under a tile, so neighbours never touch.
    const std::map<std::string, Expect> meshes = {
        {"Pimbly", {0.3f, 0.4f, false}},
        {"Ghost", {0.3f, 0.4f, true}},
        {"Pellet", {0.05f, 0.1f, false}},
        {"PowerPellet", {0.15f, 0.25f, false}},
    };
    for (const auto& [name, expect] : meshes) {
        ParsedObj obj;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        const std::string path = kProgram + Attribute(ASSET_MESH, name, "File");
        // The last argument turns off triangulation, so the face count check below sees the faces
        // exactly as the file stores them.
        ASSERT_TRUE(
            tinyobj::LoadObj(&obj.attrib, &obj.shapes, &materials, &warning, &error, path.c_str(), nullptr, false))
            << name << ": " << error;
        const auto& a = obj.attrib;
        const size_t vertices = a.vertices.size() / 3;
        ASSERT_GT(vertices, 0u) << name;
        // One colour triple per vertex must be present, so colours and positions have the same
        // length.
        ASSERT_EQ(a.colors.size(), a.vertices.size()) << name << ": vertex colours";

        Box box;
        for (size_t i = 0; i < vertices; ++i)
            for (int k = 0; k < 3; ++k) {
                box.low[k] = std::min(box.low[k], float(a.vertices[3 * i + k]));
                box.high[k] = std::max(box.high[k], float(a.vertices[3 * i + k]));
            }
        // In x and y both sides must lie within the range: e.g. x from -0.35 to 0.38 passes for
        // Pimbly, as min 0.35 >= 0.3 and max 0.38 <= 0.4.
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(std::min(-box.low[k], box.high[k]), expect.minHalf) << name << " axis " << k;
            EXPECT_LE(std::max(-box.low[k], box.high[k]), expect.maxHalf) << name << " axis " << k;
        }
        // Standing 0.5 above the floor, a model must not reach into it.
        EXPECT_GT(box.low[2], -0.5f) << name;

        // A model counts as coloured when any vertex has a channel below 0.99; textured models
        // must be all white, untextured ones must carry some colour.
        bool coloured = false;
        for (size_t i = 0; i < a.colors.size(); i += 3)
            coloured = coloured || a.colors[i] < 0.99f || a.colors[i + 1] < 0.99f || a.colors[i + 2] < 0.99f;
        EXPECT_NE(coloured, expect.textured) << name << ": untextured models carry their colour";

        size_t triangles = 0, inward = 0;
        for (const tinyobj::shape_t& shape : obj.shapes) {
            // Every face must be a triangle.
            for (unsigned char count : shape.mesh.num_face_vertices)
                ASSERT_EQ(count, 3) << name;
            const auto& idx = shape.mesh.indices;
            // Each group of three indices is one triangle; every index must refer to an existing
            // vertex and carry a normal and texture coordinate.
            for (size_t f = 0; f + 2 < idx.size(); f += 3) {
                float p[3][3], n[3] = {0, 0, 0};
                for (int c = 0; c < 3; ++c) {
                    ASSERT_GE(idx[f + c].vertex_index, 0);
                    ASSERT_LT(size_t(idx[f + c].vertex_index), vertices);
                    ASSERT_GE(idx[f + c].normal_index, 0);
                    ASSERT_GE(idx[f + c].texcoord_index, 0);
                    const float u = a.texcoords[2 * idx[f + c].texcoord_index];
                    const float v = a.texcoords[2 * idx[f + c].texcoord_index + 1];
                    // Texture coordinates must lie in 0 to 1.
                    EXPECT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1) << name;
                    for (int k = 0; k < 3; ++k) {
                        p[c][k] = a.vertices[3 * idx[f + c].vertex_index + k];
                        n[k] += a.normals[3 * idx[f + c].normal_index + k];
                    }
                }
                // The level's winding: (b - a) x (c - a) points out of the surface.
                const float e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
                const float e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
                const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                        e1[0] * e2[1] - e1[1] * e2[0]};
                // A triangle counts as inward when its winding's cross product points against the
                // sum of its three vertex normals.
                inward += cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] < 0 ? 1 : 0;
                ++triangles;
            }
        }
        EXPECT_GT(triangles, 20u) << name;
        EXPECT_EQ(inward, 0u) << name;
        // Every stored normal must have length 1 within 0.01.
        for (size_t i = 0; i + 2 < a.normals.size(); i += 3) {
            const double length = std::sqrt(a.normals[i] * a.normals[i] + a.normals[i + 1] * a.normals[i + 1] +
                                            a.normals[i + 2] * a.normals[i + 2]);
            ASSERT_NEAR(length, 1.0, 0.01) << name;
        }
    }
}

TEST_F(ShippedAssetsTest, StagesLoadAndUseOnlyDefinedFaces)
{
    const auto sections = Names(ASSET_IMAGESECTION);
    std::set<int32_t> personalities;
    bool ramp = false, teleport = false, translucentWater = false, translucentGlass = false;
    int stages = 0;
    // Reads stage1.lev, stage2.lev and so on until the first missing number; at least five must
    // load.
    for (int n = 1; std::filesystem::exists(kProgram + "data/stage" + std::to_string(n) + ".lev"); ++n) {
        QV::IO::FileStream file;
        ASSERT_TRUE(file.Open((kProgram + "data/stage" + std::to_string(n) + ".lev").c_str(), 1));
        CLevel level;
        ASSERT_TRUE(level.Load(file)) << "stage " << n;
        ++stages;
        for (int x = 0; x < level.GetWidth(); ++x)
            for (int y = 0; y < level.GetHeight(); ++y)
                for (const Pimble::tTile& tile : level.Field(x, y)) {
                    for (const std::string& face : tile.texture)
                        EXPECT_TRUE(face.empty() || sections.count(face)) << "stage " << n << ": " << face;
                    // Ghost data is collected across all stages and must be exactly 0 to 3.
                    if (tile.flags & Pimble::TILE_GHOST)
                        personalities.insert(tile.data);
                    // A tile is a ramp when its four corner heights are not all equal.
                    ramp = ramp || !(tile.height[0] == tile.height[1] && tile.height[1] == tile.height[2] &&
                                     tile.height[2] == tile.height[3]);
                    teleport = teleport || (tile.flags & Pimble::TILE_TELEPORT);
                    const bool translucent = tile.flags & Pimble::TILE_TRANSLUCENT;
                    translucentWater = translucentWater || (translucent && tile.texture[0] == "Floor.Water");
                    translucentGlass = translucentGlass || (translucent && tile.texture[0] == "Floor.Glass");
                }
    }
    // Across all stages there must be at least one ramp, one teleport, and translucent water and
    // glass tops.
    EXPECT_GE(stages, 5);
    EXPECT_EQ(personalities, (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(ramp);
    EXPECT_TRUE(teleport);
    EXPECT_TRUE(translucentWater);
    EXPECT_TRUE(translucentGlass);
}

}  // namespace
