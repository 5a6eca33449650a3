// KMesh: re-indexing on vertex insert and remove, face checks and their messages, the
// composite adds, normals, bounds and ray picking on meshes small enough to work out by hand.
#include "app/Mesh.h"
#include "support/LogViewer.h"

#include "math/MathExpect.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A face's three vertex indices as one comparable value.
typedef std::array<uint32_t, 3> Indices;

Indices IndicesOf(const KMesh& mesh, unsigned face)
{
    // Copied out of the face, so the result stays valid if the mesh changes afterwards.
    const tMeshFace* f = mesh.GetFace(face);
    return {f->indices[0], f->indices[1], f->indices[2]};
}

// Four vertices, faces (0, 1, 2) and (2, 3, 0).
KMesh TwoFaces()
{
    // Vertex i is at (i, 0, 0), so a vertex's x tells its old index after a shift.
    KMesh mesh;
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(float(i), 0, 0);
    mesh.AddFace(tMeshFace(0, 1, 2));
    mesh.AddFace(tMeshFace(2, 3, 0));
    return mesh;
}

// A unit square in the plane z = height, facing +z: (0,0) (1,0) (0,1) (1,1).
unsigned AddFloor(KMesh& mesh, float height)
{
    // Returns the index of the first of the four new vertices, 0 on an empty mesh.
    return mesh.AddQuad({0, 0, height}, {1, 0, height}, {0, 1, height}, {1, 1, height});
}

// What a face index becomes when its vertex is removed.
const uint32_t kGone = 0xFFFFFFFFu;

}  // namespace

TEST(Mesh, InsertingAndRemovingVerticesKeepsFacesOnTheirVertices)
{
    const struct {
        const char* what;
        bool insert;
        unsigned index;
        Indices face0, face1;
        unsigned vertexCount;
    } cases[] = {
        {"insert at 0", true, 0, {1, 2, 3}, {3, 4, 1}, 5},
        {"insert at 2", true, 2, {0, 1, 3}, {3, 4, 0}, 5},
        {"insert at the count", true, 4, {0, 1, 2}, {2, 3, 0}, 4},
        {"remove 1", false, 1, {0, kGone, 1}, {1, 2, 0}, 3},
        {"remove 0", false, 0, {kGone, 0, 1}, {1, 2, kGone}, 3},
        {"remove at the count", false, 4, {0, 1, 2}, {2, 3, 0}, 4},
    };
    // Inserting at i moves every index of i or more up by one: at 2, (2, 3, 0) becomes (3, 4, 0).
    // Removing i sets indices equal to i to kGone and moves higher ones down: removing 1 turns (0,
    // 1, 2) into (0, kGone, 1). At the count neither does anything.
    for (const auto& c : cases) {
        KMesh mesh = TwoFaces();
        if (c.insert)
            mesh.InsertVertex(c.index, 9, 9, 9);
        else
            mesh.RemoveVertex(c.index);
        EXPECT_EQ(IndicesOf(mesh, 0), c.face0) << c.what;
        EXPECT_EQ(IndicesOf(mesh, 1), c.face1) << c.what;
        EXPECT_EQ(mesh.GetVertexCount(), c.vertexCount) << c.what;
    }

    KMesh mesh = TwoFaces();
    tMeshVertex marked(vector3(7, 8, 9));
    marked.UserWord = 0x1234;
    // Inserted with its position: the old vertex 1, at x = 1, moves to 2.
    mesh.InsertVertex(1, marked);
    EXPECT_TRUE(Vec3Near(*mesh.GetVertex(1), vector3(7, 8, 9), 0));
    EXPECT_TRUE(Vec3Near(*mesh.GetVertex(2), vector3(1, 0, 0), 0));
}

