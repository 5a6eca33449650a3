// Mesh::IMesh: an indexed triangle mesh as the renderer plug-in reads it. Both sides compile
// this header, so the operations and their order form the contract with the plug-in; the
// getters at the end are how a reader walks the mesh.
#pragma once

#include "math/ImageSection.h"
#include "math/MeshFace.h"
#include "math/Vector3.h"

#include <cstdint>

struct tMeshVertex {
    vector3 Position;
    uint32_t UserWord = 0;

    tMeshVertex() = default;
    explicit tMeshVertex(const vector3& p) : Position(p) {}
};

namespace Mesh {

class IMesh {
public:
    virtual ~IMesh() {}

    virtual unsigned AddVertex(const vector3& position) = 0;
    virtual unsigned AddVertex(const tMeshVertex& vertex) = 0;
    virtual unsigned AddVertex(float x, float y, float z) = 0;
    // Inserting or removing a vertex keeps every face on the same vertices.
    virtual void InsertVertex(unsigned index, const vector3& position) = 0;
    virtual void InsertVertex(unsigned index, const tMeshVertex& vertex) = 0;
    virtual void InsertVertex(unsigned index, float x, float y, float z) = 0;
    // Appends vertices at (x, y, z) until index exists, then places vertex index there.
    virtual void SetVertex(unsigned index, float x, float y, float z) = 0;
    virtual void RemoveVertex(unsigned index) = 0;

    // Faces with indices beyond the vertices are kept and logged.
    virtual unsigned AddFace(const tMeshFace& face) = 0;
    virtual void InsertFace(unsigned index, const tMeshFace& face) = 0;
    // Removes the face at that address, as GetFace hands it out.
    virtual void RemoveFace(const tMeshFace* face) = 0;

    // The composite adds return the index of their first new vertex. Quad corners: p0 top
    // left, p1 top right, p2 bottom left, p3 bottom right.
    virtual unsigned AddQuadUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                               const vector3& p2, float tu2, float tv2, const vector3& p3, float tu3, float tv3) = 0;
    virtual unsigned AddQuadSection(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                                    const tImageSection* section) = 0;
    virtual unsigned AddQuad(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3) = 0;
    // corner k takes the section's corner coordinate ck: 0 top left, 1 top right, 2 bottom
    // left, 3 bottom right.
    virtual unsigned AddTriangleSection(const vector3& p0, const vector3& p1, const vector3& p2,
                                        const tImageSection* section, int corner0, int corner1, int corner2) = 0;
    virtual unsigned AddTriangleUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                                   const vector3& p2, float tu2, float tv2) = 0;
    virtual void ClearFaces() = 0;

    virtual void CalculateFaceNormals() = 0;
    virtual void CalculateBounds() = 0;
    // The nearest face hit by the line from from through through; ties go to the earlier face.
    virtual bool IntersectRay(const vector3& from, const vector3& through, vector3* hit, vector3* normal) = 0;
    // As IntersectRay, for hits between the two points only.
    virtual bool IntersectSegment(const vector3& from, const vector3& through, vector3* hit, vector3* normal) = 0;

    // Out-of-range getters return shared defaults that callers must not change.
    virtual unsigned GetFaceCount() const = 0;
    virtual const tMeshFace* GetFace(unsigned index) const = 0;
    virtual tMeshFace* GetFace(unsigned index) = 0;
    virtual unsigned GetVertexCount() const = 0;
    virtual const vector3* GetVertex(unsigned index) const = 0;
    virtual vector3* GetVertex(unsigned index) = 0;
};

}  // namespace Mesh
