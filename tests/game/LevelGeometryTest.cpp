// Building a level into units and geometry, drawing it, and clearing it: the faces of flat
// tiles and pyramids with their texture coordinates, the walls a neighbour covers, one buffer
// per texture and pass, the drawing order and states, and buffers freed on clear.
#include "game/TestLevel.h"

#include "Direction.h"
#include "app/IMesh.h"
#include "io/MemoryStream.h"
#include "support/FakeRenderer.h"

#include "core/Environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using Pimble::tTile;

namespace {

// One face as the recording renderer saw it: the three corner positions looked up through the
// face's indices, each corner's texture coordinate, and only the first of the face's normals.
struct tTriangle {
    vector3 p[3];
    vector2 uv[3];
    vector3 normal;
};

// Keeps a copy of every mesh handed to it, by the buffer it made.
class MeshRecordingRenderer : public FakeRenderer {
public:
    // Lets the fake renderer make the buffer first, so the buffer and whatever the fake records
    // about it come from the base class, then copies each face of the mesh into triangles filed
    // under the returned buffer's address.
    KVertexBuffer* CreateVertexBuffer(Mesh::IMesh* mesh, uint32_t format) override
    {
        KVertexBuffer* buffer = FakeRenderer::CreateVertexBuffer(mesh, format);
        std::vector<tTriangle>& triangles = meshes[buffer];
        // operator[] hands back the old list if the same address comes back from a later call, so
        // it is emptied rather than appended to.
        triangles.clear();
        for (unsigned i = 0; i < mesh->GetFaceCount(); ++i) {
            const tMeshFace* face = mesh->GetFace(i);
            tTriangle t;
            for (int k = 0; k < 3; ++k) {
                t.p[k] = *mesh->GetVertex(face->indices[k]);
                t.uv[k] = vector2(face->u[k], face->v[k]);
            }
            // Only normals[0] is kept, so a face whose corners carry differing normals is judged
            // by its first corner's normal alone.
            t.normal = face->normals[0];
            triangles.push_back(t);
        }
        return buffer;
    }

    // Records by buffer address; entries are never removed, so a destroyed buffer's triangles stay
    // readable until its address is recorded again.
    std::map<KVertexBuffer*, std::vector<tTriangle>> meshes;
};

class LevelGeometryTest : public testing::Test {
protected:
    // The renderer member is built before this body runs, so the service points at a live object
    // for the whole test.
    LevelGeometryTest() { QV::Service::Environment::Instance()->SetService("Renderer", &renderer); }
    ~LevelGeometryTest() override
    {
        // Members are destroyed after this body, the renderer before the level since it is
        // declared later; clearing here lets the level free its buffers while the renderer and its
        // service still exist.
        t.level.Clear();
        QV::Service::Environment::Instance()->RemoveService("Renderer");
    }

    // Sets the four named faces and leaves FACE_NORTH as the tile had it; an empty name, the
    // default, puts that face in the untextured batch, as the batching test shows.
    static tTile Faced(tTile tile, const char* top, const char* south = "", const char* west = "",
                       const char* east = "")
    {
        tile.texture[Pimble::FACE_TOP] = top;
        tile.texture[Pimble::FACE_SOUTH] = south;
        tile.texture[Pimble::FACE_WEST] = west;
        tile.texture[Pimble::FACE_EAST] = east;
        return tile;
    }

    // Several sections may share one texture, so this pointer, not the section, is the batch key.
    KTexture* TextureOf(const char* section) { return t.assets.SectionOf(section).texture; }

    // The triangles built for a texture in one pass; none when it has no batch.
    std::vector<tTriangle> Triangles(KTexture* texture, bool translucent = false)
    {
        // Batches map a texture to the vertex buffer built for it, and the buffer's triangles come
        // from the renderer's record; a copy is returned, so callers may keep it across later
        // builds.
        const BatchMap& batches = translucent ? t.level.GetTranslucentBatches() : t.level.GetOpaqueBatches();
        auto found = batches.find(texture);
        return found == batches.end() ? std::vector<tTriangle>() : renderer.meshes[found->second];
    }
    std::vector<tTriangle> Triangles(const char* section, bool translucent = false)
    {
        return Triangles(TextureOf(section), translucent);
    }

