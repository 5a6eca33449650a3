// KMesh: an indexed triangle mesh held in memory. The level builds one per texture and hands
// it to the renderer, which copies it into a vertex buffer; mesh assets keep one for picking.
#pragma once

#include "app/IMesh.h"
#include "math/BoundingBox.h"

#include <vector>

// Holds the vertices and faces in two vectors beside a bounding box. Every method but GetBounds
// overrides Mesh::IMesh, so GetBounds can be reached only through a KMesh itself.
class KMesh : public Mesh::IMesh {
public:
    KMesh() = default;

    // Three ways to add a vertex: a position alone, a full tMeshVertex, or bare coordinates.
    unsigned AddVertex(const vector3& position) override;
    unsigned AddVertex(const tMeshVertex& vertex) override;
    unsigned AddVertex(float x, float y, float z) override;
    // The InsertVertex overloads take the same three forms as AddVertex, but place the vertex at a
    // given index.
    void InsertVertex(unsigned index, const vector3& position) override;
    void InsertVertex(unsigned index, const tMeshVertex& vertex) override;
    void InsertVertex(unsigned index, float x, float y, float z) override;
    void SetVertex(unsigned index, float x, float y, float z) override;
    void RemoveVertex(unsigned index) override;

    unsigned AddFace(const tMeshFace& face) override;
    void InsertFace(unsigned index, const tMeshFace& face) override;
    // Takes the face itself by pointer, where InsertFace works by index.
    void RemoveFace(const tMeshFace* face) override;

    unsigned AddQuadUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                       const vector3& p2, float tu2, float tv2, const vector3& p3, float tu3, float tv3) override;
    unsigned AddQuadSection(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                            const tImageSection* section) override;
    unsigned AddQuad(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3) override;
    unsigned AddTriangleSection(const vector3& p0, const vector3& p1, const vector3& p2, const tImageSection* section,
                                int corner0, int corner1, int corner2) override;
    unsigned AddTriangleUV(const vector3& p0, float tu0, float tv0, const vector3& p1, float tu1, float tv1,
                           const vector3& p2, float tu2, float tv2) override;
    // Empties the face list only: the vertices and the bounds stay as they are.
    void ClearFaces() override { faces.clear(); }

    void CalculateFaceNormals() override;
    void CalculateBounds() override;
    // IntersectRay and IntersectSegment share one signature: two points in, and a hit point and a
    // normal written through pointers.
    bool IntersectRay(const vector3& from, const vector3& through, vector3* hit, vector3* normal) override;
    bool IntersectSegment(const vector3& from, const vector3& through, vector3* hit, vector3* normal) override;

    // The size is narrowed to unsigned, as are all the counts and indices of IMesh.
    unsigned GetFaceCount() const override { return static_cast<unsigned>(faces.size()); }
    const tMeshFace* GetFace(unsigned index) const override;
    tMeshFace* GetFace(unsigned index) override;
    unsigned GetVertexCount() const override { return static_cast<unsigned>(vertices.size()); }
    const vector3* GetVertex(unsigned index) const override;
    vector3* GetVertex(unsigned index) override;

    // Reset until CalculateBounds.
    const tBoundingBox& GetBounds() const { return bounds; }

private:
    // A triangle test passed as a plain function pointer: five vectors in, and one vector written
    // back through the reference.
    typedef bool (*TriangleTest)(const vector3&, const vector3&, const vector3&, const vector3&, const vector3&,
                                 vector3&);

    // Answers yes or no for one face, where CheckIndices below logs each bad corner; neither
    // belongs to IMesh.
    bool HasValidIndices(const tMeshFace& face) const;
    // Logs every corner whose index lies beyond the vertices.
    void CheckIndices(const tMeshFace& face) const;
    // Two faces (r, r+1, r+2) and (r+2, r+1, r+3) over four new vertices.
    unsigned AddQuadFaces(const vector3& p0, const vector3& p1, const vector3& p2, const vector3& p3,
                          const float (&u)[4], const float (&v)[4]);
    // Both intersect methods can share this search by passing in their own TriangleTest.
    bool NearestHit(TriangleTest test, const vector3& from, const vector3& through, vector3* hit, vector3* normal);

    // Stored as full tMeshVertex values, while GetVertex hands out vector3 pointers.
    std::vector<tMeshVertex> vertices;
    std::vector<tMeshFace> faces;
    tBoundingBox bounds;
};
