// Wavefront OBJ text of a model: "v x y z r g b" (vertex colours), "vt u v", "vn x y z" and
// triangles "f a/a/a b/b/b c/c/c" that share one index for all three.
#pragma once

#include "MeshArt.h"

#include <string>

namespace AssetArt {

// vt follows the OBJ rule, v = 0 at the bottom row of the image: the mesh's own v (0 at the
// top) is written as 1 - v.
std::string ObjText(const ArtMesh& mesh, const std::string& name);

}  // namespace AssetArt
