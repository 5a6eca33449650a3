// The unit models: indexed triangle meshes with a normal, a texture coordinate and a colour
// at every vertex. Models stand with z up, centred on the origin (a unit stands 0.5 above its
// floor), and keep within a little under half a tile in x and y, so the collision boxes made
// from them touch only when two units really meet.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace AssetArt {

struct MeshVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 1};
    float u = 0, v = 0;           // v = 0 at the top row of the texture
    float colour[3] = {1, 1, 1};  // 0..1
};

struct ArtMesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;  // outward faces: (b - a) x (c - a) points out
};

// The player: a yellow ball with two eyes turned toward the play camera (south and above),
// since the model never turns.
ArtMesh MakePimbly();
// A ghost: a dome over a short skirt with a wavy hem, facing +x, white, textured by a skin.
ArtMesh MakeGhost();
// A ball of the given radius and colour, for the pellets.
ArtMesh MakeBall(float radius, const float colour[3]);

}  // namespace AssetArt