    TestLevel t;
    MeshRecordingRenderer renderer;
};

// Compares component by component within 1e-5 and labels any failure with the given text.
void ExpectNear(const vector3& a, const vector3& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

void ExpectUV(const vector2& a, const vector2& b, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
}

// A quad face: triangles (0, 1, 2) and (2, 1, 3) over four corners, each with its coordinate.
void ExpectQuad(const std::vector<tTriangle>& triangles, const vector3 (&p)[4], const vector2 (&uv)[4],
                const vector3& outward, const std::string& what)
{
    // ASSERT only leaves this helper, not the calling test, so the caller's later checks still run
    // after a wrong triangle count.
    ASSERT_EQ(triangles.size(), 2u) << what;
    // The builder's corner order: the first triangle takes corners 0, 1, 2 and the second 2, 1, 3,
    // each index naming a point and its coordinate in the arrays passed in.
    const int order[2][3] = {{0, 1, 2}, {2, 1, 3}};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k) {
            std::string corner = what + " triangle " + std::to_string(i) + " corner " + std::to_string(k);
            ExpectNear(triangles[i].p[k], p[order[i][k]], corner);
            ExpectUV(triangles[i].uv[k], uv[order[i][k]], corner);
        }
        // A dot product above 0.5 lets the normal lean up to 60 degrees from the outward
        // direction; the sloped top needs room, since a plane through its corners has normal
        // (-0.5, -1, 1), whose normalised z is about 0.67.
        EXPECT_GT(triangles[i].normal.Dot(outward), 0.5f) << what << " faces outward";
    }
}

}  // namespace

// One tile in the middle of an empty 3 x 2 maze: every face follows its own corner heights.
TEST_F(LevelGeometryTest, AFlatTileHasItsTopAndThreeWallsAlongItsCorners)
{
    // Corners(0, 1, 2, 3) are half units, so the top corners stand at z 0, 0.5, 1.0 and 1.5;
    // corners 0 and 1 lie on the north edge y = 0 and 2 and 3 on the south edge y = 1, as the
    // expected points show.
    t.level.SetSize(3, 2);
    t.level.AddTile(1, 0,
                    Faced(TestLevel::Corners(0, 1, 2, 3), "Floor.Earth", "Floor.Brick", "Floor.Glass", "Floor.Water"));
    t.level.Build(&renderer);

    vector2 e[4], b[4], g[4], w[4];
    t.assets.SectionOf("Floor.Earth").GetCornerUVs(e[0], e[1], e[2], e[3]);
    t.assets.SectionOf("Floor.Brick").GetCornerUVs(b[0], b[1], b[2], b[3]);
    t.assets.SectionOf("Floor.Glass").GetCornerUVs(g[0], g[1], g[2], g[3]);
    t.assets.SectionOf("Floor.Water").GetCornerUVs(w[0], w[1], w[2], w[3]);
    ExpectQuad(Triangles("Floor.Earth"),
               {vector3(1, 0, 0.0f), vector3(2, 0, 0.5f), vector3(1, 1, 1.0f), vector3(2, 1, 1.5f)}, e,
               vector3(0, 0, 1), "top");
    // With no tile to the south the wall hangs 0.2 below each top corner, 1.0 to 0.8 and 1.5 to
    // 1.3; the west and east walls drop the same 0.2 from their own edges.
    ExpectQuad(Triangles("Floor.Brick"),
               {vector3(1, 1, 1.0f), vector3(2, 1, 1.5f), vector3(1, 1, 0.8f), vector3(2, 1, 1.3f)}, b,
               vector3(0, 1, 0), "south wall");
    ExpectQuad(Triangles("Floor.Glass"),
               {vector3(1, 0, 0.0f), vector3(1, 1, 1.0f), vector3(1, 0, -0.2f), vector3(1, 1, 0.8f)}, g,
               vector3(-1, 0, 0), "west wall");
    ExpectQuad(Triangles("Floor.Water"),
               {vector3(2, 1, 1.5f), vector3(2, 0, 0.5f), vector3(2, 1, 1.3f), vector3(2, 0, 0.3f)}, w,
               vector3(1, 0, 0), "east wall");
    // A north wall would add triangles to one of these four batches or make a further buffer, so
    // four buffers also show that the tile on the north border gets no north wall.
    EXPECT_EQ(renderer.Count("CreateVertexBuffer"), 4u) << "no north wall, no other face";
}

