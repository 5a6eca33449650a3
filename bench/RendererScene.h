// The renderer benchmark's game frame, as the play state draws it: a maze of textured, lit
// floor tiles and blocks in one vertex buffer (the level's batch of its atlas), five round
// units each drawn at its own world position, the score as ten blended glyph quads, seen by
// the game's camera over the player at the maze's centre with the game's two lights. The
// editor's frame is the same maze textured from the game's tile atlas as one texture (earth
// floors, brick blocks), seen by the editor's camera panned three cells north: it looks along y
// with the cell edge x = 5 on the frame's centre column and the row of blocks at y = 5 passing
// under it, as the first stage's south wall does in the editor's first view.
#pragma once

#include "AssetCatalog.h"
#include "TileArt.h"
#include "app/KRenderer.h"
#include "math/Matrix4.h"
#include "raster/Rasterizer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace BenchScene {

const int kAtlas = 64;  // texels a side of the play frame's atlas
const int kGlyph = 32;  // the score's glyph texture, texels a side
const tColor kAmbientReflectance = 0xFF808080u;

struct tUnit {
    std::vector<Raster::Vertex> mesh;  // around the origin
    vector3 position;
};

struct tGlyphQuad {
    int x, y, width, height;
};

// Where a face's texture lies in the atlas.
struct tFaceUV {
    float u0, v0, u1, v1;
};

enum class tFrame { Play, Editor };

struct tScene {
    int mazeWidth = 0, mazeHeight = 0;
    std::vector<Raster::Vertex> maze;
    std::vector<tUnit> units;
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<uint32_t> atlas;  // 0xAARRGGBB, top row first
    std::vector<uint32_t> glyph;  // kGlyph x kGlyph, white with a ramp of coverage
    std::vector<tGlyphQuad> text;
    matrix4 view;
    tLight lights[2];
};

inline void Quad(std::vector<Raster::Vertex>& out, vector3 a, vector3 b, vector3 c, vector3 d, const tFaceUV& f)
{
    vector3 n = (b - a).Cross(c - a).Normalized();
    Raster::Vertex q[4];
    vector3 p[4] = {a, b, c, d};
    float uv[4][2] = {{f.u0, f.v0}, {f.u1, f.v0}, {f.u0, f.v1}, {f.u1, f.v1}};
    for (int i = 0; i < 4; ++i) {
        q[i].position = p[i];
        q[i].normal = n;
        q[i].u = uv[i][0];
        q[i].v = uv[i][1];
    }
    for (int i : {0, 1, 2, 2, 1, 3})
        out.push_back(q[i]);
}

// A sphere whose every vertex samples the atlas at (u, v).
inline std::vector<Raster::Vertex> Sphere(float radius, tColor colour, float texU, float texV)
{
    std::vector<Raster::Vertex> out;
    const int rings = 8, segments = 12;
    auto at = [&](int r, int s) {
        float t = float(M_PI) * float(r) / rings, f = 2.0f * float(M_PI) * float(s) / segments;
        Raster::Vertex v;
        v.normal = vector3(std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t));
        v.position = v.normal * radius;
        v.colour = colour;
        v.u = texU;
        v.v = texV;
        return v;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Raster::Vertex a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            for (const Raster::Vertex& v : {a, b, c, c, b, d})
                out.push_back(v);
        }
    return out;
}

inline int Wrap(int i, int n)
{
    return ((i % n) + n) % n;
}

// The game's atlas section of a face, as its asset project places it.
inline tFaceUV GameFace(const char* name)
{
    const float width = float(AssetArt::kAtlasColumns * AssetArt::kFaceSize);
    const float height = float(AssetArt::kAtlasRows * AssetArt::kFaceSize);
    for (const AssetArt::FaceAsset& face : AssetArt::Faces())
        if (std::string(face.name) == name) {
            float x = float(face.column * AssetArt::kFaceSize), y = float(face.row * AssetArt::kFaceSize);
            return tFaceUV{x / width, y / height, (x + float(AssetArt::kFaceSize)) / width,
                           (y + float(AssetArt::kFaceSize)) / height};
        }
    return tFaceUV{0, 0, 0, 0};
}