TEST(Mesh, SetVertexGrowsTheListWithTheSamePosition)
{
    KMesh mesh;
    // Setting past the end grows the list to index + 1 and gives every new slot this position, not
    // only slot 5.
    mesh.SetVertex(5, 1, 2, 3);
    ASSERT_EQ(mesh.GetVertexCount(), 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_TRUE(Vec3Near(*mesh.GetVertex(i), vector3(1, 2, 3), 0)) << i;
    // Within the list only that one vertex changes.
    mesh.SetVertex(2, 4, 5, 6);
    EXPECT_EQ(mesh.GetVertexCount(), 6u);
    EXPECT_TRUE(Vec3Near(*mesh.GetVertex(2), vector3(4, 5, 6), 0));
}

TEST(Mesh, FacesWithIndicesBeyondTheVerticesAreLoggedAndKept)
{
    KMesh mesh;
    for (int i = 0; i < 3; ++i)
        mesh.AddVertex(float(i), 0, 0);
    LogViewer viewer;
    // The face is still added and its index returned. The message gives the slot, the index and
    // the vertex count; 3 is already out of range with 3 vertices.
    EXPECT_EQ(mesh.AddFace(tMeshFace(0, 1, 5)), 0u);
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"KMesh::AddFace Vertex Index out of bounds Nr 2 - 5 > 3\n"});
    EXPECT_EQ(mesh.GetFaceCount(), 1u);

    viewer.Clear();
    // One line for each bad slot; the valid index 1 in the middle is not reported.
    EXPECT_EQ(mesh.AddFace(tMeshFace(3, 1, 3)), 1u);
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"KMesh::AddFace Vertex Index out of bounds Nr 0 - 3 > 3\n",
                                                        "KMesh::AddFace Vertex Index out of bounds Nr 2 - 3 > 3\n"}));

    // InsertFace checks the same way, and does nothing at the count.
    viewer.Clear();
    // InsertFace logs with AddFace's message and stores the face at 0 all the same.
    mesh.InsertFace(0, tMeshFace(7, 0, 1));
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"KMesh::AddFace Vertex Index out of bounds Nr 0 - 7 > 3\n"});
    EXPECT_EQ(IndicesOf(mesh, 0), (Indices{7, 0, 1}));
    viewer.Clear();
    // Inserting at the face count (3) adds nothing and logs nothing.
    mesh.InsertFace(3, tMeshFace(9, 9, 9));
    EXPECT_EQ(mesh.GetFaceCount(), 3u);
    EXPECT_TRUE(viewer.Lines().empty());
}

TEST(Mesh, RemoveFaceTakesOnlyAFaceOfThisMesh)
{
    KMesh mesh = TwoFaces();
    KMesh other = TwoFaces();
    tMeshFace loose(0, 1, 2);
    // Null, a face not in any mesh, another mesh's face and the out-of-range default are each
    // ignored, so both faces remain.
    mesh.RemoveFace(nullptr);
    mesh.RemoveFace(&loose);
    mesh.RemoveFace(other.GetFace(0));
    mesh.RemoveFace(mesh.GetFace(5));  // the shared default face
    EXPECT_EQ(mesh.GetFaceCount(), 2u);
    // Removing face 0 moves face 1 down to index 0.
    mesh.RemoveFace(mesh.GetFace(0));
    ASSERT_EQ(mesh.GetFaceCount(), 1u);
    EXPECT_EQ(IndicesOf(mesh, 0), (Indices{2, 3, 0}));
    mesh.RemoveFace(mesh.GetFace(0));
    EXPECT_EQ(mesh.GetFaceCount(), 0u);
}

TEST(Mesh, OutOfRangeGettersGiveFreshSharedDefaults)
{
    KMesh mesh = TwoFaces();
    // Past the end: a default face with indices (0, 1, 2), u[1] and v[2] at 1, and all-ones corner
    // words.
    tMeshFace* shared = mesh.GetFace(2);
    EXPECT_EQ(IndicesOf(mesh, 2), (Indices{0, 1, 2}));
    EXPECT_EQ(shared->u[1], 1.0f);
    EXPECT_EQ(shared->v[2], 1.0f);
    EXPECT_EQ(shared->cornerWordsA[0], 0xFFFFFFFFu);
    shared->indices[0] = 42;  // a careless caller
    // The change made through the shared pointer is gone on the next out-of-range call, so the
    // default is set afresh each time.
    EXPECT_EQ(mesh.GetFace(99)->indices[0], 0u);
    EXPECT_TRUE(Vec3Near(*mesh.GetVertex(4), vector3(0, 0, 0), 0));
    // Vertices behave the same, through the const overload too.
    mesh.GetVertex(4)->x = 5;
    EXPECT_TRUE(Vec3Near(*static_cast<const KMesh&>(mesh).GetVertex(7), vector3(0, 0, 0), 0));
}