// The south wall of a tile against the tile in the cell south of it.
TEST_F(LevelGeometryTest, AWallIsLeftOutWhereTheNeighbourMeetsItsEdge)
{
    // Self corners of 2 put the south edge at z 1.0, so a plain drop ends at 0.8; with both flags
    // set the -0.2 bottom wins over -1.0, and a matching neighbour hides the wall whether it is
    // flat or a pyramid.
    const int32_t none = -1;  // no neighbour tile
    struct Case {
        int32_t self[4];
        uint32_t flags;
        int32_t neighbour[4];
        int32_t neighbourShape;
        bool wall;
        float bottom;  // z of the wall's lower edge
    } cases[] = {
        {{2, 2, 2, 2}, 0, {2, 2, 2, 2}, Pimble::SHAPE_FLAT, false, 0},
        {{2, 2, 2, 2}, 0, {0, 0, 0, 0}, Pimble::SHAPE_FLAT, true, 0.8f},
        {{2, 2, 2, 2}, Pimble::TILE_WALL_TO_MINUS_02, {0, 0, 0, 0}, Pimble::SHAPE_FLAT, true, -0.2f},
        {{2, 2, 2, 2}, Pimble::TILE_WALL_TO_MINUS_1, {0, 0, 0, 0}, Pimble::SHAPE_FLAT, true, -1.0f},
        {{2, 2, 2, 2},
         Pimble::TILE_WALL_TO_MINUS_02 | Pimble::TILE_WALL_TO_MINUS_1,
         {0, 0, 0, 0},
         Pimble::SHAPE_FLAT,
         true,
         -0.2f},
        {{0, 0, 2, 2}, 0, {2, 2, 0, 0}, Pimble::SHAPE_FLAT, false, 0},
        {{0, 0, 2, 2}, 0, {0, 0, 2, 2}, Pimble::SHAPE_FLAT, true, 0.8f},
        {{2, 2, 2, 2}, 0, {2, 2, 2, 2}, Pimble::SHAPE_PYRAMID, false, 0},
        {{2, 2, 2, 2}, 0, {none}, Pimble::SHAPE_FLAT, true, 0.8f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        t.level.Clear();
        t.level.SetSize(1, 2);
        // Only the south face is named Floor.Brick and nothing else uses that section, so the
        // Brick batch holds exactly the south wall or is absent.
        tTile self = Faced(TestLevel::Corners(c.self[0], c.self[1], c.self[2], c.self[3], c.flags), "", "Floor.Brick");
        t.level.AddTile(0, 0, self);
        if (c.neighbour[0] != none) {
            // A stack whose first tile never matches: any tile of the stack counts.
            t.level.AddTile(0, 1, TestLevel::Flat(7));
            tTile other = TestLevel::Corners(c.neighbour[0], c.neighbour[1], c.neighbour[2], c.neighbour[3]);
            other.shape = c.neighbourShape;
            t.level.AddTile(0, 1, other);
        }
        t.level.Build(&renderer);
        std::vector<tTriangle> wall = Triangles("Floor.Brick");
        // Inside the loop an ASSERT ends the whole test at the first failing case, and
        // SCOPED_TRACE names that case.
        ASSERT_EQ(wall.size(), c.wall ? 2u : 0u);
        if (c.wall) {
            // Both lower corners are checked, so each end of the wall's bottom edge must reach the
            // expected z.
            EXPECT_NEAR(wall[1].p[2].z, c.bottom, 1e-5);  // corner 3
            EXPECT_NEAR(wall[0].p[2].z, c.bottom, 1e-5);  // corner 2
            // Corner 0 is the wall's upper end at the self tile's edge height: a corner value of 2
            // times 0.5 gives 1.0 in every case here.
            EXPECT_NEAR(wall[0].p[0].z, c.self[2] * 0.5f, 1e-5);
        }
    }
}

TEST_F(LevelGeometryTest, WestAndEastWallsFaceTheirNeighboursAndTheBorder)
{
    // Three blocks in a row, the middle one lower: the middle gets both walls' neighbours'
    // walls facing it, the ends get walls on the border.
    t.level.SetSize(3, 1);
    // Heights 2, 0, 2 put the blocks at z 1, 0, 1, so no two neighbours share an edge and every
    // tile keeps both side walls.
    for (int x = 0; x < 3; ++x)
        t.level.AddTile(x, 0, Faced(TestLevel::Flat(x == 1 ? 0 : 2), "", "", "Floor.Glass", "Floor.Water"));
    t.level.Build(&renderer);
    std::vector<float> west, east;
    // Each wall gives two triangles whose first point lies on the wall's plane, so each x appears
    // twice, tile by tile from west to east.
    for (const tTriangle& tri : Triangles("Floor.Glass"))
        west.push_back(tri.p[0].x);
    for (const tTriangle& tri : Triangles("Floor.Water"))
        east.push_back(tri.p[0].x);
    // West walls at x = 0 (border), 1 (middle, against the higher block) and 2 (the east
    // block over the lower middle); east walls likewise at 1, 2 and 3.
    EXPECT_EQ(west, (std::vector<float>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(east, (std::vector<float>{1, 1, 2, 2, 3, 3}));

    // With all three at one height only the border walls remain.
    t.level.Clear();
    for (int x = 0; x < 3; ++x) {
        // Clear leaves the tiles in place and AddTile stacks onto a cell, so the old tile is
        // removed first; otherwise each cell would hold both tiles.
        t.level.Field(x, 0).clear();
        t.level.AddTile(x, 0, Faced(TestLevel::Flat(2), "", "", "Floor.Glass", "Floor.Water"));
    }
    t.level.Build(&renderer);
    ASSERT_EQ(Triangles("Floor.Glass").size(), 2u);
    EXPECT_EQ(Triangles("Floor.Glass")[0].p[0].x, 0.0f);
    ASSERT_EQ(Triangles("Floor.Water").size(), 2u);
    EXPECT_EQ(Triangles("Floor.Water")[0].p[0].x, 3.0f);
}

TEST_F(LevelGeometryTest, APyramidRisesToAnApexAboveItsMiddleAndHasNoWalls)
{
    t.level.SetSize(2, 1);
    // The Brick side names must produce nothing: a pyramid builds only its top texture, on all
    // four of its triangles.
    tTile pyramid = Faced(TestLevel::Flat(0), "Floor.Earth", "Floor.Brick", "Floor.Brick", "Floor.Brick");
    pyramid.shape = Pimble::SHAPE_PYRAMID;
    t.level.AddTile(0, 0, pyramid);
    tTile raised = Faced(TestLevel::Corners(2, 2, 4, 4), "Floor.Glass");
    raised.shape = Pimble::SHAPE_PYRAMID;
    t.level.AddTile(1, 0, raised);
    t.level.Build(&renderer);

    EXPECT_TRUE(Triangles("Floor.Brick").empty());
    vector2 tl, tr, bl, br;
    t.assets.SectionOf("Floor.Earth").GetCornerUVs(tl, tr, bl, br);
    std::vector<tTriangle> faces = Triangles("Floor.Earth");
    ASSERT_EQ(faces.size(), 4u);
    // Point 0 is the apex, 0.5 above the mean corner height of 0; points 1 to 4 are the base
    // corners in a flat tile's order: north-west, north-east, south-west, south-east.
    const vector3 corner[5] = {vector3(0.5f, 0.5f, 0.5f), vector3(0, 0, 0), vector3(1, 0, 0), vector3(0, 1, 0),
                               vector3(1, 1, 0)};
    // Triangles go south, west, north, east, each from the apex to the two base corners of that
    // side, matching the facing directions below.
    const int order[4][3] = {{0, 4, 3}, {0, 3, 1}, {0, 1, 2}, {0, 2, 4}};
    const vector3 facing[4] = {vector3(0, 1, 0), vector3(-1, 0, 0), vector3(0, -1, 0), vector3(1, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 3; ++k)
            ExpectNear(faces[i].p[k], corner[order[i][k]], "triangle " + std::to_string(i));
        // Every side maps the same way: the apex at the middle of the section's top edge, the base
        // corners at its bottom right and bottom left.
        ExpectUV(faces[i].uv[0], vector2((tl.x + tr.x) * 0.5f, (tl.y + tr.y) * 0.5f), "apex");
        ExpectUV(faces[i].uv[1], br, "second corner");
        ExpectUV(faces[i].uv[2], bl, "third corner");
        // Each side must lean toward its own direction and upward; 0.1 is a loose bound, since the
        // normal mixes both.
        EXPECT_GT(faces[i].normal.Dot(facing[i]), 0.1f) << "triangle " << i;
        EXPECT_GT(faces[i].normal.z, 0.1f) << "triangle " << i;
    }
    // Corners at 1, 1, 2, 2 (world) average 1.5: the apex stands at 2.0.
    ASSERT_EQ(Triangles("Floor.Glass").size(), 4u);
    ExpectNear(Triangles("Floor.Glass")[0].p[0], vector3(1.5f, 0.5f, 2.0f), "raised apex");
}

TEST_F(LevelGeometryTest, OtherShapesMakeUnitsButNoGeometry)
{
    t.level.SetSize(1, 1);
    // A shape value the builder draws nothing for, yet its pellet flag still makes a unit and
    // counts toward the pellets left.
    tTile odd = Faced(TestLevel::Flat(0, Pimble::TILE_PELLET), "Floor.Earth", "Floor.Brick");
    odd.shape = 2;
    t.level.AddTile(0, 0, odd);
    t.level.Build(&renderer);
    EXPECT_EQ(renderer.Count("CreateVertexBuffer"), 0u);
    EXPECT_EQ(t.Count(UNIT_PELLET), 1);
    EXPECT_EQ(t.level.GetPelletsLeft(), 1);
}

// Sections sharing a texture share its batch; translucent tiles make their own batches;
// names without a section fall into the one untextured batch with coordinates 0.
TEST_F(LevelGeometryTest, EachTextureAndPassBecomesOneVertexBuffer)
{
    // All four tiles stand at height 0, so only border walls appear: each tile's south wall, tile
    // 0's west and tile 3's east, and no north walls, as in the first test; tile 0's east name and
    // the empty names between tiles produce nothing. Tile 1's top section shares Earth's texture,
    // and tiles 2 and 3 are translucent.
    t.level.SetSize(4, 1);
    t.level.AddTile(0, 0, Faced(TestLevel::Flat(0), "Floor.Earth", "No.Such", "", "Floor.Brick"));
    t.level.AddTile(1, 0, Faced(TestLevel::Flat(0), "Floor.GhostEarth", "Floor.Brick"));
    t.level.AddTile(2, 0, Faced(TestLevel::Flat(0, Pimble::TILE_TRANSLUCENT), "Floor.Glass", "Floor.Glass"));
    t.level.AddTile(3, 0,
                    Faced(TestLevel::Flat(0, Pimble::TILE_TRANSLUCENT), "Floor.Earth", "Floor.Glass", "",
                          "Floor.Glass"));
    t.level.Build(&renderer);

    std::vector<KTexture*> opaque, translucent;
    for (const auto& batch : t.level.GetOpaqueBatches())
        opaque.push_back(batch.first);
    for (const auto& batch : t.level.GetTranslucentBatches())
        translucent.push_back(batch.first);
    // The batch maps are walked in ascending key order, so the expectations are sorted by texture
    // pointer before comparing.
    std::vector<KTexture*> expectOpaque = {nullptr, TextureOf("Floor.Earth"), TextureOf("Floor.Brick")};
    std::vector<KTexture*> expectTranslucent = {TextureOf("Floor.Earth"), TextureOf("Floor.Glass")};
    std::sort(expectOpaque.begin(), expectOpaque.end());
    std::sort(expectTranslucent.begin(), expectTranslucent.end());
    EXPECT_EQ(opaque, expectOpaque);
    EXPECT_EQ(translucent, expectTranslucent);

    // Buffers in the level's format, opaque batches first, each in ascending texture order.
    std::vector<tRenderCall> made = renderer.Calls("CreateVertexBuffer");
    ASSERT_EQ(made.size(), 5u);
    for (const tRenderCall& call : made)
        EXPECT_EQ(call.ints[0], KRenderer::VERTEX_FORMAT_LEVEL);
    std::vector<std::string> expected;
    for (const auto& batch : t.level.GetOpaqueBatches())
        expected.push_back(std::to_string(reinterpret_cast<intptr_t>(batch.second)));
    for (const auto& batch : t.level.GetTranslucentBatches())
        expected.push_back(std::to_string(reinterpret_cast<intptr_t>(batch.second)));
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(made[i].text, expected[i]) << i;

    // Earth's batch: the two tops, each with its own section's coordinates.
    std::vector<tTriangle> earth = Triangles("Floor.Earth");
    ASSERT_EQ(earth.size(), 4u);
    // Earth's buffer holds tile 0's top, then tile 1's; triangle 2 starts tile 1's top, so its
    // first coordinate comes from Floor.GhostEarth's region of the shared texture as TestAssets
    // lays it out.
    ExpectUV(earth[0].uv[0], vector2(0.0f, 0.0f), "Floor.Earth top left");
    ExpectUV(earth[2].uv[0], vector2(0.0f, 0.25f), "Floor.GhostEarth top left");
    // The unknown south wall and the unnamed west wall of tile 0, untextured.
    std::vector<tTriangle> bare = Triangles(static_cast<KTexture*>(nullptr));
    EXPECT_EQ(bare.size(), 4u);
    for (const tTriangle& tri : bare)
        for (const vector2& uv : tri.uv)
            ExpectUV(uv, vector2(0.0f, 0.0f), "untextured");
    // Translucent Earth holds only tile 3's top; its walls (south, east) are Glass.
    EXPECT_EQ(Triangles("Floor.Earth", true).size(), 2u);
    // Glass holds tile 2's top and south wall and tile 3's south and east walls, two triangles
    // each.
    EXPECT_EQ(Triangles("Floor.Glass", true).size(), 2u + 2u + 2u + 2u);
}

TEST_F(LevelGeometryTest, TheTilesFlagsMakeTheUnitsWhereTheyStand)
{
    t.level.SetSize(2, 1);
    tTile start = TestLevel::Corners(2, 2, 4, 4,
                                     Pimble::TILE_PLAYER1 | Pimble::TILE_PLAYER2 | Pimble::TILE_PELLET |
                                         Pimble::TILE_FACE_SOUTH);
    t.level.AddTile(0, 0, start);
    tTile ghost = TestLevel::Flat(0, Pimble::TILE_GHOST | Pimble::TILE_POWERPELLET | Pimble::TILE_FACE_NORTH |
                                         Pimble::TILE_FACE_WEST);
    ghost.data = 2;
    t.level.AddTile(1, 0, ghost);
    t.level.Build(&renderer);

    std::vector<int> types;
    for (const auto& unit : t.level.GetUnits())
        types.push_back(unit->GetType());
    EXPECT_EQ(types, (std::vector<int>{UNIT_PLAYER, UNIT_PELLET, UNIT_GHOST, UNIT_POWERPELLET}));
    EXPECT_EQ(t.level.GetPelletsLeft(), 2);

    CPimbly* player = t.Player(2);
    ASSERT_NE(player, nullptr) << "the highest start flag names the player";
    ExpectNear(player->GetPosition(), vector3(0.5f, 0.5f, 1.5f + 0.5f), "player");
    EXPECT_EQ(player->GetDirection(), DIR_SOUTH);
    CGhost* g = t.Ghost();
    ExpectNear(g->GetPosition(), vector3(1.5f, 0.5f, 0.5f), "ghost");
    EXPECT_EQ(g->GetPersonality(), 2);
    EXPECT_EQ(g->GetHome(), tPoint(1, 0));
    EXPECT_NE(g->GetDirection(), DIR_NORTH) << "two facing flags: the ghost keeps its own default";
}

TEST_F(LevelGeometryTest, TheLevelDrawsOpaqueBatchesThenUnitsThenTranslucentBatches)
{
    t.level.SetSize(2, 1);
    t.level.AddTile(0, 0, Faced(TestLevel::Flat(0, Pimble::TILE_PELLET), "Floor.Earth", "Floor.Brick"));
    t.level.AddTile(1, 0, Faced(TestLevel::Flat(0, Pimble::TILE_TRANSLUCENT), "Floor.Glass"));
    t.level.Build(&renderer);
    // Build's buffer creation is dropped from the log so that only Render's calls are compared.
    renderer.ClearCalls();
    t.level.Render(&renderer);

    // Opaque: Earth, Brick and the unnamed border walls; translucent: Glass and unnamed walls.
    size_t opaque = t.level.GetOpaqueBatches().size(), translucent = t.level.GetTranslucentBatches().size();
    ASSERT_EQ(opaque, 3u);
    ASSERT_EQ(translucent, 2u);
    // Opaque pass: the mode and world transform once, then a texture and a draw per batch.
    std::vector<std::string> ops = {"SetRenderMode", "SetTransform"};
    for (size_t i = 0; i < opaque; ++i)
        ops.insert(ops.end(), {"SetTexture", "DrawVertexBuffer"});
    // The pellet unit draws between the two passes with its own transform, a texture and the
    // asset's buffer.
    size_t pellet = ops.size();
    ops.insert(ops.end(), {"SetTransform", "SetTexture", "DrawVertexBuffer"});
    size_t pass = ops.size();
    // The translucent pass sets the world transform again, switches mode, sets two render states
    // and a material, draws its batches, then makes two more render state calls.
    ops.insert(ops.end(), {"SetTransform", "SetRenderMode", "SetRenderState", "SetRenderState", "SetMaterial"});
    for (size_t i = 0; i < translucent; ++i)
        ops.insert(ops.end(), {"SetTexture", "DrawVertexBuffer"});
    ops.insert(ops.end(), {"SetRenderState", "SetRenderState"});
    ASSERT_EQ(renderer.Ops(), ops);

    const std::vector<tRenderCall>& calls = renderer.Calls();
    EXPECT_EQ(calls[0].ints[0], KRenderer::MODE_OPAQUE_TEXTURED);
    EXPECT_EQ(calls[1].ints[0], KRenderer::TRANSFORM_WORLD);
    EXPECT_EQ(calls[pellet + 2].object, t.assets.BufferOf("Pellet"));
    EXPECT_EQ(calls[pass].ints[0], KRenderer::TRANSFORM_WORLD);
    EXPECT_EQ(calls[pass + 1].ints[0], KRenderer::MODE_TRANSLUCENT);
    EXPECT_EQ(calls[pass + 2].ints, (std::vector<int64_t>{1, 1, 0}));
    EXPECT_EQ(calls[pass + 3].ints, (std::vector<int64_t>{30, 30, 0}));
    // The closing calls share their first values with the opening ones in reverse order, 30 then
    // 1, with other second values.
    EXPECT_EQ(calls[calls.size() - 2].ints, (std::vector<int64_t>{30, 31, 0}));
    EXPECT_EQ(calls[calls.size() - 1].ints, (std::vector<int64_t>{1, 0, 0}));
    EXPECT_EQ(renderer.material.word[0], 0x80FFFFFFu);
    EXPECT_EQ(renderer.material.word[1], 0x80808080u);
    EXPECT_EQ(renderer.material.word[2], 0x19191919u);
    vector3 moved;
    vector3 point(1, 2, 3);
    // The fake keeps the last matrix set per transform slot; a point passing through unchanged
    // shows the world slot ends on the identity, not the pellet's transform.
    renderer.transforms[KRenderer::TRANSFORM_WORLD].TransformCoord(moved, point);
    ExpectNear(moved, point, "the translucent pass draws with the identity");

    // Textures and buffers paired, each pass in ascending texture order.
    auto expectPass = [&](const BatchMap& batches, size_t first) {
        size_t i = first;
        for (const auto& batch : batches) {
            EXPECT_EQ(calls[i].object, batch.first) << i;
            EXPECT_EQ(calls[i + 1].object, batch.second) << i;
            i += 2;
        }
    };
    expectPass(t.level.GetOpaqueBatches(), 2);
    expectPass(t.level.GetTranslucentBatches(), pass + 5);

    // Without translucent tiles the drawing ends with the units.
    t.level.Clear();
    // Clear keeps the tiles, so the translucent tile's stack is emptied before rebuilding; with no
    // translucent batch the pass and its state and material calls are skipped entirely.
    t.level.Field(1, 0).clear();
    t.level.Build(&renderer);
    renderer.ClearCalls();
    t.level.Render(&renderer);
    EXPECT_EQ(renderer.Ops().back(), "DrawVertexBuffer");
    EXPECT_EQ(renderer.Count("SetRenderState"), 0u);
    EXPECT_EQ(renderer.Count("SetMaterial"), 0u);
}

TEST_F(LevelGeometryTest, ClearingDestroysEveryBufferAndKeepsTheTiles)
{
    t.Rows({"P*O", ".1."});
    t.level.Field(1, 1).front().flags |= Pimble::TILE_TRANSLUCENT;
    for (int x = 0; x < 3; ++x)
        t.level.Field(x, 0).front().texture[Pimble::FACE_TOP] = "Floor.Earth";
    t.level.Build(&renderer);
    // One buffer per batch across both passes; LiveBuffers counts what the fake made and has not
    // yet destroyed.
    size_t buffers = t.level.GetOpaqueBatches().size() + t.level.GetTranslucentBatches().size();
    EXPECT_EQ(buffers, 3u);
    EXPECT_EQ(renderer.LiveBuffers(), buffers);

    t.level.Clear();
    EXPECT_EQ(renderer.LiveBuffers(), 0u);
    EXPECT_TRUE(t.level.GetOpaqueBatches().empty());
    EXPECT_TRUE(t.level.GetTranslucentBatches().empty());
    EXPECT_TRUE(t.level.GetUnits().empty());
    EXPECT_EQ(t.level.GetPelletsLeft(), 0);
    EXPECT_EQ(t.level.Field(0, 0).size(), 1u) << "the tiles stay";
    // Counting destroy calls, not live buffers, shows the second Clear calls nothing at all rather
    // than merely leaving nothing behind.
    size_t destroyed = renderer.Count("DestroyVertexBuffer");
    t.level.Clear();
    EXPECT_EQ(renderer.Count("DestroyVertexBuffer"), destroyed) << "a second clear finds nothing";

    // Built twice without a clear, the replaced buffers are freed, not lost.
    t.level.Build(&renderer);
    // The second Build must destroy the first build's buffers as it replaces them, leaving one
    // build's worth live.
    t.level.Build(&renderer);
    EXPECT_EQ(renderer.LiveBuffers(), buffers);

    // Loading another level clears this one's buffers first.
    MemoryStream out;
    // Save writes to memory and Load reads those bytes back; Load clears the built level and does
    // not build it again, so nothing is left live.
    out.Open(STREAM_WRITE);
    ASSERT_TRUE(t.level.Save(out));
    ByteBuffer bytes = out.GetBuffer();
    MemoryStream in(bytes, STREAM_READ);
    ASSERT_TRUE(t.level.Load(in));
    EXPECT_EQ(renderer.LiveBuffers(), 0u);
}

// Heights come from files as they are: the extremes must neither overflow nor change the sum.
TEST(TileHeights, TheMeanCornerHeightHoldsForAnyHeights)
{
    struct Case {
        int32_t corners[4];
        float mean;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0.0f},
        {{2, 2, 2, 2}, 1.0f},
        {{1, 0, 0, 0}, 0.125f},
        {{-3, 1, 0, 0}, -0.25f},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 4.0f * INT32_MAX * 0.125f},
        {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, 4.0f * INT32_MIN * 0.125f},
    };
    for (const Case& c : cases) {
        tTile tile;
        std::copy(std::begin(c.corners), std::end(c.corners), tile.height);
        // EXPECT_FLOAT_EQ allows up to four units in the last place, room the large means need.
        EXPECT_FLOAT_EQ(tile.AverageHeight(), c.mean) << c.corners[0];
    }
}
