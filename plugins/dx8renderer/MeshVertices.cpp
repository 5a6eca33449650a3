// Vertex-buffer triangles from engine meshes and from OBJ files (read with tinyobjloader).
#include "MeshVertices.h"

#include "RegularFile.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <utility>

namespace Renderer {

std::vector<Raster::Vertex> VerticesOfMesh(const Mesh::IMesh& mesh)
{
    // Each face yields its own three vertices, with nothing shared, taking the face's per-corner
    // normals and texture coordinates.
    std::vector<Raster::Vertex> out;
    unsigned vertexCount = mesh.GetVertexCount();
    unsigned faceCount = mesh.GetFaceCount();
    // This is an upper bound; skipped faces only leave spare capacity.
    out.reserve(size_t(faceCount) * 3);
    for (unsigned f = 0; f < faceCount; ++f) {
        const tMeshFace* face = mesh.GetFace(f);
        // A face with any index out of range is skipped whole, so the output stays a multiple of
        // three.
        if (face->indices[0] >= vertexCount || face->indices[1] >= vertexCount || face->indices[2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k) {
            Raster::Vertex v;
            v.position = *mesh.GetVertex(face->indices[k]);
            v.normal = face->normals[k];
            v.u = face->u[k];
            v.v = face->v[k];
            out.push_back(v);
        }
    }
    return out;
}

namespace {

uint32_t ColourByte(float f)
{
    // NaN and anything at or below 0 give 0 and anything at or above 1 gives 255; the rest is
    // rounded, so 0.5 gives 127.5 + 0.5 = 128.
    if (!(f > 0.0f))
        return 0;
    if (f >= 1.0f)
        return 255;
    return uint32_t(f * 255.0f + 0.5f);
}

tColor ColourOf(float r, float g, float b)
{
    // Alpha is always opaque, with red in bits 16..23 and blue in the lowest byte.
    return 0xFF000000u | ColourByte(r) << 16 | ColourByte(g) << 8 | ColourByte(b);
}

bool Finite(const vector3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One corner of a face; false when its position index names no vertex.
bool Corner(const tinyobj::attrib_t& attrib, const tinyobj::index_t& index, const float* diffuse, Raster::Vertex& out,
            bool& hasNormal)
{
    // Only whole x y z triples count, so a trailing partial one is never read.
    size_t count = attrib.vertices.size() / 3;
    if (index.vertex_index < 0 || size_t(index.vertex_index) >= count)
        return false;
    size_t p = size_t(index.vertex_index) * 3;
    out.position = vector3(attrib.vertices[p], attrib.vertices[p + 1], attrib.vertices[p + 2]);
    // A corner with an infinite or NaN position is refused, which keeps both the bounds and the
    // computed face normals finite.
    if (!Finite(out.position))
        return false;
    float r = 1.0f, g = 1.0f, b = 1.0f;
    // Vertex colours share the position's index and are used only when the array reaches that far;
    // otherwise the corner starts white.
    if (attrib.colors.size() >= p + 3) {
        r = attrib.colors[p];
        g = attrib.colors[p + 1];
        b = attrib.colors[p + 2];
    }
    if (diffuse) {
        // The diffuse colour scales the vertex colour: (1, 0.5, 1) times 0.5 each becomes (0.5,
        // 0.25, 0.5), stored as 128, 64, 128.
        r *= diffuse[0];
        g *= diffuse[1];
        b *= diffuse[2];
    }
    out.colour = ColourOf(r, g, b);
    // hasNormal tells Build which corners need the computed face normal.
    hasNormal = index.normal_index >= 0 && size_t(index.normal_index) < attrib.normals.size() / 3;
    if (hasNormal) {
        size_t n = size_t(index.normal_index) * 3;
        out.normal = vector3(attrib.normals[n], attrib.normals[n + 1], attrib.normals[n + 2]);
    }
    // Without a valid texture index, u and v keep the values Raster::Vertex starts with.
    if (index.texcoord_index >= 0 && size_t(index.texcoord_index) < attrib.texcoords.size() / 2) {
        size_t t = size_t(index.texcoord_index) * 2;
        out.u = attrib.texcoords[t];
        out.v = 1.0f - attrib.texcoords[t + 1];  // OBJ counts v upwards, textures downwards
    }
    return true;
}

bool Build(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes,
           const std::vector<tinyobj::material_t>& materials, ObjMesh& out, std::string& error)
{
    // Both outputs are reset first, so they hold only this parse's triangles, from all shapes in a
    // row.
    out.vertices.clear();
    out.bounds.Reset();
    for (const tinyobj::shape_t& shape : shapes) {
        const tinyobj::mesh_t& mesh = shape.mesh;
        // The offset is where the current face's corners start in mesh.indices; it only grows by
        // counts checked against what remains.
        size_t offset = 0;
        for (size_t f = 0; f < mesh.num_face_vertices.size(); ++f) {
            size_t corners = mesh.num_face_vertices[f];
            // A face count that runs past the indices ends this shape; because offset never
            // exceeds the size, the subtraction cannot wrap.
            if (corners > mesh.indices.size() - offset)
                break;
            const float* diffuse = nullptr;
            // A face with no material, a -1 id or an id beyond the list keeps its vertex colours
            // unscaled.
            if (f < mesh.material_ids.size() && mesh.material_ids[f] >= 0 &&
                size_t(mesh.material_ids[f]) < materials.size())
                diffuse = materials[size_t(mesh.material_ids[f])].diffuse;
            // A polygon is fanned from its first corner.
            for (size_t k = 1; k + 1 < corners; ++k) {
                Raster::Vertex tri[3];
                bool normals[3];
                // A four-corner face gives corners (0, 1, 2) and (0, 2, 3); faces of fewer than
                // three corners give none.
                size_t picks[3] = {offset, offset + k, offset + k + 1};
                bool ok = true;
                for (int i = 0; i < 3 && ok; ++i)
                    ok = Corner(attrib, mesh.indices[picks[i]], diffuse, tri[i], normals[i]);
                // A bad corner drops only this triangle; the polygon's other triangles are still
                // emitted.
                if (!ok)
                    continue;
                if (!normals[0] || !normals[1] || !normals[2]) {
                    // The normal is the cross product of two edges from corner 0, normalised; a
                    // degenerate triangle gets a zero normal. Only corners without a normal of
                    // their own take it.
                    vector3 n = (tri[1].position - tri[0].position).Cross(tri[2].position - tri[0].position);
                    float length = n.Length();
                    n = length > 0.0f ? n / length : vector3();
                    for (int i = 0; i < 3; ++i)
                        if (!normals[i])
                            tri[i].normal = n;
                }
                for (const Raster::Vertex& v : tri) {
                    out.vertices.push_back(v);
                    // Bounds grow only with emitted positions, so dropped corners never widen
                    // them.
                    out.bounds.AddPoint(v.position);
                }
            }
            offset += corners;
        }
    }
    if (out.vertices.empty()) {
        // This is the only error Build sets; a file of only points or lines, or all bad faces,
        // ends here.
        error = "no triangles";
        return false;
    }
    return true;
}

// The reader's message as one line: it ends each of its messages with a line feed.
void MakeOneLine(std::string& error)
{
    // Trailing whitespace is trimmed before the inner line feeds become spaces, so "a\nb\n"
    // becomes "a b" with no trailing space.
    while (!error.empty() && std::isspace(static_cast<unsigned char>(error.back())))
        error.pop_back();
    std::replace(error.begin(), error.end(), '\n', ' ');
}

// The material files an OBJ file names, looked up in its folder; one that is no regular file is
// left out, as a missing one is, rather than opened.
class CheckedMaterialReader : public tinyobj::MaterialReader {
public:
    // The folder is joined to material names as is, so it ends in a separator or is empty.
    explicit CheckedMaterialReader(std::string folder) : folder(std::move(folder)) {}
    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning, std::string* error) override
    {
        const std::string path = folder + name;
        std::ifstream text;
        // The probe keeps a pipe named as a material file from blocking the open.
        if (IsReadableRegularFile(path))
            text.open(path);
        if (!text.is_open()) {
            if (warning)
                *warning += "material file " + path + " cannot be read\n";
            // False, with the warning appended, means no materials come from this file.
            return false;
        }
        // Once the file opens, true is returned whatever LoadMtl reports.
        tinyobj::LoadMtl(names, materials, &text, warning, error);
        return true;
    }

private:
    std::string folder;
};

}  // namespace

bool ReadObjFile(const std::string& path, ObjMesh& out, std::string& error)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    std::ifstream text;
    // The probe keeps the blocking stream open away from pipes and devices.
    if (IsReadableRegularFile(path))
        text.open(path);
    if (!text.is_open()) {
        error = "cannot open the file";
        return false;
    }
    // The folder runs up to and including the last slash or backslash; a bare file name gives npos
    // + 1 = 0, an empty folder, so material files are looked up relative to the working folder.
    CheckedMaterialReader readMaterials(path.substr(0, path.find_last_of("/\\") + 1));
    // Triangulation is off, so polygons reach Build whole and are fanned there; the collected
    // warning is dropped.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &text, &readMaterials, false, true)) {
        MakeOneLine(error);
        return false;
    }
    return Build(attrib, shapes, materials, out, error);
}

bool ReadObjText(std::istream& text, ObjMesh& out, std::string& error)
{
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warning;
    // With no material reader, mtllib lines load no materials, so faces keep their vertex colours.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &text, nullptr, false, true)) {
        MakeOneLine(error);
        return false;
    }
    return Build(attrib, shapes, materials, out, error);
}

}  // namespace Renderer
