// The level's static geometry: every tile becomes textured triangles (a flat top with the side
// walls its neighbours leave open, or a pyramid), gathered into one mesh per texture and pass
// and handed to the renderer as vertex buffers; and the drawing of the level, opaque geometry
// first, then the units, then the translucent geometry.
#include "Level.h"

#include "PlayServices.h"
#include "Unit.h"

#include "app/Mesh.h"
#include "math/Material.h"
#include "math/Matrix4.h"

#include <map>
#include <memory>
#include <string>

using Pimble::tTile;

namespace {

typedef std::map<KTexture*, std::unique_ptr<KMesh>> MeshMap;

// A neighbour covers an edge when one of its tiles, of any shape, has both facing corners at
// this tile's edge heights. Outside the maze the neighbour is the (empty) default stack.
bool EdgeCovered(const TileStack& neighbour, int nearA, int nearB, int32_t heightA, int32_t heightB)
{
    for (const tTile& other : neighbour)
        if (other.height[nearA] == heightA && other.height[nearB] == heightB)
            return true;
    return false;
}

float Z(const tTile& tile, int corner)
{
    return tile.height[corner] * 0.5f;
}

// Where a wall below the corner ends.
float WallBottom(const tTile& tile, int corner)
{
    if (tile.flags & Pimble::TILE_WALL_TO_MINUS_02)
        return -0.2f;
    if (tile.flags & Pimble::TILE_WALL_TO_MINUS_1)
        return -1.0f;
    return Z(tile, corner) - 0.2f;
}

KMesh& MeshFor(MeshMap& meshes, KTexture* texture)
{
    std::unique_ptr<KMesh>& mesh = meshes[texture];
    if (!mesh)
        mesh = std::make_unique<KMesh>();
    return *mesh;
}

// Four triangles rising from the corners to an apex above the centre; the apex takes the
// middle of the section's top edge, the other corners its bottom corners.
void AddPyramid(KMesh& mesh, const tTile& tile, float x, float y, const tImageSection& section)
{
    vector2 tl, tr, bl, br;
    section.GetCornerUVs(tl, tr, bl, br);
    unsigned apex = mesh.AddVertex(x + 0.5f, y + 0.5f, tile.AverageHeight() + 0.5f);
    mesh.AddVertex(x, y, Z(tile, 0));
    mesh.AddVertex(x + 1.0f, y, Z(tile, 1));
    mesh.AddVertex(x, y + 1.0f, Z(tile, 2));
    mesh.AddVertex(x + 1.0f, y + 1.0f, Z(tile, 3));
    const unsigned triangles[4][3] = {{0, 4, 3}, {0, 3, 1}, {0, 1, 2}, {0, 2, 4}};
    for (const auto& t : triangles) {
        tMeshFace face(apex + t[0], apex + t[1], apex + t[2]);
        face.u[0] = (tl.x + tr.x) * 0.5f;
        face.v[0] = (tl.y + tr.y) * 0.5f;
        face.u[1] = br.x;
        face.v[1] = br.y;
        face.u[2] = bl.x;
        face.v[2] = bl.y;
        mesh.AddFace(face);
    }
}

void HandOver(KRenderer* renderer, MeshMap& meshes, BatchMap& batches)
{
    for (auto& entry : meshes) {
        entry.second->CalculateFaceNormals();
        KVertexBuffer* buffer = renderer->CreateVertexBuffer(entry.second.get(), KRenderer::VERTEX_FORMAT_LEVEL);
        if (!buffer)
            continue;
        // Built again without a clear, a texture's new buffer replaces the old, which is freed.
        KVertexBuffer*& stored = batches[entry.first];
        if (stored)
            renderer->DestroyVertexBuffer(stored);
        stored = buffer;
    }
}

void DrawBatches(KRenderer* renderer, const BatchMap& batches)
{
    for (const auto& batch : batches) {
        renderer->SetTexture(0, batch.first);
        renderer->DrawVertexBuffer(batch.second, 0, 0);
    }
}

}  // namespace

void CLevel::Build(KRenderer* renderer)
{
    BuildUnits();
    BuildGeometry(renderer);
}

