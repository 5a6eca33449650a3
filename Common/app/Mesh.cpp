// KMesh: vertex and face lists, composite adds, normals, bounds and ray picking.
#include "app/Mesh.h"

#include "core/Log.h"
#include "math/Geometry.h"

namespace {

// Marks a face corner whose vertex was removed. HasValidIndices treats it as out of range, so such
// faces are skipped by normals and picking.
const uint32_t kRemovedIndex = 0xFFFFFFFFu;
// Hits at this squared distance or beyond are not reported.
const float kFarthestHit = 6.0e9f;

}  // namespace

unsigned KMesh::AddVertex(const vector3& position)
{
    return AddVertex(tMeshVertex(position));
}

unsigned KMesh::AddVertex(const tMeshVertex& vertex)
{
    vertices.push_back(vertex);
    // The new vertex's index, which faces use to refer to it.
    return static_cast<unsigned>(vertices.size() - 1);
}

unsigned KMesh::AddVertex(float x, float y, float z)
{
    return AddVertex(vector3(x, y, z));
}

void KMesh::InsertVertex(unsigned index, const vector3& position)
{
    InsertVertex(index, tMeshVertex(position));
}

void KMesh::InsertVertex(unsigned index, const tMeshVertex& vertex)
{
    // Only inserts before an existing vertex; an index equal to the size does not append.
    if (index >= vertices.size())
        return;
    vertices.insert(vertices.begin() + index, vertex);
    // Keeps faces on the same vertices. For example, inserting at 2 turns face (1,2,3) into
    // (1,3,4).
    for (tMeshFace& face : faces) {
        for (uint32_t& i : face.indices) {
            if (i >= index)
                ++i;
        }
    }
}

void KMesh::InsertVertex(unsigned index, float x, float y, float z)
{
    InsertVertex(index, vector3(x, y, z));
}

void KMesh::SetVertex(unsigned index, float x, float y, float z)
{
    // Grows the list by appending copies of the same point. For example, with 2 vertices,
    // SetVertex(4, ...) adds vertices 2, 3 and 4, all at (x, y, z).
    while (index >= vertices.size())
        AddVertex(x, y, z);
    vertices[index].Position.Set(x, y, z);
}

void KMesh::RemoveVertex(unsigned index)
{
    if (index >= vertices.size())
        return;
    vertices.erase(vertices.begin() + index);
    // Removing vertex 2 turns face (1,2,3) into (1, kRemovedIndex, 2). The face is kept, not
    // erased.
    for (tMeshFace& face : faces) {
        for (uint32_t& i : face.indices) {
            if (i == index)
                i = kRemovedIndex;
            else if (i > index)
                --i;
        }
    }
}

void KMesh::CheckIndices(const tMeshFace& face) const
{
    for (int k = 0; k < 3; ++k) {
        if (face.indices[k] >= vertices.size()) {
            // Only logs; the face is kept either way, and the message names AddFace even when
            // InsertFace calls it.
            Log("KMesh::AddFace Vertex Index out of bounds Nr %d - %d > %d", k, static_cast<int>(face.indices[k]),
                static_cast<int>(vertices.size()));
        }
    }
}

bool KMesh::HasValidIndices(const tMeshFace& face) const
{
    return face.indices[0] < vertices.size() && face.indices[1] < vertices.size() && face.indices[2] < vertices.size();
}

unsigned KMesh::AddFace(const tMeshFace& face)
{
    faces.push_back(face);
    CheckIndices(face);
    return static_cast<unsigned>(faces.size() - 1);
}

void KMesh::InsertFace(unsigned index, const tMeshFace& face)
{
    if (index >= faces.size())
        return;
    faces.insert(faces.begin() + index, face);
    CheckIndices(face);
}

void KMesh::RemoveFace(const tMeshFace* face)
{
    // Accepts only a pointer into the face storage. A pointer from GetFace for an out-of-range
    // index, or one taken before the list changed size, does nothing.
    if (faces.empty() || face < faces.data() || face >= faces.data() + faces.size())
        return;
    faces.erase(faces.begin() + (face - faces.data()));
}

unsigned KMesh::AddQuadFaces(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                             const float (&u)[4], const float (&v)[4])
{
    unsigned r = AddVertex(p0);
    AddVertex(p1);
    AddVertex(p2);
    AddVertex(p3);
    // Two triangles share the edge p1-p2, so p0 and p3 are opposite corners. Both wind the same
    // way as long as the points follow the order top left, top right, bottom left, bottom right.
    const unsigned corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (const auto& corner : corners) {
        tMeshFace face(r + corner[0], r + corner[1], r + corner[2]);
        for (int k = 0; k < 3; ++k) {
            face.u[k] = u[corner[k]];
            face.v[k] = v[corner[k]];
        }
        AddFace(face);
    }
    return r;
}

unsigned KMesh::AddQuad(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3)
{
    unsigned r = AddVertex(p0);
    AddVertex(p1);
    AddVertex(p2);
    AddVertex(p3);
    // Leaves the texture coordinates as the tMeshFace constructor sets them.
    AddFace(tMeshFace(r, r + 1, r + 2));
    AddFace(tMeshFace(r + 2, r + 1, r + 3));
    return r;
}

unsigned KMesh::AddQuadUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                          const vector3& p2, float tu2, float tv2, const vector3& p3, float tu3, float tv3)
{
    const float u[4] = {tu0, tu1, tu2, tu3};
    const float v[4] = {tv0, tv1, tv2, tv3};
    return AddQuadFaces(p0, p1, p2, p3, u, v);
}

