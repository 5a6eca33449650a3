// Triangles for vertex buffers: from an engine mesh (format 0x152: position, normal, colour,
// one texture coordinate) and from Wavefront OBJ text.
#pragma once

#include "app/IMesh.h"
#include "math/BoundingBox.h"
#include "raster/Rasterizer.h"

#include <istream>
#include <string>
#include <vector>

namespace Renderer {

// Three vertices per face, white, with the face's normals and texture coordinates. Faces
// whose indices do not name vertices of the mesh are left out.
std::vector<Raster::Vertex> VerticesOfMesh(const Mesh::IMesh& mesh);

struct ObjMesh {
    std::vector<Raster::Vertex> vertices;  // three per triangle
    tBoundingBox bounds;                   // of the positions used by the triangles
};

// An OBJ file: `v x y z [r g b]`, `vt u v` (v up, as OBJ has it), `vn`, faces of any size
// (fanned into triangles), colours multiplied by the material's diffuse colour from its MTL
// file. Faces without normals get their face normal. False, with the reason, when the file
// cannot be read or holds no triangle.
bool ReadObjFile(const std::string& path, ObjMesh& out, std::string& error);
// The same from OBJ text, without materials.
bool ReadObjText(std::istream& text, ObjMesh& out, std::string& error);

}  // namespace Renderer