// The maze is centred on the origin and its pattern is fixed to the world's cells, so mazes of
// any size look the same around the centre; the play camera's view lies within a 20 x 15 maze.
inline tScene Make(int mazeWidth, int mazeHeight, tFrame frame = tFrame::Play)
{
    tScene scene;
    scene.mazeWidth = mazeWidth;
    scene.mazeHeight = mazeHeight;
    tFaceUV floor{0, 0, 0.5f, 0.5f}, top{0.5f, 0, 1, 0.5f}, wall{0, 0.5f, 0.5f, 1};
    if (frame == tFrame::Editor) {
        AssetArt::Canvas atlas = AssetArt::PaintAtlas();
        scene.atlasWidth = atlas.Width();
        scene.atlasHeight = atlas.Height();
        scene.atlas = atlas.Pixels();
        floor = GameFace("Floor.Earth");
        top = wall = GameFace("Floor.Brick");
    } else {
        scene.atlasWidth = scene.atlasHeight = kAtlas;
        for (int y = 0; y < kAtlas; ++y)
            for (int x = 0; x < kAtlas; ++x)
                scene.atlas.push_back(((x / 8 + y / 8) & 1) ? 0xFF8C6A3Cu : 0xFF5A8C3Cu);
    }
    // Cells in the level's order: columns, and each column from north to south.
    for (int x = 0; x < mazeWidth; ++x)
        for (int y = 0; y < mazeHeight; ++y) {
            int cx = x - mazeWidth / 2, cy = y - mazeHeight / 2;
            bool block = (Wrap(cx, 4) == 2 && Wrap(cy, 2) == 1) || (Wrap(cy, 6) == 5 && Wrap(cx, 3) != 0);
            float z = block ? 1.0f : 0.0f;
            float x0 = float(cx), y0 = float(cy), x1 = x0 + 1.0f, y1 = y0 + 1.0f;
            std::vector<Raster::Vertex>& out = scene.maze;
            Quad(out, vector3(x0, y0, z), vector3(x1, y0, z), vector3(x0, y1, z), vector3(x1, y1, z),
                 block ? top : floor);
            if (block) {
                Quad(out, vector3(x0, y1, 1), vector3(x1, y1, 1), vector3(x0, y1, 0), vector3(x1, y1, 0), wall);
                Quad(out, vector3(x1, y0, 1), vector3(x0, y0, 1), vector3(x1, y0, 0), vector3(x0, y0, 0), wall);
                Quad(out, vector3(x0, y0, 1), vector3(x0, y1, 1), vector3(x0, y0, 0), vector3(x0, y1, 0), wall);
                Quad(out, vector3(x1, y1, 1), vector3(x1, y0, 1), vector3(x1, y1, 0), vector3(x1, y0, 0), wall);
            }
        }
    vector3 player(0.5f, 0.5f, 0.5f);
    // The units sample one point of the atlas; in the game's, inside the brick face.
    float unitU = frame == tFrame::Editor ? (top.u0 + top.u1) * 0.5f : 0.75f;
    float unitV = frame == tFrame::Editor ? (top.v0 + top.v1) * 0.5f : 0.75f;
    scene.units.push_back(tUnit{Sphere(0.4f, 0xFFFFE040u, unitU, unitV), player});
    for (int i = 0; i < 4; ++i)
        scene.units.push_back(tUnit{Sphere(0.4f, 0xFFE04040u + 0x30u * unsigned(i), unitU, unitV),
                                    vector3(-5.5f + 4.0f * float(i), 2.5f, 0.5f)});
    for (int y = 0; y < kGlyph; ++y)
        for (int x = 0; x < kGlyph; ++x)
            scene.glyph.push_back((uint32_t((y * kGlyph + x) * 7 & 0xFF) << 24) | 0x00FFFFFFu);
    for (int i = 0; i < 10; ++i)
        scene.text.push_back(tGlyphQuad{2 + 20 * i, 2, 18, 26});
    if (frame == tFrame::Editor)
        scene.view.LookAtLH(vector3(5.0f, 7.0f, 5.0f), vector3(5.0f, 2.0f, 0.0f),
                            vector3(0.0f, -1.0f, 1.0f).Normalized());
    else
        scene.view.LookAtLH(player + vector3(0.0f, 3.0f, 7.0f), player, vector3(0.0f, -7.0f, 3.0f));
    scene.lights[0].type = scene.lights[1].type = KRenderer::LIGHT_DIRECTIONAL;
    scene.lights[0].diffuse = 0xFFCCCCCCu;
    scene.lights[0].ambient = 0xFF333333u;
    scene.lights[0].direction = vector3(0.5f, -0.5f, -0.5f);
    scene.lights[1].diffuse = 0xFF808080u;
    scene.lights[1].ambient = 0xFF212121u;
    scene.lights[1].direction = vector3(-0.5f, 0.5f, -0.5f);
    return scene;
}

// The play state's projection for a frame of that size.
inline matrix4 Projection(int width, int height)
{
    matrix4 projection;
    projection.PerspectiveFovLH(60.0f, float(width) / float(height), 1.0f, 100.0f);
    return projection;
}

}  // namespace BenchScene