TEST(Mesh, QuadsAndTrianglesAddVerticesThenFaces)
{
    KMesh mesh;
    EXPECT_EQ(AddFloor(mesh, 0), 0u);
    ASSERT_EQ(mesh.GetFaceCount(), 2u);
    EXPECT_EQ(IndicesOf(mesh, 0), (Indices{0, 1, 2}));
    // A quad's second face reuses the first's third and second corners: (a, b, c) then (c, b, d).
    EXPECT_EQ(IndicesOf(mesh, 1), (Indices{2, 1, 3}));
    for (unsigned f = 0; f < 2; ++f) {  // default coordinates on both
        EXPECT_EQ(mesh.GetFace(f)->u[0], 0.0f);
        EXPECT_EQ(mesh.GetFace(f)->u[1], 1.0f);
        EXPECT_EQ(mesh.GetFace(f)->v[2], 1.0f);
    }

    // Returns 4, the first of the four new vertices.
    EXPECT_EQ(mesh.AddQuadUV({0, 0, 1}, 0.1f, 0.2f, {1, 0, 1}, 0.3f, 0.4f, {0, 1, 1}, 0.5f, 0.6f, {1, 1, 1}, 0.7f,
                             0.8f),
              4u);
    EXPECT_EQ(IndicesOf(mesh, 2), (Indices{4, 5, 6}));
    EXPECT_EQ(IndicesOf(mesh, 3), (Indices{6, 5, 7}));
    const tMeshFace* first = mesh.GetFace(2);
    const tMeshFace* second = mesh.GetFace(3);
    EXPECT_EQ((std::array<float, 6>{first->u[0], first->v[0], first->u[1], first->v[1], first->u[2], first->v[2]}),
              (std::array<float, 6>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    // The second face takes the coordinates of corners c, b and d in that order.
    EXPECT_EQ((std::array<float, 6>{second->u[0], second->v[0], second->u[1], second->v[1], second->u[2],
                                    second->v[2]}),
              (std::array<float, 6>{0.5f, 0.6f, 0.3f, 0.4f, 0.7f, 0.8f}));

    // Three more vertices, 8 to 10, for 11 in all.
    EXPECT_EQ(mesh.AddTriangleUV({0, 0, 2}, 0.9f, 0.1f, {1, 0, 2}, 0.2f, 0.3f, {0, 1, 2}, 0.4f, 0.5f), 8u);
    EXPECT_EQ(mesh.GetVertexCount(), 11u);
    EXPECT_EQ(IndicesOf(mesh, 4), (Indices{8, 9, 10}));
    EXPECT_EQ(mesh.GetFace(4)->u[0], 0.9f);
    EXPECT_EQ(mesh.GetFace(4)->v[2], 0.5f);
    EXPECT_TRUE(Vec3Near(*mesh.GetVertex(10), vector3(0, 1, 2), 0));
}

TEST(Mesh, SectionsGiveTheirCornerCoordinatesAfterMirroring)
{
    // A 64 x 64 cell at (64, 0) of a 256 x 128 texture: u 0.25 to 0.5, v 0 to 0.5.
    tTextureHeader texture;
    texture.width = 256;
    texture.height = 128;
    // 64 / 256 = 0.25 to 128 / 256 = 0.5 across, 0 to 64 / 128 = 0.5 down.
    tImageSection plain(&texture, 64, 0, 64, 64, 0);
    tImageSection mirrored(&texture, 64, 0, 64, 64, tImageSection::MIRROR_H);

    KMesh mesh;
    mesh.AddQuadSection({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, &plain);
    // Face 1: top left, top right, bottom left; face 2: bottom left, top right, bottom right.
    const float u1[3] = {0.25f, 0.5f, 0.25f}, v1[3] = {0, 0, 0.5f};
    const float u2[3] = {0.25f, 0.5f, 0.5f}, v2[3] = {0.5f, 0, 0.5f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(mesh.GetFace(0)->u[k], u1[k]) << k;
        EXPECT_FLOAT_EQ(mesh.GetFace(0)->v[k], v1[k]) << k;
        EXPECT_FLOAT_EQ(mesh.GetFace(1)->u[k], u2[k]) << k;
        EXPECT_FLOAT_EQ(mesh.GetFace(1)->v[k], v2[k]) << k;
    }

    // Corners 3, 0, 1 of the mirrored section: bottom right is now (0.25, 0.5), top left (0.5, 0).
    EXPECT_EQ(mesh.AddTriangleSection({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, &mirrored, 3, 0, 1), 4u);
    // Corner 1, top right, mirrors to u 0.25, v 0.
    const tMeshFace* f = mesh.GetFace(2);
    EXPECT_EQ(IndicesOf(mesh, 2), (Indices{4, 5, 6}));
    EXPECT_FLOAT_EQ(f->u[0], 0.25f);
    EXPECT_FLOAT_EQ(f->v[0], 0.5f);
    EXPECT_FLOAT_EQ(f->u[1], 0.5f);
    EXPECT_FLOAT_EQ(f->v[1], 0.0f);
    EXPECT_FLOAT_EQ(f->u[2], 0.25f);
    EXPECT_FLOAT_EQ(f->v[2], 0.0f);

    // Without a section every coordinate is 0; a corner number outside 0..3 reads the top left.
    mesh.AddTriangleSection({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, nullptr, 0, 1, 2);
    // Without a section u[1] is 0, where AddQuad's default is 1.
    EXPECT_EQ(mesh.GetFace(3)->u[1], 0.0f);
    mesh.AddTriangleSection({0, 0, 3}, {1, 0, 3}, {0, 1, 3}, &plain, 9, -1, 3);
    EXPECT_FLOAT_EQ(mesh.GetFace(4)->u[0], 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetFace(4)->u[1], 0.25f);
    EXPECT_FLOAT_EQ(mesh.GetFace(4)->u[2], 0.5f);
}

TEST(Mesh, FaceNormalsSkipAndReportBadFaces)
{
    KMesh mesh;
    AddFloor(mesh, 0);
    mesh.AddVertex(0, 0, 0);           // 4: on top of vertex 0
    mesh.AddFace(tMeshFace(0, 4, 0));  // degenerate
    mesh.AddFace(tMeshFace(0, 3, 1));  // (0,0) (1,1) (1,0): facing -z
    tMeshFace bad(0, 1, 9);
    // Set to check that a skipped face keeps its normals.
    bad.normals[1] = vector3(5, 5, 5);
    LogViewer viewer;
    mesh.AddFace(bad);
    // Drops AddFace's own message, so only the normal pass's line remains.
    viewer.Clear();

    mesh.CalculateFaceNormals();
    for (int k = 0; k < 3; ++k) {
        // The floor faces both face +z; the degenerate face gets a zero normal; the face wound the
        // other way gets -z.
        EXPECT_TRUE(Vec3Near(mesh.GetFace(0)->normals[k], vector3(0, 0, 1), 1e-6f));
        EXPECT_TRUE(Vec3Near(mesh.GetFace(1)->normals[k], vector3(0, 0, 1), 1e-6f));
        EXPECT_TRUE(Vec3Near(mesh.GetFace(2)->normals[k], vector3(0, 0, 0), 0));
        EXPECT_TRUE(Vec3Near(mesh.GetFace(3)->normals[k], vector3(0, 0, -1), 1e-6f));
    }
    EXPECT_TRUE(Vec3Near(mesh.GetFace(4)->normals[1], vector3(5, 5, 5), 0));
    // One line per skipped face; 5 is the vertex count.
    EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"Vertex Index out of bounds 0,1,9 > 5\n"});
}

TEST(Mesh, BoundsCoverEveryVertex)
{
    KMesh mesh;
    mesh.CalculateBounds();
    // On an empty mesh the bounds stay reset, min above max.
    EXPECT_GT(mesh.GetBounds().min.x, mesh.GetBounds().max.x);  // still reset
    mesh.AddVertex(1, -2, 3);
    mesh.AddVertex(-4, 5, 0.5f);
    mesh.CalculateBounds();
    EXPECT_TRUE(Vec3Near(mesh.GetBounds().min, vector3(-4, -2, 0.5f), 0));
    EXPECT_TRUE(Vec3Near(mesh.GetBounds().max, vector3(1, 5, 3), 0));
    mesh.RemoveVertex(0);
    mesh.CalculateBounds();  // starts over
    // Only (-4, 5, 0.5) is left, so max drops from (1, 5, 3), not kept from before.
    EXPECT_TRUE(Vec3Near(mesh.GetBounds().max, vector3(-4, 5, 0.5f), 0));
}

TEST(Mesh, RaysReportTheNearestHitAndTiesGoToTheEarlierFace)
{
    KMesh mesh;
    AddFloor(mesh, -1);  // faces 0, 1: the farther floor, added first
    AddFloor(mesh, 0);   // faces 2, 3
    mesh.CalculateFaceNormals();
    // The hit's normal is the face's first normal, so distinct values show which face was hit.
    mesh.GetFace(2)->normals[0] = vector3(1, 0, 0);  // marks to tell the faces apart
    mesh.GetFace(3)->normals[0] = vector3(0, 1, 0);
    vector3 hit, normal;

    // Straight down at (0.25, 0.25): both floors are cut, z = 0 is nearer.
    ASSERT_TRUE(mesh.IntersectRay({0.25f, 0.25f, 5}, {0.25f, 0.25f, 4}, &hit, &normal));
    EXPECT_TRUE(Vec3Near(hit, vector3(0.25f, 0.25f, 0), 1e-6f));
    EXPECT_TRUE(Vec3Near(normal, vector3(1, 0, 0), 0));

    // (0.5, 0.5) lies on the diagonal both triangles of a floor share: equal distance, face 2.
    ASSERT_TRUE(mesh.IntersectRay({0.5f, 0.5f, 5}, {0.5f, 0.5f, 4}, &hit, &normal));
    EXPECT_TRUE(Vec3Near(normal, vector3(1, 0, 0), 0));
    // (0.75, 0.75) is inside face 3 only.
    ASSERT_TRUE(mesh.IntersectRay({0.75f, 0.75f, 5}, {0.75f, 0.75f, 4}, &hit, nullptr));
    EXPECT_TRUE(mesh.IntersectRay({0.75f, 0.75f, 5}, {0.75f, 0.75f, 4}, nullptr, &normal));
    EXPECT_TRUE(Vec3Near(normal, vector3(0, 1, 0), 0));

    // From between the floors only the lower one is in front; from below neither.
    ASSERT_TRUE(mesh.IntersectRay({0.25f, 0.25f, -0.5f}, {0.25f, 0.25f, -0.6f}, &hit, &normal));
    EXPECT_TRUE(Vec3Near(hit, vector3(0.25f, 0.25f, -1), 1e-6f));
    vector3 untouched(7, 7, 7);
    // Not hit: the outputs keep their values.
    EXPECT_FALSE(mesh.IntersectRay({0.25f, 0.25f, -2}, {0.25f, 0.25f, -3}, &untouched, nullptr));
    EXPECT_FALSE(mesh.IntersectRay({2, 2, 5}, {2, 2, 4}, &untouched, nullptr));  // beside the floors
    EXPECT_TRUE(Vec3Near(untouched, vector3(7, 7, 7), 0));

    // A hit at a squared distance of 6.0e9 or more is not reported (1e5 above: 1e10).
    EXPECT_FALSE(mesh.IntersectRay({0.25f, 0.25f, 1e5f}, {0.25f, 0.25f, 0}, &hit, nullptr));
}

TEST(Mesh, SegmentsHitOnlyBetweenTheirEnds)
{
    KMesh mesh;
    AddFloor(mesh, -1);
    AddFloor(mesh, 0);
    // An index past the vertices: the face is passed over.
    mesh.AddFace(tMeshFace(0, 1, 99));  // skipped, not read
    mesh.CalculateFaceNormals();
    vector3 hit;

    const struct {
        float fromZ, toZ;
        bool hits;
        float hitZ;
    } cases[] = {
        {5, 4, false, 0},       // stops short of both floors
        {5, -0.5f, true, 0},    // reaches the upper floor only
        {5, -3, true, 0},       // crosses both: the nearer
        {-0.5f, -3, true, -1},  // starts between them
        {5, 0, false, 0},       // the far end is excluded
        {0, -3, true, 0},       // the near end is included
    };
    for (const auto& c : cases) {
        bool hits = mesh.IntersectSegment({0.25f, 0.25f, c.fromZ}, {0.25f, 0.25f, c.toZ}, &hit, nullptr);
        EXPECT_EQ(hits, c.hits) << c.fromZ << " to " << c.toZ;
        // The hit point is checked only when both the result and the case say hit.
        if (hits && c.hits) {
            EXPECT_TRUE(Vec3Near(hit, vector3(0.25f, 0.25f, c.hitZ), 1e-6f)) << c.fromZ << " to " << c.toZ;
        }
    }
}

TEST(Mesh, ClearFacesKeepsTheVertices)
{
    KMesh mesh;
    AddFloor(mesh, 0);
    mesh.ClearFaces();
    EXPECT_EQ(mesh.GetFaceCount(), 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    // With no faces left, nothing is hit, though the vertices remain.
    EXPECT_FALSE(mesh.IntersectRay({0.25f, 0.25f, 5}, {0.25f, 0.25f, 4}, nullptr, nullptr));
}