void CLevel::BuildGeometry(KRenderer* renderer)
{
    MeshMap opaque, translucent;
    // Each name is looked up once per build, so a missing one is logged once.
    std::map<std::string, tImageSection> sections;
    auto section = [&](const std::string& name) -> const tImageSection& {
        auto found = sections.find(name);
        if (found == sections.end())
            found = sections.emplace(name, PlayServices::Section(name)).first;
        return found->second;
    };

    for (int32_t x = 0; x < GetWidth(); ++x) {
        for (int32_t y = 0; y < GetHeight(); ++y) {
            for (const tTile& tile : Field(x, y)) {
                const tImageSection* s[Pimble::FACE_COUNT];
                for (int face = 0; face < Pimble::FACE_COUNT; ++face)
                    s[face] = &section(tile.texture[face]);
                MeshMap& pass = (tile.flags & Pimble::TILE_TRANSLUCENT) ? translucent : opaque;
                auto add = [&](const tImageSection* face, vector3 p0, vector3 p1, vector3 p2, vector3 p3) {
                    MeshFor(pass, face->texture).AddQuadSection(p0, p1, p2, p3, face);
                };
                float fx = float(x), fy = float(y);
                if (tile.shape == Pimble::SHAPE_FLAT) {
                    add(s[Pimble::FACE_TOP], vector3(fx, fy, Z(tile, 0)), vector3(fx + 1, fy, Z(tile, 1)),
                        vector3(fx, fy + 1, Z(tile, 2)), vector3(fx + 1, fy + 1, Z(tile, 3)));
                    if (!EdgeCovered(Field(x, y + 1), 0, 1, tile.height[2], tile.height[3]))
                        add(s[Pimble::FACE_SOUTH], vector3(fx, fy + 1, Z(tile, 2)), vector3(fx + 1, fy + 1, Z(tile, 3)),
                            vector3(fx, fy + 1, WallBottom(tile, 2)), vector3(fx + 1, fy + 1, WallBottom(tile, 3)));
                    if (!EdgeCovered(Field(x - 1, y), 1, 3, tile.height[0], tile.height[2]))
                        add(s[Pimble::FACE_WEST], vector3(fx, fy, Z(tile, 0)), vector3(fx, fy + 1, Z(tile, 2)),
                            vector3(fx, fy, WallBottom(tile, 0)), vector3(fx, fy + 1, WallBottom(tile, 2)));
                    if (!EdgeCovered(Field(x + 1, y), 0, 2, tile.height[1], tile.height[3]))
                        add(s[Pimble::FACE_EAST], vector3(fx + 1, fy + 1, Z(tile, 3)), vector3(fx + 1, fy, Z(tile, 1)),
                            vector3(fx + 1, fy + 1, WallBottom(tile, 3)), vector3(fx + 1, fy, WallBottom(tile, 1)));
                } else if (tile.shape == Pimble::SHAPE_PYRAMID) {
                    const tImageSection* top = s[Pimble::FACE_TOP];
                    AddPyramid(MeshFor(pass, top->texture), tile, fx, fy, *top);
                }
            }
        }
    }
    if (!renderer)
        return;
    HandOver(renderer, opaque, opaqueBatches);
    HandOver(renderer, translucent, translucentBatches);
}

void CLevel::Render(KRenderer* renderer)
{
    if (!renderer)
        return;
    matrix4 identity;
    identity.Identity();
    renderer->SetRenderMode(KRenderer::MODE_OPAQUE_TEXTURED);
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
    DrawBatches(renderer, opaqueBatches);
    for (const auto& unit : units)
        unit->Render(renderer);
    if (translucentBatches.empty())
        return;
    renderer->SetTransform(KRenderer::TRANSFORM_WORLD, &identity);
    renderer->SetRenderMode(KRenderer::MODE_TRANSLUCENT);
    renderer->SetRenderState(KRenderer::RS_BLEND, 1, 0);
    renderer->SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_OFF, 0);
    tMaterial material;
    material.word[0] = 0x80FFFFFFu;
    material.word[1] = 0x80808080u;
    material.word[2] = 0x19191919u;
    material.word[3] = 0;
    material.word[4] = 0;
    renderer->SetMaterial(&material);
    DrawBatches(renderer, translucentBatches);
    renderer->SetRenderState(KRenderer::RS_DEPTH_WRITE, KRenderer::DEPTH_WRITE_ON, 0);
    renderer->SetRenderState(KRenderer::RS_BLEND, 0, 0);
}

void CLevel::DestroyBatches()
{
    KRenderer* renderer = PlayServices::Renderer();
    for (BatchMap* batches : {&opaqueBatches, &translucentBatches}) {
        if (renderer)
            for (auto& batch : *batches)
                renderer->DestroyVertexBuffer(batch.second);
        batches->clear();
    }
}