namespace {

// The section's corner coordinates in the order top left, top right, bottom left, bottom
// right; all zero without a section.
void SectionCorners(const tImageSection* section, float (&u)[4], float (&v)[4])
{
    vector2 corner[4];
    // GetCornerUVs fills the four corners in the same order AddQuadFaces expects for p0 to p3.
    if (section)
        section->GetCornerUVs(corner[0], corner[1], corner[2], corner[3]);
    for (int i = 0; i < 4; ++i) {
        u[i] = corner[i].x;
        v[i] = corner[i].y;
    }
}

}  // namespace

unsigned KMesh::AddQuadSection(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                               const tImageSection* section)
{
    float u[4], v[4];
    SectionCorners(section, u, v);
    return AddQuadFaces(p0, p1, p2, p3, u, v);
}

unsigned KMesh::AddTriangleSection(const vector3& p0, const vector3& p1, const vector3& p2,
                                   const tImageSection* section, int corner0, int corner1, int corner2)
{
    float u[4], v[4];
    SectionCorners(section, u, v);
    unsigned r = AddVertex(p0);
    AddVertex(p1);
    AddVertex(p2);
    tMeshFace face(r, r + 1, r + 2);
    // Each corner number picks which section corner a vertex takes: 0 top left, 1 top right, 2
    // bottom left, 3 bottom right.
    const int corners[3] = {corner0, corner1, corner2};
    for (int k = 0; k < 3; ++k) {
        // A corner number outside 0..3 takes the top left rather than reading past the table.
        int c = (corners[k] >= 0 && corners[k] < 4) ? corners[k] : 0;
        face.u[k] = u[c];
        face.v[k] = v[c];
    }
    AddFace(face);
    return r;
}

unsigned KMesh::AddTriangleUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                              const vector3& p2, float tu2, float tv2)
{
    unsigned r = AddVertex(p0);
    AddVertex(p1);
    AddVertex(p2);
    tMeshFace face(r, r + 1, r + 2);
    face.u[0] = tu0;
    face.v[0] = tv0;
    face.u[1] = tu1;
    face.v[1] = tv1;
    face.u[2] = tu2;
    face.v[2] = tv2;
    AddFace(face);
    return r;
}

void KMesh::CalculateFaceNormals()
{
    // Gives all three corner normals of each face the flat triangle normal. Faces with an
    // out-of-range index are logged and keep their old normals.
    for (tMeshFace& face : faces) {
        if (!HasValidIndices(face)) {
            Log("Vertex Index out of bounds %d,%d,%d > %d", static_cast<int>(face.indices[0]),
                static_cast<int>(face.indices[1]), static_cast<int>(face.indices[2]),
                static_cast<int>(vertices.size()));
            continue;
        }
        vector3 n = TriangleNormal(vertices[face.indices[0]].Position, vertices[face.indices[1]].Position,
                                   vertices[face.indices[2]].Position);
        for (vector3& normal : face.normals)
            normal = n;
    }
}

void KMesh::CalculateBounds()
{
    // With no vertices the bounds stay in their reset state.
    bounds.Reset();
    for (const tMeshVertex& vertex : vertices)
        bounds.AddPoint(vertex.Position);
}

bool KMesh::NearestHit(TriangleTest test, const vector3& from, const vector3& through, vector3* hit, vector3* normal)
{
    // Starting at the limit means a hit must be nearer than about 77,460 units (the square root of
    // 6e9) to be reported.
    float best = kFarthestHit;
    bool found = false;
    for (const tMeshFace& face : faces) {
        if (!HasValidIndices(face))
            continue;
        vector3 p;
        if (!test(from, through, vertices[face.indices[0]].Position, vertices[face.indices[1]].Position,
                  vertices[face.indices[2]].Position, p))
            continue;
        float distance = (p - from).LengthSquared();
        // The strict comparison keeps the earlier face when two hits are equally near.
        if (distance < best) {
            best = distance;
            found = true;
            if (hit)
                *hit = p;
            if (normal)
                *normal = face.normals[0];
        }
    }
    return found;
}

bool KMesh::IntersectRay(const vector3& from, const vector3& through, vector3* hit, vector3* normal)
{
    return NearestHit(IntersectRayTriangle, from, through, hit, normal);
}

bool KMesh::IntersectSegment(const vector3& from, const vector3& through, vector3* hit, vector3* normal)
{
    return NearestHit(IntersectSegmentTriangle, from, through, hit, normal);
}

namespace {

tMeshFace& SharedDefaultFace()
{
    // Face (0,1,2) may name vertices the mesh does not have.
    static tMeshFace face(0, 1, 2);
    // Handed out writable, so it is made new on every use.
    face = tMeshFace(0, 1, 2);
    return face;
}

vector3& SharedZeroVertex()
{
    static vector3 zero;
    zero.Zero();
    return zero;
}

}  // namespace

const tMeshFace* KMesh::GetFace(unsigned index) const
{
    // Never null: an out-of-range index yields the shared face rather than an error.
    return index < faces.size() ? &faces[index] : &SharedDefaultFace();
}

tMeshFace* KMesh::GetFace(unsigned index)
{
    return index < faces.size() ? &faces[index] : &SharedDefaultFace();
}

const vector3* KMesh::GetVertex(unsigned index) const
{
    // An out-of-range index yields the shared origin point, which is zeroed again on every call.
    return index < vertices.size() ? &vertices[index].Position : &SharedZeroVertex();
}

vector3* KMesh::GetVertex(unsigned index)
{
    return index < vertices.size() ? &vertices[index].Position : &SharedZeroVertex();
}
